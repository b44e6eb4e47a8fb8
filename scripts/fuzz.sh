#!/usr/bin/env bash
# Builds every libFuzzer target with clang (build-fuzz/) and runs each for the given
# seconds (default 60), at low priority, starting from its kept inputs. New inputs go to
# build-fuzz/corpus/<target>/; a crash leaves its input in build-fuzz/findings/. Each kept
# input is a case of the regular tests, named by what its reader does with it (keep below).
# Usage: scripts/fuzz.sh [seconds] [target-name-filter]
# A filter builds only the targets it matches, each with what it reads (a session fuzzer's copy
# of the shipped data comes with it).
#
# Keeping an input (a finding once mended, or a seed) as a case of the regular tests:
#   scripts/fuzz.sh keep <target> <input file> <what-it-holds>
# runs the target's program on that one input, which tells what its reader does with it, and
# copies it into the target's kept inputs named by that outcome:
# <loads|refused|ends>-<what-it-holds>, e.g. refused-reputation-below-zero.
set -euo pipefail
keep=""
if [ "${1:-}" = "keep" ]; then
  if [ $# -ne 4 ] || [ ! -f "$3" ] || ! [[ "$4" =~ ^[a-z0-9][a-z0-9.-]*$ ]]; then
    echo "usage: scripts/fuzz.sh keep <target> <input file> <what-it-holds, lower-case words joined by ->" >&2
    exit 2
  fi
  keep="$2"
  keep_input="$(realpath "$3")"
  keep_what="$4"
  set -- 0 "^$keep\$"
fi
cd "$(dirname "$0")/.."
seconds="${1:-60}"
filter="${2:-}"
# clang and its libFuzzer runtime (Debian 12: clang-14, libclang-rt-14-dev), installed when missing.
missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
bash scripts/setup.sh
cc="$(command -v clang-14 || command -v clang)"
cxx="$(command -v clang++-14 || command -v clang++)"
CC="$cc" CXX="$cxx" cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ=ON >/dev/null
# The configure step lists every fuzz program with its file ("<name> <path>").
list=build-fuzz/fuzz_targets.txt
if [ ! -s "$list" ]; then
  echo "fuzz: $list missing or empty" >&2
  exit 1
fi
targets=$(awk '{print $1}' "$list" | grep -e "$filter" || true)
if [ -z "$targets" ]; then
  echo "fuzz: no targets match '$filter'" >&2
  exit 1
fi
cmake --build build-fuzz -j"${FUZZ_JOBS:-3}" --target $targets
seeds_of() {
  case "$1" in
    foundation_*_fuzz) echo "foundation/tests/data/fuzz/${1#foundation_}" | sed 's/_fuzz$//' ;;
    chartlib_fuzz_*) echo "chartlib/tests/data/fuzz/${1#chartlib_fuzz_}" ;;
    tutor_*_fuzz) echo "tutor/tests/data/fuzz/${1#tutor_}" | sed 's/_fuzz$//' ;;
    production_plant_fuzz) echo "production/tests/data/fuzz/plant" ;;
    platform_*_fuzz) echo "platform/tests/data/fuzz/${1#platform_}" | sed 's/_fuzz$//' ;;
    session_*_fuzz) echo "vorn/tests/production/data/fuzz/$(echo "${1#session_}" | sed 's/_fuzz$//')" ;;
    finance_state_fuzz) echo "finance/tests/data/fuzz/fnc" ;;
    purchasing_state_fuzz) echo "purchasing/tests/data/fuzz/prc" ;;
    marketing_*_fuzz) echo "vorn/tests/marketing/data/fuzz/$(echo "${1#marketing_}" | sed 's/_fuzz$//')" ;;
  esac
}
# The entries that tell what their reader did with an input (cmake/testing/fuzz_outcome.h).
tells_outcome() {
  case "$1" in
    session_*_fuzz|marketing_*_fuzz|finance_state_fuzz|purchasing_state_fuzz|production_plant_fuzz) return 0 ;;
    foundation_*_fuzz|tutor_*_fuzz|chartlib_fuzz_*|platform_*_fuzz) return 0 ;;
  esac
  return 1
}
mkdir -p build-fuzz/findings build-fuzz/fuzz-home/config build-fuzz/fuzz-home/run
chmod 700 build-fuzz/fuzz-home/run
# As the tests run: headless, UTC, private settings; a leak or undefined behaviour stops the run.
export QT_QPA_PLATFORM=offscreen PLAT_DESKTOP=1024x768 TZ=UTC LC_ALL=C.UTF-8
export XDG_CONFIG_HOME="$PWD/build-fuzz/fuzz-home/config" XDG_RUNTIME_DIR="$PWD/build-fuzz/fuzz-home/run"
export PLAT_LINK_DIR="$PWD/build-fuzz/fuzz-home/link"
# The fuzzers end without their exit handlers, which would remove their temporary folders.
export TMPDIR="$PWD/build-fuzz/fuzz-home/tmp"
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -n "$keep" ]; then
  seeds="$(seeds_of "$keep")"
  exe="$(awk -v t="$keep" '$1 == t {print $2}' "$list")"
  if [ -z "$seeds" ] || [ ! -d "$seeds" ] || [ -z "$exe" ]; then
    echo "fuzz: $keep has no kept inputs" >&2
    exit 1
  fi
  if ! tells_outcome "$keep"; then
    echo "fuzz: $keep does not tell what its reader does with an input" >&2
    exit 1
  fi
  rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
  told="$PWD/build-fuzz/outcome"
  rm -f "$told"
  if ! VORN_FUZZ_OUTCOME="$told" "$exe" "$keep_input" >"build-fuzz/$keep.keep.log" 2>&1; then
    echo "fuzz: $keep fails on the input (a finding still open), see build-fuzz/$keep.keep.log" >&2
    exit 1
  fi
  outcome="$(cat "$told" 2>/dev/null || true)"
  case "$outcome" in
    loads|refused|ends) ;;
    *) echo "fuzz: $keep told no outcome" >&2; exit 1 ;;
  esac
  name="$seeds/$outcome-$keep_what"
  if [ -e "$name" ]; then
    echo "fuzz: $name is kept already" >&2
    exit 1
  fi
  cp "$keep_input" "$name"
  rm -rf "$TMPDIR"
  echo "fuzz: kept as $name"
  exit 0
fi
status=0
for t in $targets; do
  corpus="build-fuzz/corpus/$t"
  mkdir -p "$corpus"
  seeds="$(seeds_of "$t")"
  exe="$(awk -v t="$t" '$1 == t {print $2}' "$list")"
  if [ -z "$seeds" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: $t has no kept inputs (${seeds:-no folder named})" >&2
    status=1
    continue
  fi
  rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
  echo "fuzz: $t for ${seconds}s (seeds $seeds)"
  if ! nice -n 10 "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -artifact_prefix="$PWD/build-fuzz/findings/$t-" -print_final_stats=1 "$PWD/$corpus" "$PWD/$seeds" \
      >"build-fuzz/$t.log" 2>&1; then
    echo "fuzz: $t FAILED, see build-fuzz/$t.log" >&2
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/$t.log" | sed "s/^/  /" || true
done
rm -rf "$TMPDIR"
exit $status
