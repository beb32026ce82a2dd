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
#
# Clang's header (.pch) names the files it was made from by their absolute
# paths, and refuses to load where they are missing: one made in another
# clone, from the cache, would fail here once that clone is gone. So clang
# makes it itself, in every build, and its checksum is taken from what it
# was made of (the command and every file it read, with this checkout's and
# this build's folders left out of paths and texts) rather than from its
# bytes, which name this clone: the sources that use it still share the
# cache between clones.
out=""
dep=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  [ "$prev" = "-MF" ] && dep=$arg
  prev=$arg
done
case "$out" in
  *.gch) ;;
  *.pch)
    shift
    rm -f "$out" "$out.sum"
    "$@" || exit
    build=$(pwd)
    base=${CCACHE_BASEDIR:-$build}
    # The placeholders in the order that keeps a build folder inside the
    # checkout from being named by the checkout's path.
    unplace() { sed -e "s|$build|<build>|g" -e "s|$base|<checkout>|g"; }
    [ -f "$dep" ] || exit 0
    {
      printf '%s\n' "$@"
      # The depfile ("<out>: <file> <file> \" lines) in the order the
      # compiler read the files; each file's text after its name.
      sed -e 's/^[^:]*://' -e 's/\\$//' "$dep" | tr ' ' '\n' | grep -v '^$' | xargs -r sed -s 1F
    } | unplace | sha256sum >"$out.sum.tmp" && mv "$out.sum.tmp" "$out.sum" || rm -f "$out.sum.tmp"
    exit 0
    ;;
  *) exec "$@" ;;
esac
rm -f "$out" "$out.sum"
"$@" || exit
# Without the sum ccache hashes the header itself: slower, still right.
"$1" --checksum-file "$out" >"$out.sum.tmp" 2>/dev/null && mv "$out.sum.tmp" "$out.sum" || rm -f "$out.sum.tmp"
exit 0
