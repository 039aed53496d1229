#!/usr/bin/env bash
# Windows check of the module: the 32-bit r101.dll the suite's host loads, built here with
# Debian's MinGW-w64 and run under Wine.
#
#  1. Qt 6.4.2's qtbase (Core, Gui, Widgets, Sql with SQLite and ODBC, PrintSupport, the
#     windows platform plugin) and SQLite, both from Debian's source packages, built for
#     i686-w64-mingw32 into a cache folder outside the clone; a stamp names the source, the
#     patch, the flags and the compiler, and a cache whose stamp matches is reused.
#  2. r101.dll, r101.exe and the Windows test host (tests/windows/winhost.c) cross-built with
#     cmake/mingw-i686.cmake, warnings as errors; `cmake --install` makes the deployment folder.
#  3. Static checks of r101.dll: the export table holds exactly the five names, undecorated; the
#     imports are the Qt and SQLite DLLs, the MinGW runtime and Windows system DLLs only; each
#     export's epilogue pops 0, 8, 0 and 0 bytes (read from the DLL's own disassembly).
#  4. Under Wine with a virtual display: the host calls the exports through the register
#     convention at ESP % 16 = 0, 4, 8 and 12, drives the report window and its preview, takes
#     screenshots, catches the structured exception of a failing connection; then r101.exe
#     writes a PDF, compared with the Linux build's PDF of the same day.
#
# Where the kernel refuses i386 programs ("Exec format error"), 32-bit Wine runs in a private
# user and mount namespace with binfmt_misc sending i386 programs to qemu-i386. Some machines
# cannot start 32-bit Wine even so; there R101_WINDOWS_ARCH=x86_64 runs the same steps with a
# 64-bit build of the same sources under 64-bit Wine (its own Qt cache, in x86_64/ below the
# i686 one): everything but the register convention, which 64-bit Windows does not have.
#
# Exit status: 0 all checks pass; 77 the build and the static checks pass but that Wine does
# not start on this machine (its first error is printed), so nothing ran under Wine; else 1.
#
# Usage: scripts/check-windows.sh [--prepare | --cache-status]
#   --prepare        only install the tools and build the Qt and SQLite cache (the slow part)
#   --cache-status   builds and installs nothing: exit 0 when the cache is complete and its
#                    stamps match, else 3, with one line saying which (CI runs the check only then)
# Environment:
#   R101_WINDOWS_ARCH   i686 (default: what ships) or x86_64
#   R101_WINDOWS_CACHE  cache folder (default /var/cache/r101-mingw-qt; x86_64/ below it for x86_64)
#   R101_WINDOWS_BUILD  build folder (default build/windows in the clone, build/windows-x86_64)
#   R101_LINUX_BUILD    Linux build whose r101 writes the reference PDF (default build/dev)
#   JOBS (default 2), NICE (default 19 for the cache, 10 for the rest)
# Needs: root (or sudo) for apt on the first run, network to Debian's archive.
# Time: the first run builds qtbase (about 950 steps, an hour or more on two shared cores);
# a run with the cache complete takes a few minutes.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
arch=${R101_WINDOWS_ARCH:-i686}
case "$arch" in
    # What ships: the suite's host is a 32-bit Windows program.
    i686) cache=${R101_WINDOWS_CACHE:-/var/cache/r101-mingw-qt}
          out=${R101_WINDOWS_BUILD:-$here/build/windows} ;;
    # The same sources for 64-bit Windows: they run under 64-bit Wine where 32-bit Wine cannot
    # start, so the module's Windows code is exercised there too.
    x86_64) cache=${R101_WINDOWS_CACHE:-/var/cache/r101-mingw-qt}/x86_64
            out=${R101_WINDOWS_BUILD:-$here/build/windows-x86_64} ;;
    *) echo "R101_WINDOWS_ARCH must be i686 or x86_64" >&2; exit 2 ;;
esac
linux_build=${R101_LINUX_BUILD:-$here/build/dev}
jobs=${JOBS:-2}
cache_nice=${NICE:-19}
nice=${NICE:-10}
triplet=$arch-w64-mingw32
toolchain=$here/cmake/mingw-$arch.cmake
debarch=${arch//_/-}   # Debian's package names spell x86_64 as x86-64
# Mends of Debian's qtbase source for this build, applied in this order.
qt_patches=("$here/scripts/windows/qt6-base-printengine-direct2d.patch"
            "$here/scripts/windows/qt6-base-windows-no-wintab.patch")
mode=${1:-check}
case "$mode" in
    check|--prepare|--cache-status) ;;
    *) echo "usage: scripts/check-windows.sh [--prepare | --cache-status]" >&2; exit 2 ;;
