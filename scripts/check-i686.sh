#!/usr/bin/env bash
# 32-bit x86 check of the module's binary interface.
#
# Builds libr101.so and a small 32-bit host (tests/i686/regcallhost.cpp) for i686 and runs the
# host, which calls every export through the register convention from inline assembly with
# the stack pointer at each of the four 4-byte alignments (ESP % 16 = 0, 4, 8, 12) and checks
# the effects, the stack balance and the registers the convention preserves.
#
# Where the kernel refuses i386 binaries ("Exec format error": a hypervisor without 32-bit
# compatibility mode), the 32-bit programs run under qemu-i386 (Debian's qemu-user, installed
# when missing), and the output says so. A probe (tests/i686/ssealign.cpp) first tells whether
# a misaligned SSE access faults there as on the processor: the alignment cases depend on it.
#
# Nothing of the machine's own libraries changes: the cross compiler is Debian's
# g++-i686-linux-gnu, and the i386 Qt and SQLite packages (with what they depend on) are
# fetched with `apt-get download` through a private apt state and unpacked with `dpkg -x` into
# a sysroot kept in the machine's cache (R101_CACHE_DIR, default ~/.cache/r101), shared by
# every clone and build folder; a change of the package list makes a new one. The native Qt
# tools (moc, uic, rcc) of the same Qt version serve the cross build.
#
# Usage: scripts/check-i686.sh [build-folder]      (default: build/i686)
# Needs: root (or sudo) for installing g++-i686-linux-gnu (and qemu-user where needed) once
# (skipped when there), network to Debian's archive on the first run. Later runs reuse the
# sysroot and the build.
# Time: about 2.5 minutes of CPU from nothing (download about 50 MB), seconds after.
# Environment: JOBS (default 2), NICE (default 10), R101_CACHE_DIR.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$here/build/i686}" && cd "${1:-$here/build/i686}" && pwd)
jobs=${JOBS:-2}
nice=${NICE:-10}
cross=/usr/i686-linux-gnu

step() { printf '== %s\n' "$*"; }

install_packages() {
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
}

if ! command -v i686-linux-gnu-g++ >/dev/null; then
    step "installing the cross compiler"
    install_packages g++-i686-linux-gnu
fi

# Does the kernel run i386 binaries? The cross toolchain's dynamic loader is one.
emulator=()
if ! "$cross/lib/ld-linux.so.2" --version >/dev/null 2>"$out/native-probe.log"; then
    if ! grep -q "Exec format error" "$out/native-probe.log"; then
        cat "$out/native-probe.log"
        exit 1
    fi
    if ! command -v qemu-i386 >/dev/null; then
        step "installing qemu-user: this kernel refuses i386 binaries"
        install_packages qemu-user
    fi
    emulator=(qemu-i386)
    step "this kernel refuses i386 binaries (Exec format error): the 32-bit programs run under $(qemu-i386 --version | head -n 1)"
else
    step "this kernel runs i386 binaries: the 32-bit programs run natively"
fi

# The i386 packages the module and the host link with, and everything they pull in, less
# what only a running desktop or a package's maintainer scripts need.
# A cross build makes the trend (Qt Charts) and the workbook (libxlsxwriter) optional: this
# check is about the exports' calling convention, and the sysroot stays small without them.
packages=(qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-qpa-plugins)
skip='^(libc6|libc6-dev|libc-dev-bin|linux-libc-dev|libllvm[0-9]+|libgl1-mesa-dri|libz3-.*|python3.*|libpython3.*|perl.*|libperl.*|fonts-.*|ttf-.*|xfonts-.*|dpkg|debconf|cdebconf|tar|install-info|sysvinit-utils|lsb-base|mailcap|media-types|mime-support|shared-mime-info|readline-common|libdebian-installer.*|libnewt.*|libslang.*|libtextwrap.*|qmake6-bin|qt6-base-dev-tools|xkb-data|x11-common)$'

cache=${R101_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/r101}
key=$(printf '%s\n' "${packages[@]}" "$skip" | sha256sum | cut -c1-12)
sysroot=$cache/i686-sysroot-$key
apt_dir=$cache/i686-apt-$key
mkdir -p "$cache"
# One run at a time fills the cache; the others wait and then use it.
exec 9>"$cache/i686.lock"
flock 9
if [ ! -f "$sysroot/.complete" ]; then
    step "fetching the i386 packages"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs"
    touch "$apt_dir/status"
    apt_opts=(-o APT::Architecture=i386 -o APT::Architectures::=i386
              -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::Status="$apt_dir/status"
              -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
    apt-get "${apt_opts[@]}" update >/dev/null
    mapfile -t wanted < <(apt-cache "${apt_opts[@]}" depends --recurse --no-recommends --no-suggests \
                              --no-conflicts --no-breaks --no-replaces --no-enhances "${packages[@]}" \
                          | grep -v '^[ <]' | sort -u | grep -Ev "$skip")
    (cd "$apt_dir/debs" && apt-get "${apt_opts[@]}" download "${wanted[@]}" >/dev/null)
    step "unpacking ${#wanted[@]} packages into the sysroot"
    rm -rf "$sysroot"
    mkdir -p "$sysroot"
    for deb in "$apt_dir"/debs/*.deb; do
        dpkg -x "$deb" "$sysroot"
    done
    # Absolute symbolic links of the packages point into the machine's own root: make them
    # point into the sysroot.
    find "$sysroot" -type l -lname '/*' | while read -r link; do
        ln -sfn "$sysroot$(readlink "$link")" "$link"
    done
    touch "$sysroot/.complete"
fi
flock -u 9
step "i386 sysroot: $sysroot"

step "configuring"
cat > "$out/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH "$sysroot" "$cross")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(libdirs "$sysroot/usr/lib/i386-linux-gnu" "$sysroot/lib/i386-linux-gnu")
list(JOIN libdirs ":" rpath_link)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,\${rpath_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,\${rpath_link}")
EOF
# A build configured against another sysroot (other packages) keeps that sysroot's paths in
# its cache: start it again.
if [ -f "$out/build/CMakeCache.txt" ] && ! grep -q "$sysroot" "$out/build/CMakeCache.txt"; then
    rm -rf "$out/build"
fi
nice -n "$nice" cmake -S "$here" -B "$out/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$out/toolchain.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >"$out/configure.log" 2>&1 || { tail -40 "$out/configure.log"; exit 1; }

step "building (-j$jobs, nice $nice)"
nice -n "$nice" cmake --build "$out/build" -j"$jobs" --target r101 regcallhost ssealign

libpath="$sysroot/usr/lib/i386-linux-gnu:$sysroot/lib/i386-linux-gnu:$cross/lib"
# Runs a 32-bit program of the build through the cross toolchain's loader, under the emulator
# when the kernel refuses i386 binaries.
run32() {
    QT_PLUGIN_PATH="$sysroot/usr/lib/i386-linux-gnu/qt6/plugins" QT_QPA_PLATFORM=offscreen \
        "${emulator[@]}" "$cross/lib/ld-linux.so.2" --library-path "$libpath" "$@"
}

status=0
if ! run32 "$out/build/tests/i686/ssealign"; then
    step "the alignment cases below prove less here: a missing stack realignment does not crash"
fi
for align in 0 4 8 12; do
    step "the 32-bit host, ESP % 16 = $align${emulator:+ (under qemu-i386)}"
    run32 "$out/build/tests/i686/regcallhost" "$out/build/src/host/libr101.so" "$align" || status=1
done
[ "$status" = 0 ] && step "all four alignments pass" || step "FAILED"
exit "$status"
