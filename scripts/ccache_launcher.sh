#!/bin/sh
# Compiler launcher (CMakeLists.txt): runs the compile through ccache.
#
# A precompiled header is made afresh: ccache would count the old header
# beside it as used by its own making, so that the new one's cache key
# followed the old one's bytes, and a clone in another folder, which has
# none, would miss it and then every source that uses it.
#
# Beside each precompiled header goes its checksum ("<header>.sum", read by
# ccache with CCACHE_PCH_EXTSUM): otherwise every compile that uses the
# header, hit or miss, reads and hashes the whole header again (85-135 MB,
# over a second of a loaded core, far more than a hit itself costs).
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
case "$out" in
  *.gch | *.pch) ;;
  *) exec "$@" ;;
esac
rm -f "$out" "$out.sum"
"$@" || exit
# Without the sum ccache hashes the header itself: slower, still right.
"$1" --checksum-file "$out" >"$out.sum.tmp" 2>/dev/null && mv "$out.sum.tmp" "$out.sum" || rm -f "$out.sum.tmp"
exit 0
