#!/bin/sh
# The simulator maps no printing library at its start: the layer loads its
# printing module at the first printer DC, and only that module links Qt's
# printing library. The module's own list must name it, so a renamed library
# cannot pass the check unseen.
# Usage: start_libraries.sh PROGRAM PRINT_MODULE
prog=$1
module=$2
at_start=$(ldd "$prog") || { echo "cannot list the libraries of $prog"; exit 1; }
printing=$(ldd "$module") || { echo "cannot list the libraries of $module"; exit 1; }
pattern='libQt6PrintSupport\.so'
if ! printf '%s\n' "$printing" | grep -q "$pattern"; then
  echo "the printing module $module does not link Qt's printing library"
  exit 1
fi
if printf '%s\n' "$at_start" | grep -q "$pattern"; then
  echo "$prog maps Qt's printing library at its start:"
  printf '%s\n' "$at_start" | grep "$pattern"
  exit 1
fi
echo "$prog maps no printing library at its start"
