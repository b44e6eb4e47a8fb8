#!/bin/sh
# Runs one test process in folders of its own: its home (HOME), profile
# (XDG_CONFIG_HOME), user data (XDG_DATA_HOME, where the program keeps a
# user's course), cache and state folders, runtime and link folders (private, as the link wants them), its temporary
# folder (TMPDIR) and its working folder lie in a fresh folder under the
# system's temporary one, removed when the process ends, so no two tests
# share a profile file, none reads or writes the real user's folders and
# none writes into the build tree. Pictures kept for
# people to look at go to VORN_TEST_OUTPUT, by default
# vorn-test-output/VORN_TEST_BUILD (the build tree's own folder) in the
# system's temporary folder.
# Usage: test_home.sh PROGRAM ARGS...
base="${TMPDIR:-/tmp}"
export VORN_TEST_OUTPUT="${VORN_TEST_OUTPUT:-$base/vorn-test-output${VORN_TEST_BUILD:+/$VORN_TEST_BUILD}}"
home=$(mktemp -d "$base/vorn-test.XXXXXX") || exit 1
trap 'rm -rf "$home"; exit 143' TERM INT HUP
mkdir -p "$home/home" "$home/config" "$home/data" "$home/cache" "$home/state" "$home/run" "$home/link" "$home/tmp" && chmod 700 "$home/run" "$home/link" && cd "$home" || exit 1
# A run that repeats cases whose pictures their own runs keep (the shuffled
# whole program) writes them in its own folder: beside those runs it would
# write the same files at the same moment.
if [ -n "${VORN_TEST_OUTPUT_PRIVATE:-}" ]; then
  export VORN_TEST_OUTPUT="$home/output"
fi
VORN_TEST_HOME="$home" HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" PLAT_LINK_DIR="$home/link" \
  TMPDIR="$home/tmp" "$@"
status=$?
rm -rf "$home"
exit $status
