# Helpers that keep every folder's CMakeLists short.
include(QvGTestSuites)

set(QV_FUZZ_REPLAY_MAIN ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)

# The TSan and fuzz builds exist for a subset (tests labelled "tsan", fuzz
# targets): there, libraries are built only when something needs them.
if(QV_SANITIZE STREQUAL "thread" OR QV_FUZZ)
  set(QV_PARTIAL_BUILD ON)
else()
  set(QV_PARTIAL_BUILD OFF)
endif()

# Qt targets (option QT) get moc, uic and rcc; the SDKs never do.
function(qv_enable_qt target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
endfunction()

# A static library; in the partial builds only built when something needs it.
function(qv_static_library name)
  if(QV_PARTIAL_BUILD)
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${ARGN})
  else()
    add_library(${name} STATIC ${ARGN})
  endif()
endfunction()

# qv_add_library(<name> [QT] [SOURCES ...] [PUBLIC ...] [PRIVATE ...])
# One static library per source folder. Without SOURCES it takes every .c/.cpp
# of the folder (not of its subfolders, which are libraries of their own).
# Headers are included by their path below src/ ("sdk/base/SysEvent.h").
function(qv_add_library name)
  cmake_parse_arguments(A "QT" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  qv_static_library(${name} ${A_SOURCES})
  if(A_QT)
    qv_enable_qt(${name})
    qv_qt_precompile(${name})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} Threads::Threads PRIVATE ${A_PRIVATE} qv_warnings)
endfunction()

# qv_add_test_library(<name> [SOURCES ...] [PUBLIC ...] [PRIVATE ...])
# A static library of test helpers: one per test folder whose helpers several
# test programs share, so that no helper source is compiled into several
# programs. Without SOURCES it takes every .cpp of the folder that is not a
# test (*_test.cpp, *_mediatest.cpp) or a fuzzer (fuzz_*.cpp, *_fuzz*.cpp).
# Headers are included by their path below tests/ or src/.
function(qv_add_test_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER A_SOURCES EXCLUDE REGEX "(_test|_mediatest)\\.cpp$|/fuzz_[^/]*$|_fuzz[^/]*$")
  endif()
  qv_static_library(${name} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  # Helper libraries build on the shared test support themselves.
  if(NOT name STREQUAL "qv_test_support")
    list(APPEND A_PUBLIC qv_test_support)
  endif()
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} Threads::Threads PRIVATE ${A_PRIVATE} qv_warnings)
endfunction()

# One precompiled header of GoogleTest and GoogleMock, the costliest headers
# of every test source, built once and reused by every test program.
function(qv_gtest_pch_target)
  if(TARGET qv_gtest_pch)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/qv_gtest_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Builds the precompiled GoogleTest header the test programs reuse.\n")
  endif()
  add_library(qv_gtest_pch OBJECT EXCLUDE_FROM_ALL ${source})
  # Compiled as the test programs are (position-independent executables), so
  # that the header stays valid for them.
  set_target_properties(qv_gtest_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(qv_gtest_pch PRIVATE -fPIE)
  target_link_libraries(qv_gtest_pch PRIVATE GTest::gtest GTest::gmock qv_warnings)
  target_precompile_headers(qv_gtest_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# qv_add_gtest(<name> [SOURCES ...] [LIBS ...] [LABELS ...] [TIMEOUT s] [LOCK r] [MEDIA] [QT] [PER_TEST])
# One test program; without SOURCES it takes every *_test.cpp of the folder.
# Each suite becomes a CTest case (QvGTestSuites.cmake), labelled LABELS or "unit".
# MEDIA: the tests read the generated media fixtures (tests/fixtures finds
# them), so CTest runs the fixture generator first.
# LOCK: a resource the tests hold while they run, so that CTest runs no two
# holders at once (x_screen: the tests map windows on the one X server, where
# one test's window would hide or expose another's).
# QT: a Qt test program: moc for its sources, and a main that runs the tests
# inside a QCoreApplication on the offscreen platform (tests/support/qt).
# WIDGETS: as QT, inside a QApplication (tests of widgets).
# PER_TEST: each test runs in a process of its own, for programs whose tests
# need the application's process-wide state (settings, language) fresh.
function(qv_add_gtest name)
  cmake_parse_arguments(A "MEDIA;QT;WIDGETS;PER_TEST" "TIMEOUT;LABELS;LOCK" "SOURCES;LIBS;ENV" ${ARGN})
  if(A_WIDGETS)
    set(A_QT ON)
  endif()
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 60)
  endif()
  # In the partial builds only "tsan" tests are built and registered (the
  # target still exists so that folder CMakeLists can add properties to it).
  set(skip OFF)
  if(QV_FUZZ OR (QV_PARTIAL_BUILD AND NOT A_LABELS STREQUAL "tsan"))
    set(skip ON)
  endif()
  if(skip)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  if(A_QT)
    qv_enable_qt(${name})
    if(A_WIDGETS)
      set(test_main qv_qt_widgets_test_main)
    else()
      set(test_main qv_qt_test_main)
    endif()
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${A_LIBS} qv_test_support GTest::gtest GTest::gmock ${test_main}
                                        Threads::Threads qv_warnings)
  # Qt programs compile with Qt's own code-model flags: they share a header
  # built with those.
  if(NOT A_QT)
    qv_gtest_pch_target()
    target_precompile_headers(${name} REUSE_FROM qv_gtest_pch)
  else()
    qv_qt_gtest_pch_target()
    target_precompile_headers(${name} REUSE_FROM qv_qt_gtest_pch)
  endif()
  # C sources (the C checks of public headers) get no C++ header.
  foreach(source ${A_SOURCES})
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  # The CTest cases carry one label: the given one, or "unit".
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  set(props "LABELS [==[${A_LABELS}]==]")
  if(A_ENV)
    string(APPEND props " ENVIRONMENT [==[${A_ENV}]==]")
  endif()
  if(A_MEDIA)
    string(APPEND props " FIXTURES_REQUIRED media")
  endif()
  if(A_LOCK)
    string(APPEND props " RESOURCE_LOCK [==[${A_LOCK}]==]")
  endif()
  if(NOT skip)
    if(A_PER_TEST)
      qv_discover_gtest_suites(${name} ${A_TIMEOUT} "${props}" PER_TEST)
    else()
      qv_discover_gtest_suites(${name} ${A_TIMEOUT} "${props}")
    endif()
  endif()
