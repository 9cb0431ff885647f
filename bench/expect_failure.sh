#!/bin/sh
# Runs a bench that must fail: it has to print FAILED and exit non-zero.
out=$("$@")
status=$?
printf '%s\n' "$out"
[ "$status" -ne 0 ] && printf '%s\n' "$out" | grep -q FAILED
