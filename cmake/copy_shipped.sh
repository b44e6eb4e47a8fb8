#!/bin/sh
# Copies the shipped data into a folder of a test's own: the files the
# shipped folder's SHIPPED.LST names and nothing else, so what a student or
# a tool left in <build>/data never reaches a test.
# Usage: copy_shipped.sh SHIPPED_DIR TARGET_DIR
from="$1" to="$2"
[ -f "$from/SHIPPED.LST" ] || { echo "copy_shipped: no $from/SHIPPED.LST" >&2; exit 1; }
mkdir -p "$to" || exit 1
while IFS= read -r name; do
  [ -n "$name" ] || continue
  case "$name" in */*) mkdir -p "$to/${name%/*}" || exit 1 ;; esac
  cp "$from/$name" "$to/$name" || exit 1
done <"$from/SHIPPED.LST"