endfunction()

# qv_add_fuzzer(<name> SOURCES ... LIBS ... [CORPUS dir])
# With QV_FUZZ: a libFuzzer program. Without it: the same entry point behind a
# small driver that replays the corpus, registered as a test, so every build
# proves the corpus still parses without a crash.
function(qv_add_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_CORPUS)
    set(A_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  if(QV_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(QV_PARTIAL_BUILD)
    # The TSan build has no use for corpus replays.
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES} ${QV_FUZZ_REPLAY_MAIN})
  else()
    add_executable(${name} ${A_SOURCES} ${QV_FUZZ_REPLAY_MAIN})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${A_LIBS} qv_warnings)
  set_property(GLOBAL APPEND PROPERTY QV_FUZZERS "${name}|${A_CORPUS}")
  if(NOT QV_PARTIAL_BUILD)
    add_test(NAME fuzz_replay.${name} COMMAND ${name} ${A_CORPUS})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS "unit;fuzz_replay" TIMEOUT 120)
  endif()
endfunction()

# Writes fuzzers.txt (name|corpus per line) so scripts/fuzz.sh knows what to run.
function(qv_write_fuzzer_list)
  get_property(list GLOBAL PROPERTY QV_FUZZERS)
  string(REPLACE ";" "\n" text "${list}")
  file(WRITE ${PROJECT_BINARY_DIR}/fuzzers.txt "${text}\n")
endfunction()

# qv_add_benchmark(<name> SOURCES ... LIBS ...)
function(qv_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark qv_warnings)
endfunction()

# Adds each listed folder that already has a CMakeLists.txt, so a folder can be
# listed before its first source exists.
function(qv_add_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# qv_path_definitions(<target> NAME="value" ...)
# Defines each macro only for those sources of the target that use it, by
# itself or through a header of its folder that it includes. For paths of
# the checkout or the build: they differ between clones, and ccache shares an
# object between clones only when its command line is the same. Macros of
# generator expressions ($<TARGET_FILE:...>) work too.
function(qv_path_definitions target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(definition ${ARGN})
    string(REGEX REPLACE "=.*$" "" macro "${definition}")
    set(used OFF)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE "${source}")
        set(source ${dir}/${source})
      endif()
      if(NOT EXISTS ${source})
        continue()
      endif()
      file(STRINGS ${source} uses REGEX "${macro}")
      if(NOT uses)
        get_filename_component(folder ${source} DIRECTORY)
        file(STRINGS ${source} includes REGEX "^#include \"[^\"/]+\"")
        foreach(line ${includes})
          string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" header "${line}")
          if(EXISTS ${folder}/${header})
            file(STRINGS ${folder}/${header} uses REGEX "${macro}")
            if(uses)
              break()
            endif()
          endif()
        endforeach()
      endif()
      if(uses)
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
        set(used ON)
      endif()
    endforeach()
    if(NOT used)
      message(FATAL_ERROR "qv_path_definitions: no source of ${target} uses ${macro}")
    endif()
  endforeach()
endfunction()

# The Qt headers that most sources of the Qt side include, precompiled: once
# per Qt library, and once with GoogleTest's for all Qt test programs.
set(QV_QT_PCH_HEADERS <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QMap>
    <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QThread> <QtCore/QMutex> <QtCore/QCoreApplication>)

function(qv_qt_precompile target)
  foreach(header ${QV_QT_PCH_HEADERS})
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
endfunction()

function(qv_qt_gtest_pch_target)
  if(TARGET qv_qt_gtest_pch)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/qv_qt_gtest_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Builds the precompiled GoogleTest and Qt header the Qt test programs reuse.\n")
  endif()
  add_library(qv_qt_gtest_pch OBJECT EXCLUDE_FROM_ALL ${source})
  # Compiled as the test programs are: position-independent executables,
  # with Qt's -fPIC after it.
  set_target_properties(qv_qt_gtest_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(qv_qt_gtest_pch PRIVATE -fPIE)
  target_link_libraries(qv_qt_gtest_pch PRIVATE GTest::gtest GTest::gmock Qt5::Core qv_warnings)
  target_precompile_headers(qv_qt_gtest_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${QV_QT_PCH_HEADERS})
endfunction()
