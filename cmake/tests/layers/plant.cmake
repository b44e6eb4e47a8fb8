# Plants the breach tree in a folder of the test's own, configures and
# builds it with Ninja in its build/, and runs the layer check over both. Its
# sources name the toolkit's headers as @QT@Widget, @qt@widget.h and the
# like: written out in the repository, they would be toolkit includes
# outside the platform layer, which the house allows nowhere else.
# Usage: cmake -DPLANTED=<tree> -DCHECK=<check_layers.cmake> -DLISTS=<layer_lists.cmake>
#   [-DCXX=<compiler>] [-DNINJA=<ninja>] [-DPREFIX=<prefix path>] -P plant.cmake
# (run from the test's private home, whose TMPDIR it writes in).
set(QT Q)
set(qt q)
set(base "$ENV{TMPDIR}")
if(base STREQUAL "")
  set(base "/tmp")
endif()
string(RANDOM LENGTH 8 tag)
set(root "${base}/vorn-planted-${tag}")
# The build sits inside the tree, as the project's own build/ does, so the
# compiler records the tree's files relative to it.
set(build "${root}/build")
file(GLOB_RECURSE files RELATIVE "${PLANTED}" "${PLANTED}/*")
foreach(f IN LISTS files)
  configure_file("${PLANTED}/${f}" "${root}/${f}" @ONLY)
endforeach()
set(options -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DLAYER_LISTS=${LISTS}")
if(CXX)
  list(APPEND options "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
if(NINJA)
  list(APPEND options "-DCMAKE_MAKE_PROGRAM=${NINJA}")
endif()
if(PREFIX)
  list(APPEND options "-DCMAKE_PREFIX_PATH=${PREFIX}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${root}" -B "${build}" ${options}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the planted tree did not configure:\n${out}")
endif()
# Every breach compiles: the compiler lets each one through.
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the planted tree did not build:\n${out}")
endif()
set(ROOT "${root}")
set(BUILD "${build}")
set(TABLE "${root}/layers.txt")
set(EXPECT_FILE "${root}/expected.txt")
include("${CHECK}")
file(REMOVE_RECURSE "${root}")
