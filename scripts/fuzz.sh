#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer under AddressSanitizer and UBSan (build/fuzz)
# and runs each for a bounded time, starting from its committed seed corpus (fuzz/corpus/<target>).
# A crash, a sanitizer report (leaks included, less tests/lsan.supp) or a broken rule of the
# target fails the run; the input that caused it is kept as build/fuzz/artifacts/<target>-crash-*.
#   scripts/fuzz.sh                   every target, 30 seconds each
#   scripts/fuzz.sh 300 fuzz_logo     one target, 300 seconds
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_connectiontext fuzz_numedit fuzz_logo fuzz_lookupsql fuzz_reportformat)
fi

bash scripts/install-deps.sh
if ! command -v clang++-14 >/dev/null || [ -z "$(ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
fi

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Asan \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DR101_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
  work="$build/work/$t"   # new inputs found by this run; the committed corpus stays as it is
  mkdir -p "$work"
  echo "== $t (${seconds}s)"
  if ! QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
      LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
      "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "$work" "fuzz/corpus/$t" \
      2>"$build/$t.log"; then
    echo "$t FAILED; its log: $build/$t.log"
    tail -n 40 "$build/$t.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$build/$t.log" || true
done
exit $status
