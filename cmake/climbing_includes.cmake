# A relative include that climbs out of its layer ("../ui/Unit1.h" in data/) would reach a layer
# the include trees of layers.cmake hide, so the layer check refuses it too.

# vysilmapa_climbing_includes(<layer folder (absolute)> <out var>)
# Sets <out var> to "file: include" for each include in the folder's sources that leaves the folder
# through "..": a quoted one resolved against its file's own folder, and any bracketed one.
function(vysilmapa_climbing_includes folder out)
  file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.hpp" "${folder}/*.cpp" "${folder}/*.cc"
       "${folder}/*.inc")
  set(found)
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
    get_filename_component(here "${source}" DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*" "\\1;\\2" parts
             "${line}")
      list(GET parts 0 kind)
      list(GET parts 1 path)
      set(inside FALSE)
      if(kind STREQUAL "\"")
        cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${here}" NORMALIZE OUTPUT_VARIABLE target)
        cmake_path(IS_PREFIX folder "${target}" NORMALIZE inside)
      endif()
      if(NOT inside)
        list(APPEND found "${source}: ${path}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
