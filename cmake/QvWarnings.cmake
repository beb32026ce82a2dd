# Warnings for our own targets only (third-party headers come in as SYSTEM).
add_library(qv_warnings INTERFACE)
target_compile_options(qv_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  # A delete through a pointer to a declared-only class frees the memory
  # without running the destructor (a widget left in its parent's children).
  $<$<COMPILE_LANGUAGE:CXX>:-Werror=delete-incomplete>)
