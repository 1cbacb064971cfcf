# The Debian package that scripts/package builds with CPack: /usr/bin/tunvera and the tools, the
# shared libraries in /usr/lib/tunvera (found by the programs' RUNPATH), the documents with the
# copyright and changelog in /usr/share/doc/tunvera, the desktop entry and the icons.
find_program(GZIP gzip REQUIRED)

# The package's changelog, compressed as Debian wants it: the most, and without a time stamp.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog
    @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${GZIP} -9nc ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(tunvera_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tunvera")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunvera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tunvera maintainers <${TUNVERA_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MP3 player with a tag editor and a playlist manager")
set(CPACK_PACKAGE_DESCRIPTION "Tunvera plays an MP3 file or an M3U playlist, in order, shuffled or
repeated, shows the ID3 tag of the file that plays and lets you correct it
while the music goes on. It hides in the system tray, answers the desktop's
media controls (MPRIS), sets the system volume and its own, and manages
playlists: it scans drives for music folders, builds, saves and validates
playlists.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries' needs from dpkg-shlibdeps; our own are found where the build put them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# What GStreamer's player loads at run time for an MP3: playbin, typefind, audioconvert,
# audioresample and volume (base); the ID3 demuxer, the MP3 parser and decoder (mpg123) and the
# PulseAudio sink (good, since 1.22 the home of all three).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base (>= 1.22), gstreamer1.0-plugins-good (>= 1.22)")
# Qt's Wayland platform for Wayland sessions; a sound server to play into. The file chooser is
# the desktop portal's where one runs (Tunvera asks it itself); where none does, Qt's GTK 3
# platform theme gives the GTK chooser on the GTK desktops (GNOME, Cinnamon, MATE, Xfce, LXDE)
# in place of Qt's own dialog. The portal's Qt platform theme would add nothing: Qt loads it
# only when told to, or inside Flatpak and Snap. A portal with the GTK chooser brings the
# desktop's chooser to a session without a portal of its own (a bare window manager).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-gtk-platformtheme, pipewire-pulse | pulseaudio")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pdf-viewer, xdg-desktop-portal-gtk")
include(CPack)
