#!/usr/bin/env bash
# Builds everything and runs every test headless but the worst-case years of a few minutes (label
# `years`), which `scripts/test.sh years` runs on their own. Usage: scripts/test.sh [asan|narrow|years] [years]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset="${1:-default}"
# `years` is a selection of tests, not a build: the default build, only the label `years`;
# after a build's name (`narrow years`), that build's.
labels=(-LE years)
if [ "$preset" = years ]; then
  preset=default
  labels=(-L years)
elif [ "${2:-}" = years ]; then
  labels=(-L years)
fi
# The narrowing build is clang's (Debian 12: clang-14), installed when missing.
if [ "$preset" = narrow ] && ! command -v clang++ >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-14
  $sudo update-alternatives --install /usr/bin/clang++ clang++ /usr/bin/clang++-14 100
  $sudo update-alternatives --install /usr/bin/clang clang /usr/bin/clang-14 100
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "build$([ "$preset" = default ] || echo "-$preset")"
ctest --output-on-failure -j "$(nproc)" --timeout 600 "${labels[@]}"