esac

step() { printf '== %s\n' "$*"; }
fail() { printf '== FAILED: %s\n' "$*"; exit 1; }
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# --- tools -------------------------------------------------------------------------------

packages=(g++-mingw-w64-$debarch-posix gcc-mingw-w64-$debarch-posix binutils-mingw-w64-$debarch
          wine wine32 wine64 qemu-user xvfb xauth dpkg-dev tcl poppler-utils imagemagick
          cmake ninja-build locales)
missing=()
[ "$mode" = --cache-status ] && packages=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
src_list=/etc/apt/sources.list.d/r101-deb-src.sources
if [ "$mode" != --cache-status ] && { [ "${#missing[@]}" -gt 0 ] \
       || ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; }; then
    step "installing ${missing[*]:-the source list}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
            "Suites: bookworm bookworm-updates" "Components: main" \
            "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$src_list" >/dev/null
    fi
    $sudo apt-get update -qq
    if [ "${#missing[@]}" -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
fi

# --- the cache: SQLite and Qt for Windows ----------------------------------------------------

qt_version=6.4.2
sqlite_prefix=$cache/sqlite
qt_prefix=$cache/qt
if [ "$mode" = --cache-status ]; then
    command -v $triplet-g++-posix >/dev/null || { echo "no MinGW-w64 compiler"; exit 3; }
else
    $sudo mkdir -p "$cache"
    [ -w "$cache" ] || $sudo chown "$(id -u):$(id -g)" "$cache"
    mkdir -p "$cache/src"
fi
cxx_version=$($triplet-g++-posix --version | head -1)

# apt-get source fetches and unpacks (with Debian's patches applied) the package's version the
# archive holds; the .dsc's checksum goes into the stamp.
fetch_source() {  # package version-glob -> prints the unpacked folder and the .dsc's checksum
    local pkg=$1 glob=$2 dsc dir
    dsc=$(ls "$cache/src/${pkg}_"$glob.dsc 2>/dev/null | head -1 || true)
    if [ -z "$dsc" ] && [ "$mode" = --cache-status ]; then
        echo "- -"
        return
    fi
    if [ -z "$dsc" ]; then
        (cd "$cache/src" && apt-get source -qq --download-only "$pkg" >/dev/null 2>&1) || fail "apt-get source $pkg"
        dsc=$(ls "$cache/src/${pkg}_"$glob.dsc 2>/dev/null | head -1 || true)
        [ -n "$dsc" ] || fail "$pkg: the archive has no version $glob"
    fi
    dir=$(sed -n 's/^Version: \(.*\)-[^-]*$/\1/p' "$dsc" | sed 's/^[0-9]*://')
    dir=$cache/src/$pkg-$dir
    if [ ! -d "$dir" ] && [ "$mode" != --cache-status ]; then
        (cd "$cache/src" && dpkg-source -x "$dsc" "$dir" >/dev/null) || fail "unpacking $dsc"
    fi
    printf '%s %s\n' "$dir" "$(sha256sum "$dsc" | cut -c1-16)"
}

read -r sqlite_src sqlite_dsc < <(fetch_source sqlite3 '3.*')
sqlite_flags="-O2 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_FTS5 -DSQLITE_THREADSAFE=1"
sqlite_stamp="sqlite3 $(basename "$sqlite_src") dsc:$sqlite_dsc flags:$sqlite_flags cc:$cxx_version"
read -r qt_src qt_dsc < <(fetch_source qt6-base "$qt_version"'*')
qt_flags=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_sql=ON
    -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_odbc=ON
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF
    -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF)
qt_stamp="qt6-base $(basename "$qt_src") dsc:$qt_dsc patch:$(cat "${qt_patches[@]}" | sha256sum | cut -c1-16) flags:${qt_flags[*]} cc:$cxx_version sqlite:$(printf '%s' "$sqlite_stamp" | sha256sum | cut -c1-16)"
# Complete when both stamps match what this run would build from.
if [ "$mode" = --cache-status ]; then
    if [ "$sqlite_src" = - ] || [ "$qt_src" = - ]; then
        echo "the sources of SQLite and Qt are not in $cache/src"
    elif [ "$(cat "$sqlite_prefix/.stamp" 2>/dev/null)" != "$sqlite_stamp" ]; then
        echo "SQLite for Windows is not built in $sqlite_prefix"
    elif [ "$(cat "$qt_prefix/.stamp" 2>/dev/null)" != "$qt_stamp" ]; then
        echo "Qt for Windows is not built, or not from this source, patch, flags and compiler, in $qt_prefix"
    else
        echo "complete: $cache"
        exit 0
    fi
    exit 3
