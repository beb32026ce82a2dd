# The fastest linker at hand for the build's two hundred programs: mold,
# then lld, then gold (each links a test program of the Qt side in a
# fraction of the default linker's time). QV_LINKER names one instead
# ("default": the compiler's own). Clang's fuzz build takes no gold, whose
# handling of the sanitizer runtime it warns about.
include(CheckLinkerFlag)
set(QV_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: the fastest found of mold, lld, gold; default: the compiler's)")
set(qv_linkers mold lld)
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
