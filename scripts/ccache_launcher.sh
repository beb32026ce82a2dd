#!/bin/sh
# Compiler launcher (CMakeLists.txt): runs the compile through ccache. A
# precompiled header is made afresh: ccache would count the old header beside
# it as used by its own making, so that the new one's cache key followed the
# old one's bytes, and a clone in another folder, which has none, would miss
# it and then every source that uses it.
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
case "$out" in
  *.gch) rm -f "$out" ;;
esac
exec "$@"
