# The fastest linker at hand for the build's two hundred programs: lld,
# then mold, then gold. On one core lld linked eight of the test programs in
# 60% of gold's processor time and mold in 65% (gold in a third of the
# default linker's). QV_LINKER names one instead
# ("default": the compiler's own). Clang takes no gold, whose handling of
# the sanitizer runtime it warns about in the fuzz build.
include(CheckLinkerFlag)
set(QV_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: the fastest found of lld, mold, gold; default: the compiler's)")
set(qv_linkers lld mold)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND qv_linkers gold)
endif()
if(QV_LINKER)
  set(qv_linkers ${QV_LINKER})
endif()
set(QV_LINKER_USED "default")
foreach(linker ${qv_linkers})
  if(linker STREQUAL "default")
    break()
  endif()
  string(TOUPPER "${linker}" upper)
  check_linker_flag(CXX -fuse-ld=${linker} QV_HAVE_LD_${upper})
  if(QV_HAVE_LD_${upper})
    add_link_options(-fuse-ld=${linker})
    set(QV_LINKER_USED ${linker})
    break()
  endif()
endforeach()
message(STATUS "Linker: ${QV_LINKER_USED}")
