#!/bin/sh
# link_outside_subset.sh <web build folder> <function>
# Links gl_subset_link in the web build with a call to <function> added:
# the link must fail on that function as an undefined symbol. With
# <function> "none", the plain gl_subset_link must link, which shows that
# the failures come from the call alone.
build=$1
call=$2
if [ ! -f "$build/build.ninja" ]; then
  echo "no web build in $build (cmake --preset web && cmake --build --preset web)"
  exit 77
fi
if [ "$call" = none ]; then
  exec cmake --build "$build" --target gl_subset_link
fi
output=$(cmake --build "$build" --target "gl_outside_$call" 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "$call linked, though it is outside the subset"
  exit 1
fi
if ! printf '%s\n' "$output" | grep -q "undefined symbol: $call\b"; then
  printf '%s\n' "$output"
  echo "the link failed, but not on $call"
  exit 1
fi
echo "$call: undefined symbol, the link fails"
