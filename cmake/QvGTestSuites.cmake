# One CTest case per GoogleTest suite of a test program, found when CTest
# runs (the program lists its tests), not one per test: each case is a
# process, and a Qt test program spends about 0.3 s loading its libraries
# before its first test, more than most of its tests take. A suite's tests
# share one process, as when the program is run by hand.
#
# A suite of one test keeps the test's own name ("Suite.Test"), a suite of
# several is named "Suite.*", the filter that runs it. A suite's time-out is
# the per-test time-out times its number of tests. A test that skips itself
# shows as skipped only when it is alone in its suite; in a larger suite it
# passes and its output says "[  SKIPPED ]".

set(QV_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# qv_discover_gtest_suites(<target> <per-test time-out> <properties code> [PER_TEST])
# <properties code>: the rest of a set_tests_properties() call, as CMake code
# ("LABELS [==[unit]==] ..."). PER_TEST: one case per test instead, for a
# program whose tests each need the process's state fresh.
function(qv_discover_gtest_suites target timeout properties)
  set(per_test OFF)
  if("PER_TEST" IN_LIST ARGN)
    set(per_test ON)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(include_file "${base}_suites_include.cmake")
  set(tests_file "${base}_suites.cmake")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${QV_GTEST_SUITES_SCRIPT}\")\n"
    "    set(qv_suite_properties [===[${properties}]===])\n"
    "    qv_write_gtest_suites(\"$<TARGET_FILE:${target}>\" \"${CMAKE_CURRENT_BINARY_DIR}\" ${timeout}\n"
    "                          \"${tests_file}\" \"\${qv_suite_properties}\" ${per_test})\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Runs when CTest reads the folder: lists the program's tests and writes one
# add_test() per suite.
function(qv_write_gtest_suites program workdir timeout tests_file properties per_test)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  WORKING_DIRECTORY "${workdir}" TIMEOUT 60
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE "\n" "\n    " listing "${listing}${errors}")
    message(FATAL_ERROR "${program} could not list its tests (${result}):\n    ${listing}")
  endif()
  # Lines: "Suite." (or "Prefix/Suite.  # TypeParam = ..."), then "  Test"
  # (or "  Test/0  # GetParam() = ...") for each of its tests.
  # Comments ("  # GetParam() = ...") may hold anything, brackets and
  # semicolons among it.
  string(REGEX REPLACE "  # [^\n]*" "" listing "${listing}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(tests_${suite} "")
      endif()
    elseif(NOT suite STREQUAL "" AND line MATCHES "^  ([^ ]+)")
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_")
        list(APPEND tests_${suite} "${test}")
      endif()
    endif()
  endforeach()
  if(per_test)
    set(cases "")
    foreach(suite IN LISTS suites)
      foreach(test IN LISTS tests_${suite})
        list(APPEND cases "${suite}.${test}")
        set(tests_${suite}.${test} "${test}")
      endforeach()
    endforeach()
    set(suites ${cases})
  endif()
  set(script "")
  foreach(suite IN LISTS suites)
    list(LENGTH tests_${suite} count)
    if(count EQUAL 0)
      continue()
    elseif(per_test)
      set(name "${suite}")
      set(skip "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    elseif(count EQUAL 1)
      set(name "${suite}.${tests_${suite}}")
      set(skip "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    else()
      set(name "${suite}.*")
      set(skip "")
    endif()
    math(EXPR suite_timeout "${timeout} * ${count}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${name}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] "
      "TIMEOUT ${suite_timeout} ${skip} ${properties})\n")
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
