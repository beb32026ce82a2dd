#!/bin/sh
# Prints what each failed test wrote (its last lines), read from a log of
# `ctest --output-on-failure`, so that a run kept only as its printed output
# still says why a test failed.
set -eu
log="$1"
[ -f "$log" ] || exit 0
awk -v keep="${QV_FAILED_LINES:-60}" '
  function flush() {
    if (name != "") {
      print "---- output of " name " (last " (n < keep ? n : keep) " of " n " lines)";
      for (i = (n > keep ? n - keep + 1 : 1); i <= n; ++i) print buf[i];
    }
    name = ""; n = 0;
  }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ {
    flush();
    if ($0 ~ /\*\*\*(Failed|Timeout|Exception)|Failed|Timeout/ && $0 !~ /Passed|Skipped/) { name = $0; sub(/^ */, "", name); sub(/ \.\.\.+/, " ", name); }
    next;
  }
  /^ *Start +[0-9]+:/ { flush(); next; }
  /^[0-9]+% tests passed/ { flush(); exit; }
  # Lines of the codec library tell nothing of why a test failed.
  name != "" && $0 !~ /^\[lib[a-z0-9]+ @/ { buf[++n] = $0; }
  END { flush(); }
' "$log"
