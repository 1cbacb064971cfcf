#!/usr/bin/env bash
# cmake --install into a fresh prefix: the programs, libraries, documents, desktop entry and
# icons are laid out, and the installed programs load our libraries from the prefix's folder
# of Tunvera's own (LIBDIR, relative to the prefix).
set -euo pipefail
build=$1 libdir=$2
prefix=$(mktemp -d /tmp/tunvera-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/tunvera bin/tunvera-tag bin/tunvera-mci \
    "share/doc/tunvera/HELP - Tunvera - v1.0.0.pdf" \
    "share/doc/tunvera/License Agreement - Tunvera - v1.0.0.pdf" share/doc/tunvera/copyright \
    share/applications/tunvera.desktop share/icons/hicolor/scalable/apps/tunvera.svg \
    share/icons/hicolor/48x48/apps/tunvera.png share/icons/hicolor/256x256/apps/tunvera.png; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
file "$prefix/share/icons/hicolor/48x48/apps/tunvera.png" | grep -c "48 x 48" >/dev/null || fail "48x48 icon size"

# Each of our libraries resolves to the prefix, for the program and for the tools.
lib_dir() { # program library
    local path
    path=$(ldd "$prefix/bin/$1" | awk -v lib="$2" '$1 == lib { print $3 }')
    [ -n "$path" ] && [ -e "$path" ] || fail "$1 does not load $2"
    dirname "$(realpath "$path")"
}
for pair in tunvera:libbrevimark.so.0 tunvera:libcadenzor.so tunvera:libtunvera_platform_audio.so \
    tunvera:libtunvera_platform_mci.so tunvera-tag:libbrevimark.so.0 \
    tunvera-mci:libtunvera_platform_mci.so; do
    dir=$(lib_dir "${pair%%:*}" "${pair#*:}")
    [ "$dir" = "$(realpath "$prefix/$libdir")" ] || fail "${pair%%:*} loads ${pair#*:} from $dir"
done
for program in tunvera tunvera-tag tunvera-mci; do
    ldd "$prefix/bin/$program" | grep "not found" && fail "$program misses a library"
done
# The tag and player libraries are plain C++: they load the C++ run time (and the sanitizers'
# in such a build), nothing of Qt, GStreamer, the sound server or the platform.
for lib in libbrevimark.so.0 libcadenzor.so; do
    needs=$(readelf -d "$prefix/$libdir/$lib" | awk '$2 == "(NEEDED)" { print $5 }' | tr -d '[]')
    for needed in $needs; do
        case $needed in
        libstdc++.so.* | libm.so.* | libgcc_s.so.* | libc.so.* | ld-linux-*.so.*) ;;
        libasan.so.* | libubsan.so.*) ;;
        *) fail "$lib loads $needed" ;;
        esac
    done
done

desktop-file-validate "$prefix/share/applications/tunvera.desktop"
echo "install test passed"
