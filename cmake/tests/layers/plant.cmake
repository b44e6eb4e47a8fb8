# Plants the breach tree in a folder of the test's own and runs the layer
# check over it. Its sources name the toolkit's headers as @QT@Widget and
# the like: written out in the repository, they would be toolkit includes
# outside the platform layer, which the house allows nowhere else.
# Usage: cmake -DPLANTED=<tree> -DCHECK=<check_layers.cmake> -P plant.cmake
# (run from the test's private home, whose TMPDIR it writes in).
set(QT Q)
set(base "$ENV{TMPDIR}")
if(base STREQUAL "")
  set(base "/tmp")
endif()
string(RANDOM LENGTH 8 tag)
set(root "${base}/vorn-planted-${tag}")
file(GLOB_RECURSE files RELATIVE "${PLANTED}" "${PLANTED}/*")
foreach(f IN LISTS files)
  configure_file("${PLANTED}/${f}" "${root}/${f}" @ONLY)
endforeach()
set(ROOT "${root}")
set(TABLE "${root}/layers.txt")
set(EXPECT_FILE "${root}/expected.txt")
include("${CHECK}")
file(REMOVE_RECURSE "${root}")