fi

if [ "$(cat "$sqlite_prefix/.stamp" 2>/dev/null)" != "$sqlite_stamp" ]; then
    step "building SQLite for Windows ($(basename "$sqlite_src"))"
    rm -rf "$sqlite_prefix" "$cache/sqlite-build"
    mkdir -p "$cache/sqlite-build" "$sqlite_prefix"/{bin,lib,include}
    # The amalgamation is generated with the machine's own compiler and tclsh, then compiled
    # for Windows: a DLL, sqlite3.dll, as on Windows the SQLite the Qt plugin and the module
    # share must be one copy.
    (cd "$cache/sqlite-build" && nice -n "$cache_nice" "$sqlite_src/configure" --disable-tcl >configure.log 2>&1 \
        && nice -n "$cache_nice" make -j"$jobs" sqlite3.c >make.log 2>&1) || fail "SQLite amalgamation (see $cache/sqlite-build)"
    (cd "$cache/sqlite-build" && nice -n "$cache_nice" $triplet-gcc-posix -shared $sqlite_flags \
        '-DSQLITE_API=__declspec(dllexport)' sqlite3.c -o "$sqlite_prefix/bin/sqlite3.dll" \
        -Wl,--out-implib,"$sqlite_prefix/lib/libsqlite3.dll.a" -static-libgcc) || fail "sqlite3.dll"
    cp "$cache/sqlite-build/sqlite3.h" "$cache/sqlite-build/sqlite3ext.h" "$sqlite_prefix/include/" 2>/dev/null \
        || cp "$cache/sqlite-build/sqlite3.h" "$sqlite_prefix/include/"
    printf '%s' "$sqlite_stamp" >"$sqlite_prefix/.stamp"
fi

if [ "$(cat "$qt_prefix/.stamp" 2>/dev/null)" != "$qt_stamp" ]; then
    step "building Qt $qt_version for Windows ($arch) from $(basename "$qt_src"): the long part"
    # A patch that reverses cleanly is applied already: the build folder stays valid.
    for qt_patch in "${qt_patches[@]}"; do
        if ! patch -d "$qt_src" -p1 -R --dry-run --silent <"$qt_patch" >/dev/null 2>&1; then
            patch -d "$qt_src" -p1 --forward --silent <"$qt_patch" || fail "applying $(basename "$qt_patch")"
        fi
    done
    rm -rf "$qt_prefix"
    mkdir -p "$cache/qt-build"
    started=$(date +%s)
    nice -n "$cache_nice" cmake -S "$qt_src" -B "$cache/qt-build" "${qt_flags[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DR101_MINGW_PREFIXES="$sqlite_prefix" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" >"$cache/qt-configure.log" 2>&1 \
        || { tail -40 "$cache/qt-configure.log"; fail "configuring qtbase (see $cache/qt-configure.log)"; }
    nice -n "$cache_nice" cmake --build "$cache/qt-build" -j"$jobs" >"$cache/qt-build.log" 2>&1 \
        || { tail -40 "$cache/qt-build.log"; fail "building qtbase (see $cache/qt-build.log)"; }
    cmake --install "$cache/qt-build" >"$cache/qt-install.log" 2>&1 || fail "installing qtbase"
    printf '%s' "$qt_stamp" >"$qt_prefix/.stamp"
    step "Qt for Windows built in $(( $(date +%s) - started )) s"
fi
[ "$mode" = --prepare ] && { step "cache complete: $cache"; exit 0; }

# --- the Windows build and the deployment folder -----------------------------------------------

deploy=$out/r101-windows
step "building r101.dll and r101.exe for Windows ($arch)"
mkdir -p "$out"
started=$(date +%s)
nice -n "$nice" cmake -S "$here" -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DR101_MINGW_PREFIXES="$qt_prefix;$sqlite_prefix" -DCMAKE_BUILD_TYPE=Release \
    -DR101_BUILD_TESTS=OFF -DR101_BUILD_BENCHMARKS=OFF -DR101_BUILD_DEMOS=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_INSTALL_PREFIX="$deploy" \
    >"$out/configure.log" 2>&1 || { tail -40 "$out/configure.log"; fail "configuring the Windows build"; }
