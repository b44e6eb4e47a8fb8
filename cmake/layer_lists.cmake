# Writes, for each target of the build, the lists the layer check
# (cmake/check_layers.cmake) holds to the table: its folder, its sources,
# its include folders and the libraries it links, as the build resolved
# them, so a variable, a generator expression or a directory-wide command
# hides nothing. One file a target, <build>/layers/<target>.txt, written at
# generate time. Included once, at the end of the top CMakeLists.txt.
function(layer_lists_of_dir dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/layers/${t}.txt" CONTENT
"name=${t}
dir=$<TARGET_PROPERTY:${t},SOURCE_DIR>
sources=$<TARGET_GENEX_EVAL:${t},$<TARGET_PROPERTY:${t},SOURCES>>
includes=$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>
links=$<TARGET_GENEX_EVAL:${t},$<TARGET_PROPERTY:${t},LINK_LIBRARIES>>
")
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    layer_lists_of_dir("${sub}")
  endforeach()
endfunction()
file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/layers")
layer_lists_of_dir("${CMAKE_SOURCE_DIR}")
