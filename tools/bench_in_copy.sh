#!/bin/sh
# Runs vorn_bench over a copy of the shipped data (the files its SHIPPED.LST
# names): a test works in a folder of its own. Usage: bench_in_copy.sh DATA_DIR BENCH ARGS...
# (the scenario is SAMPLE.VNB unless VORN_SCENARIO names another of the folder).
data="$1" bench="$2"
shift 2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
sh "$(dirname "$0")/../cmake/copy_shipped.sh" "$data" "$dir" || exit 1
"$bench" --scenario "$dir/${VORN_SCENARIO:-SAMPLE.VNB}" "$@"