nice -n "$nice" cmake --build "$out/build" -j"$jobs" >"$out/build.log" 2>&1 \
    || { grep -E 'error|warning' "$out/build.log" | head -40; fail "building for Windows (see $out/build.log)"; }
if grep -q 'warning:' "$out/build.log"; then
    grep 'warning:' "$out/build.log" | head -20
    fail "the Windows build has warnings"
fi
rm -rf "$deploy"
cmake --install "$out/build" >"$out/install.log" 2>&1 || { tail -20 "$out/install.log"; fail "cmake --install"; }
# The test host: C, the Windows API only, warnings as errors.
nice -n "$nice" $triplet-gcc-posix -std=c11 -O1 -Wall -Wextra -Werror "$here/tests/windows/winhost.c" \
    -o "$out/winhost.exe" -lgdi32 -lshell32 || fail "building the test host"
step "built in $(( $(date +%s) - started )) s; deployment folder $deploy: $(du -sh "$deploy" | cut -f1)"
(cd "$deploy" && find . -type f | sort | sed 's|^\./|    |')

# --- static checks of r101.dll -----------------------------------------------------------------

dll=$deploy/r101.dll
objdump=$triplet-objdump
status=0
format=$($objdump -f "$dll" | sed -n 's/.*file format //p')
case "$arch" in i686) want_format=pei-i386 ;; x86_64) want_format=pei-x86-64 ;; esac
[ "$format" = "$want_format" ] && step "r101.dll: $format ($arch)" || { step "FAIL r101.dll is $format, not $want_format"; status=1; }

