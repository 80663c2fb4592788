#!/bin/sh
# cxx_library_without_libm.sh NM AR STATIC_CXX_LIBRARY SHARED_LIBM OUTPUT
# A copy of the static libstdc++ without the members that call into libm
# (the text conversions of floating-point numbers and the hash of a long
# double: three functions of libm, which would otherwise be mapped and
# relocated at every start of kade, 0.3 MiB of its memory). Nothing of kade
# or its libraries calls those members; a library that does takes them from
# the shared libstdc++. Prints the members left out.
set -eu
export LC_ALL=C
nm=$1 ar=$2 library=$3 libm=$4 output=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$nm" -D --defined-only --without-symbol-versions -j "$libm" | sort -u > "$work/libm"
# "LIBRARY:MEMBER: U SYMBOL" for every symbol a member leaves undefined.
"$nm" -u -A "$library" 2> /dev/null | awk '{ n = split($1, part, ":"); print part[n - 1], $NF }' |
  sort -k2 | join -1 2 -2 1 -o 1.1 - "$work/libm" | sort -u > "$work/dropped"
cp "$library" "$work/library.a"
if [ -s "$work/dropped" ]; then
  # shellcheck disable=SC2046
  "$ar" d "$work/library.a" $(cat "$work/dropped")
fi
mv "$work/library.a" "$output"
tr '\n' ' ' < "$work/dropped"
