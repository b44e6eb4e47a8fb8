# Build helpers shared by every folder.

include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)

# Our own code builds with warnings as errors; third-party and generated
# code (moc, resources) does not go through this.
# GCC 12 reports buffer overflows inside the standard library's inlined
# vector and string code at -O2 that cannot happen; those stay warnings
# (the sanitizer build checks the real thing at run time).
# The window classes each have a Create of their own that hides CWnd's on
# purpose, as the framework they follow does; clang's -Wall warns about that
# (-Woverloaded-virtual), GCC's does not.
function(vorn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=stringop-overflow -Wno-error=array-bounds -Wno-error=restrict -Wno-error=stringop-overread>
    $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>)
endfunction()

# vorn_fuzz_program(<target>): a libFuzzer program. The fuzz build
# (VORN_FUZZ) compiles everything instrumented; this links the fuzzer's
# driver, which only these programs take. Every such program is listed, with
# its file, in <build>/fuzz_targets.txt, which scripts/fuzz.sh runs through.
function(vorn_fuzz_program target)
  vorn_warnings(${target})
  # fuzz_outcome.h: what the entry did with one input, for scripts/fuzz.sh keep.
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/testing)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY VORN_FUZZ_TARGETS ${target})
endfunction()

function(vorn_write_fuzz_targets)
  get_property(targets GLOBAL PROPERTY VORN_FUZZ_TARGETS)
  list(SORT targets)
  set(lines "")
  foreach(t ${targets})
    string(APPEND lines "${t} $<TARGET_FILE:${t}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets.txt CONTENT "${lines}")
endfunction()
if(VORN_FUZZ)
  # Once every folder has added its programs.
  cmake_language(DEFER CALL vorn_write_fuzz_targets)
endif()

# The sanitizer build reports leaks: a test that leaks fails. What the system's
# libraries keep for the process's life is listed in cmake/lsan.supp.
if(VORN_SANITIZE)
  set(VORN_DETECT_LEAKS 1)
else()
  set(VORN_DETECT_LEAKS 0)
endif()
# A test case's time limit. The sanitizer build is a Debug build with every access checked,
# about three times slower: its cases get three times as long.
if(VORN_SANITIZE)
  set(VORN_CASE_TIMEOUT 900)
else()
  set(VORN_CASE_TIMEOUT 300)
endif()

# The environment every test runs in: headless Qt, a fixed desktop, UTC; and
# the launcher that gives each test process private profile, runtime, link
# and temporary folders outside the build tree, so no test reads the
# developer's settings or another test's files.
set(VORN_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "PLAT_DESKTOP=1024x768"
  "TZ=UTC"
  "LC_ALL=C.UTF-8"
  "ASAN_OPTIONS=detect_leaks=${VORN_DETECT_LEAKS}:abort_on_error=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
# Each build tree keeps its tests' pictures in a folder of its own, so two
# builds tested at once on one machine never write each other's pictures.
get_filename_component(vorn_build_name "${CMAKE_BINARY_DIR}" NAME)
string(MD5 vorn_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${vorn_build_hash}" 0 8 vorn_build_hash)
set(VORN_TEST_BUILD "${vorn_build_name}-${vorn_build_hash}")
message(STATUS "Test pictures: \$VORN_TEST_OUTPUT, else vorn-test-output/${VORN_TEST_BUILD} in the temporary folder")
set(VORN_TEST_HOME env VORN_TEST_BUILD=${VORN_TEST_BUILD} sh ${CMAKE_SOURCE_DIR}/cmake/test_home.sh)

# vorn_session_program(<exe>): a test program that drives sessions and
# writes scenario files as the core's own tests do, with the core's test
# driver, and the bundled scenarios built before it runs. Nothing when the
# program does not exist.
function(vorn_session_program exe)
  if(TARGET ${exe})
    target_sources(${exe} PRIVATE
      ${CMAKE_SOURCE_DIR}/app/tests/support/driver.cpp
      ${CMAKE_SOURCE_DIR}/app/tests/support/scenario.cpp)
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/app/tests)
    if(EXISTS ${CMAKE_SOURCE_DIR}/scenarios/CMakeLists.txt)
      add_dependencies(${exe} scenario_data)
    endif()
  endif()
endfunction()

# vorn_test_folder(<label> [PREFIX <prefix>] LIBS <libs...> [INCLUDES <folders...>])
# Called from <folder>/tests/CMakeLists.txt. Every *.cpp directly in tests/
# makes one executable <label>_tests; every sub-folder of tests/ that holds
# *_test.cpp files makes one executable <label>_<sub>_tests, so several
# people can add tests to one folder without touching this file. Files in
# tests/support/ are linked into every executable of the folder. A folder of
# tests grouped one level deeper (vorn/tests/<department>/) names its
# executables <prefix>_<sub>_tests and keeps its top folder's label.
# INCLUDES puts further folders on every executable's include path (a
# department's private src/, whose session host the tests drive).
function(vorn_test_folder label)
  cmake_parse_arguments(ARG "" "PREFIX" "LIBS;INCLUDES" ${ARGN})
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ${label})
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  file(GLOB top CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(groups "")
  # Each group is "<exe>|<file>|<file>..." so that one list item holds a
  # whole group.
  if(top)
    list(JOIN top "|" joined)
    list(APPEND groups "${ARG_PREFIX}_tests|${joined}")
  endif()
  file(GLOB subs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(sub ${subs})
    if(IS_DIRECTORY ${sub})
      get_filename_component(name ${sub} NAME)
      if(NOT name STREQUAL "support" AND NOT name STREQUAL "data" AND NOT name STREQUAL "fuzz")
        file(GLOB files CONFIGURE_DEPENDS ${sub}/*_test.cpp)
        if(files)
          list(JOIN files "|" joined)
          list(APPEND groups "${ARG_PREFIX}_${name}_tests|${joined}")
        endif()
      endif()
    endif()
  endforeach()
  foreach(group ${groups})
    string(REPLACE "|" ";" parts "${group}")
    list(POP_FRONT parts exe)
    add_executable(${exe} ${parts} ${support})
    vorn_warnings(${exe})
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/cmake/testing
      ${ARG_INCLUDES})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE
      VORN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
      VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VORN_BINARY_DIR="${CMAKE_BINARY_DIR}"
      VORN_CMAKE_COMMAND="${CMAKE_COMMAND}"
      VORN_CMAKE_GENERATOR="${CMAKE_GENERATOR}"
      VORN_CMAKE_MAKE_PROGRAM="${CMAKE_MAKE_PROGRAM}")
    # gtest_discover_tests splits a list-valued ENVIRONMENT, so the test
    # environment comes from env(1) as the launcher, for discovery and runs.
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${VORN_TEST_ENV};${VORN_TEST_HOME}")
    set_property(GLOBAL APPEND PROPERTY VORN_TEST_PROGRAMS ${exe})
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${label} TIMEOUT ${VORN_CASE_TIMEOUT})
    vorn_add_shuffled_run(${exe} ${label})
  endforeach()
endfunction()

# vorn_kept_inputs(<test source> <folder>...): the source makes one case of
# each file in the folders (cmake/testing/kept_inputs.h). CTest lists the
# cases a program had when it was built, so the folders' listing is part of
# the source's compile line: a kept input added, renamed or removed builds
# the program again and its cases are listed anew. Called from the folder
# that made the program.
function(vorn_kept_inputs source)
  set(files "")
  foreach(folder ${ARGN})
    file(GLOB here CONFIGURE_DEPENDS ${folder}/*)
    list(SORT here)
    list(APPEND files ${here})
  endforeach()
  string(MD5 listing "${files}")
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS VORN_KEPT_INPUTS=${listing})
endfunction()

# vorn_add_shuffled_run(<test program> <label>): the whole program once more,
# its cases in a random order in one process (gtest prints the seed; rerun
# with --gtest_shuffle --gtest_random_seed=<seed>): no case may depend on
# another case's leftovers or on running alone.
function(vorn_add_shuffled_run exe label)
  add_test(NAME ${exe}.shuffled
    COMMAND /usr/bin/env ${VORN_TEST_ENV} ${VORN_TEST_HOME} $<TARGET_FILE:${exe}> --gtest_shuffle)
  set_tests_properties(${exe}.shuffled PROPERTIES LABELS ${label} TIMEOUT 900 ENVIRONMENT VORN_TEST_OUTPUT_PRIVATE=1)
endfunction()

# vorn_add_test_program(<name> <label> COMMAND ...): a plain CTest case that
# is not a GoogleTest executable (symbol checks, tool round trips).
function(vorn_add_test_command name label)
  add_test(NAME ${name} COMMAND ${VORN_TEST_HOME} ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT "${VORN_TEST_ENV}")
endfunction()

# Every test program depends on the bundled data the tests read (the composed
# scenarios, the help pages, the tutorial files), once every folder has made
# its targets.
function(vorn_test_data_dependencies)
  get_property(programs GLOBAL PROPERTY VORN_TEST_PROGRAMS)
  foreach(data scenario_data help_data tutor_data)
    if(TARGET ${data})
      foreach(program ${programs})
        add_dependencies(${program} ${data})
      endforeach()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL vorn_test_data_dependencies)

# vorn_hand_control_ids(<header>): every "inline constexpr int NAME = value;"
# line of the header, handed to the build as one NAME=value item of the
# global property VORN_CONTROL_IDS, so the tutorial data takes the ids from
# the folder that owns them and reads no other folder's files itself. The
# header's edits configure again.
function(vorn_hand_control_ids header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} id_lines REGEX "^inline constexpr int [A-Za-z_][A-Za-z0-9_]* = -?[0-9]+;")
  foreach(line ${id_lines})
    string(REGEX REPLACE "^inline constexpr int ([A-Za-z_][A-Za-z0-9_]*) = (-?[0-9]+);.*" "\\1=\\2" pair "${line}")
    set_property(GLOBAL APPEND PROPERTY VORN_CONTROL_IDS "${pair}")
  endforeach()
endfunction()
