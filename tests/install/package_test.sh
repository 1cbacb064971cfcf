#!/usr/bin/env bash
# The Debian package as a new user gets it: CPack builds it from this build tree, lintian finds
# no error in it, and apt-get installs it with its dependencies into a fresh Debian 12 root
# (debootstrap's minimal system), where /usr/bin/tunvera plays a file handed to it into the test
# run's sound server.
# Usage: package_test.sh BUILD_DIR   (as root, else skipped; needs the Debian archive)
# The minimal system is made once and kept as a tarball in TUNVERA_ROOT_CACHE (default
# /var/cache/tunvera-test); each run unpacks a fresh copy.
set -euo pipefail
build=$1
cache=${TUNVERA_ROOT_CACHE:-/var/cache/tunvera-test}
mirror=${TUNVERA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d /tmp/tunvera-package-test.XXXXXX)
root=$work/root
mounts=()
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
    # Nothing of the host may be mounted below the root when it goes.
    if ! grep -q " $work/" /proc/mounts; then rm -rf --one-file-system "$work"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the package test installs into a chroot, which only root may do"
    exit 77
fi

# --- built and linted -------------------------------------------------------------------------
(umask 022 && cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log") ||
    { cat "$work/cpack.log" >&2; fail "CPack failed"; }
deb=$(find "$work/cpack" -maxdepth 1 -name 'tunvera_*_amd64.deb')
[ -n "$deb" ] || fail "CPack made no tunvera_<version>_amd64.deb"
lintian --fail-on error "$deb" ||
    fail "lintian reports errors"

# --- a fresh Debian 12 ------------------------------------------------------------------------
mkdir -p "$cache" "$root"
base=$cache/bookworm-minbase.tar
if [ ! -s "$base" ]; then
    debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
    tar -C "$work/base" -cf "$base.new" . && mv "$base.new" "$base"
    rm -rf --one-file-system "$work/base"
fi
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
for m in proc dev; do
    mount --bind "/$m" "$root/$m"
    mounts=("$root/$m" "${mounts[@]}")
done
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root apt-get update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get update"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log" >&2; fail "apt-get install ./$(basename "$deb")"; }

# --- where the FHS puts things, and a working program -----------------------------------------
for file in usr/bin/tunvera usr/bin/tunvera-tag usr/bin/tunvera-mci \
    usr/share/applications/tunvera.desktop usr/share/icons/hicolor/48x48/apps/tunvera.png \
    usr/share/icons/hicolor/scalable/apps/tunvera.svg usr/share/doc/tunvera/copyright \
    usr/share/doc/tunvera/changelog.gz "usr/share/doc/tunvera/HELP - Tunvera - v1.0.0.pdf" \
    "usr/share/doc/tunvera/License Agreement - Tunvera - v1.0.0.pdf"; do
    [ -s "$root/$file" ] || fail "/$file is not installed"
done
for program in tunvera tunvera-tag tunvera-mci; do
    ! in_root ldd "/usr/bin/$program" | grep "not found" || fail "$program misses a library"
done

# A file on the command line plays into the test run's sound server, whose folder the root sees.
server=${PULSE_SERVER#unix:}
[ -S "$server" ] || fail "no sound server of the test run (PULSE_SERVER)"
mkdir -p "$root$(dirname "$server")"
mount --bind "$(dirname "$server")" "$root$(dirname "$server")"
mounts=("$root$(dirname "$server")" "${mounts[@]}")
mkdir -p "$root/home/ann/Music" "$root/run/ann"
chmod 700 "$root/run/ann"
sox -n -r 44100 -c 2 -t wav - synth 20 sine 440 2>/dev/null | lame --quiet -b 128 - \
    "$root/home/ann/Music/a.mp3"
printf '{"screens": [{"name": "s", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96}]}' \
    >"$root/home/ann/screens.json"
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/home/ann XDG_RUNTIME_DIR=/run/ann \
    PULSE_SERVER="$PULSE_SERVER" TUNVERA_DRIVES="C=/home/ann" \
    QT_QPA_PLATFORM="offscreen:configfile=/home/ann/screens.json" \
    /usr/bin/tunvera /home/ann/Music/a.mp3 >"$work/tunvera.log" 2>&1 &
pid=$!
playing=
for _ in $(seq 1 150); do
    if pactl list sink-inputs | awk -v pid="application.process.id = \"$pid\"" '
        /^Sink Input/ { corked = "" } /Corked: no/ { corked = 1 }
        index($0, pid) && corked { found = 1 } END { exit !found }'; then
        playing=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -n "$playing" ] || { cat "$work/tunvera.log" >&2; fail "the installed tunvera did not play the file"; }
echo "package test passed: $(basename "$deb")"
