#!/bin/sh
# Runs a command that must fail in one known way: it ends with exactly the
# given status (so a crash, an abort or a kill by a signal does not count),
# a line of what it wrote matches the pattern (an extended regular
# expression), and, with --quiet, it writes nothing to its standard output
# (so the pattern is in its error output).
# Usage: expect_failure.sh STATUS PATTERN [--quiet] -- COMMAND ARGS...
expected="$1"
pattern="$2"
shift 2
quiet=0
if [ "$1" = "--quiet" ]; then
  quiet=1
  shift
fi
if [ "$1" != "--" ]; then
  echo "usage: expect_failure.sh STATUS PATTERN [--quiet] -- COMMAND ARGS..." >&2
  exit 2
fi
shift
out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
bad=0
if [ "$status" -ne "$expected" ]; then
  echo "expect_failure: ended with status $status, not $expected" >&2
  bad=1
fi
if ! cat "$out" "$err" | grep -qE "$pattern"; then
  echo "expect_failure: no line of its output matches: $pattern" >&2
  bad=1
fi
if [ "$quiet" -eq 1 ] && [ -s "$out" ]; then
  echo "expect_failure: wrote to its standard output" >&2
  bad=1
fi
exit $bad