step "export table"
$objdump -p "$dll" >"$out/r101.dll.headers"
mapfile -t exports < <(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$out/r101.dll.headers" \
                       | sed -n 's/^\s*\[ *[0-9]*\] //p')
printf '    %s\n' "${exports[@]}"
want="DBSyncXE Ex_F_RResumoDesclassificacoesRastreabilidade LibExit R101_LastError SetEmpresa"
if [ "$(printf '%s\n' "${exports[@]}" | sort | xargs)" = "$want" ]; then
    step "ok: exactly the five names, undecorated"
else
    step "FAIL: the export table is not exactly: $want"; status=1
fi

step "imports"
mapfile -t imports < <(sed -n 's/^\s*DLL Name: //p' "$out/r101.dll.headers")
system='^(kernel32|user32|gdi32|msvcrt|advapi32|shell32|ole32|oleaut32|comdlg32|winspool\.drv|api-ms-win-.*)(\.dll)?$'
ours='^(qt6(core|gui|widgets|sql|printsupport)\.dll|sqlite3\.dll|libgcc_s_(dw2|seh)-1\.dll|libstdc\+\+-6\.dll|libwinpthread-1\.dll)$'
for dllname in "${imports[@]}"; do
    lower=$(printf '%s' "$dllname" | tr 'A-Z' 'a-z')
    if [[ $lower =~ $ours ]]; then kind="shipped in the folder"
    elif [[ $lower =~ $system ]]; then kind="Windows"
    else kind="NOT ALLOWED"; status=1; fi
    printf '    %-28s %s\n' "$dllname" "$kind"
    if [[ $lower =~ $ours ]] && [ ! -f "$deploy/$dllname" ]; then
        printf '    FAIL: %s is not in the deployment folder\n' "$dllname"; status=1
    fi
done

if [ "$arch" = x86_64 ]; then
    step "epilogues: not checked (64-bit Windows has one calling convention; the register convention is the i686 build's)"
    pops=()
else
step "epilogues (bytes each export pops, from the disassembly)"
image_base=$((16#$(sed -n 's/^ImageBase\s*//p' "$out/r101.dll.headers")))
declare -A pops=([DBSyncXE]=0 [SetEmpresa]=8 [Ex_F_RResumoDesclassificacoesRastreabilidade]=0 [LibExit]=0 [R101_LastError]=0)
# Export Address Table entries are in ordinal order; the name table maps names to ordinals.
mapfile -t rvas < <(sed -n '/^Export Address Table/,/^$/p' "$out/r101.dll.headers" | sed -n 's/.*\] \([0-9a-f]*\) Export RVA/\1/p')
mapfile -t name_ordinals < <(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$out/r101.dll.headers" \
                             | sed -n 's/^\s*\[ *\([0-9]*\)\] .*/\1/p')
for i in "${!exports[@]}"; do
    name=${exports[$i]}
    rva=${rvas[${name_ordinals[$i]}]}
    start=$((image_base + 16#$rva))
    # The function's body: from its address to the next symbol.
    rets=$($objdump -d --no-show-raw-insn --start-address=$start --stop-address=$((start + 8192)) "$dll" \
           | awk '/^[0-9a-f]+ <.*>:$/ { if (seen) done = 1; seen = 1; next }
                  seen && !done && /[[:space:]]ret/ { print $0 }')
    sizes=$(printf '%s\n' "$rets" | sed -n 's/.*ret[lw]*\s*\$0x\([0-9a-f]*\).*/\1/p;s/.*ret[lw]*\s*$/0/p' \
            | while read -r s; do echo $((16#$s)); done | sort -u | xargs)
    if [ -n "$sizes" ] && [ "$sizes" = "${pops[$name]}" ]; then
        printf '    %-46s ret %-2s (%d ret instruction(s))  ok\n' "$name" "$sizes" "$(printf '%s\n' "$rets" | grep -c ret)"
    else
        printf '    %-46s pops [%s], want %s  FAIL\n' "$name" "$sizes" "${pops[$name]}"; status=1
    fi
done
fi
[ "$status" = 0 ] || fail "static checks"

# --- under Wine ----------------------------------------------------------------------------------

# The Linux build writes the demo database (the same options give the same file on every
# platform) and the reference PDF; its r101 names the demo line's busiest day.
linux_r101=$linux_build/app/r101/r101
if [ ! -x "$linux_r101" ]; then
    step "building the Linux tool r101 ($linux_build)"
    [ -f "$linux_build/CMakeCache.txt" ] || (cd "$here" && cmake --preset dev >/dev/null)
    nice -n "$nice" cmake --build "$linux_build" -j"$jobs" --target r101_tool >/dev/null
fi
wine_dir=$out/wine-run
rm -rf "$wine_dir"
mkdir -p "$wine_dir"
"$linux_r101" demo-db "$wine_dir/demo.db" >/dev/null 2>&1 || fail "r101 demo-db"
QT_QPA_PLATFORM=offscreen "$linux_r101" pdf --db "$wine_dir/demo.db" --line 1 --date busiest --locale pt_BR \
    -o "$wine_dir/r101-linux.pdf" 2>"$wine_dir/linux-pdf.txt" || { cat "$wine_dir/linux-pdf.txt"; fail "the Linux PDF"; }
day=$(grep -o '[0-9][0-9]/[0-9][0-9]/[0-9]\{4\}' "$wine_dir/linux-pdf.txt" | head -1)
[ -n "$day" ] || fail "no day in: $(cat "$wine_dir/linux-pdf.txt")"

# The host sits in a copy of the deployment folder, as the suite's host does.
cp -r "$deploy" "$wine_dir/host"
cp "$out/winhost.exe" "$wine_dir/host/"

i386_run=()
if [ "$arch" = x86_64 ]; then
    # 64-bit Wine's own loader: /usr/bin/wine picks the 32-bit one whenever it is installed.
    wine_env="WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64"
    wine_cmd=/usr/lib/wine/wine64
    aligns=""
    step "64-bit Wine"
else
    wine_env="WINEARCH=win32"
    wine_cmd=wine
    aligns="4 8 12"
    # Where the kernel refuses i386 programs, they run through qemu-i386 in a namespace.
    if /usr/lib/wine/wine --version >/dev/null 2>&1; then
        step "32-bit programs run natively"
    else
        i386_run=(unshare --user --map-root-user --mount "$here/scripts/windows/i386-namespace.sh")
        step "the kernel refuses i386 programs: 32-bit Wine runs through qemu-i386 in a private namespace"
    fi
fi

# Windows set up as a Brazilian plant's (numbers 0,0, Wine's own dialogs in Portuguese): Wine
# takes the user's locale from the Unix one, which is made here for this run alone.
wine_locale=C.UTF-8
if mkdir -p "$wine_dir/locale" && localedef -i pt_BR -f UTF-8 "$wine_dir/locale/pt_BR.UTF-8" 2>/dev/null; then
    wine_locale=pt_BR.UTF-8
fi

cat >"$wine_dir/steps.sh" <<STEPS
#!/usr/bin/env bash
# Runs on the virtual display, where i386 programs run.
set -u
export WINEPREFIX="$cache/wineprefix" $wine_env WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
winpath() { printf 'Z:%s' "\$(printf '%s' "\$1" | tr / '\\\\\\\\')"; }
timed() {  # label command...: runs, prints the result and the seconds
    local t0=\$(date +%s) rc
    "\${@:2}"; rc=\$?
    printf '== %s: %s (%d s)\n' "\$1" "\$([ \$rc = 0 ] && echo ok || echo "FAILED, status \$rc")" \$(( \$(date +%s) - t0 ))
    return \$rc
}
status=0
if [ ! -f "\$WINEPREFIX/.complete" ]; then
    # The first Wine process: where it cannot start, nothing after it can, so the Wine steps
    # end here with Wine's own first error line and status 77.
    if timed "creating the Wine prefix ($arch)" env WINEDEBUG=err+all \\
            sh -c 'exec "\$2" wineboot -i >"\$1" 2>&1' sh "$wine_dir/wineboot.txt" "$wine_cmd"; then
        touch "\$WINEPREFIX/.complete"
    else
        wineserver -k 2>/dev/null
        printf '%s\n' "\$(grep -m1 'err:' "$wine_dir/wineboot.txt" || tail -n 1 "$wine_dir/wineboot.txt")" >"$wine_dir/wine-cannot-start.txt"
        exit 77
    fi
fi
host="$wine_dir/host"
db=\$(winpath "$wine_dir/demo.db")
timed "r101.exe pdf under Wine" "$wine_cmd" "\$host/r101.exe" pdf --db "sqlite:\$db" --line 1 --date "$day" --locale pt_BR \
    -o "\$(winpath "$wine_dir/r101-windows.pdf")" || status=1
day_digits=\$(printf '%s' "$day" | tr -d /)
(cd "\$host" && timed "the Windows host: exports, windows, exception" \
    "$wine_cmd" winhost.exe full r101.dll "\$db" "\$day_digits" "\$(winpath "$wine_dir")") | tee "$wine_dir/winhost-full.txt"
grep -q '^[0-9]* passed, 0 failed' "$wine_dir/winhost-full.txt" || status=1
for align in $aligns; do
    (cd "\$host" && timed "LibExit and unloading at ESP % 16 = \$align" "$wine_cmd" winhost.exe exit r101.dll "\$db" \$align) \
        | tee "$wine_dir/winhost-exit-\$align.txt"
    grep -q '^[0-9]* passed, 0 failed' "$wine_dir/winhost-exit-\$align.txt" || status=1
done
wineserver -k 2>/dev/null
exit \$status
STEPS
chmod +x "$wine_dir/steps.sh"
step "under Wine on a virtual display (Xvfb)"
wine_status=0
"${i386_run[@]}" env LOCPATH="$wine_dir/locale" LC_ALL="$wine_locale" \
    xvfb-run -a -s "-screen 0 1600x1200x24" "$wine_dir/steps.sh" || wine_status=1
if [ -f "$wine_dir/wine-cannot-start.txt" ]; then
    # Not a fault of the module: this machine cannot run 32-bit Windows programs. The build
    # and the static checks above passed; say so and leave with 77, "not checked".
    step "the Wine steps did not run: $arch Wine does not start on this machine ($(cat "$wine_dir/wine-cannot-start.txt"))"
    rm -rf "$cache/wineprefix"
    exit 77
fi

# The screenshots, as PNG.
for shot in r101-window-wine r101-preview-wine r101-save-wine r101-print-wine; do
    if [ -f "$wine_dir/$shot.bmp" ]; then
        convert "$wine_dir/$shot.bmp" "$wine_dir/$shot.png" && step "screenshot $wine_dir/$shot.png"
    else
        step "FAIL: no screenshot $shot"; wine_status=1
    fi
done

# --- the PDFs --------------------------------------------------------------------------------
step "the Windows PDF against the Linux PDF of the same day ($day)"
if [ -f "$wine_dir/r101-windows.pdf" ]; then
    python3 "$here/scripts/windows/compare-pdf-boxes.py" "$wine_dir/r101-linux.pdf" "$wine_dir/r101-windows.pdf" \
        || wine_status=1
else
    step "FAIL: no Windows PDF"; wine_status=1
fi

[ "$wine_status" = 0 ] && step "all Windows checks pass" || fail "Windows checks"
