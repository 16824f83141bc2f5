# One static library a layer, and the rule that includes point downwards only.
#
# All headers sit under the source root as "layer/file.h", so the root as an include directory
# would let any layer reach any other. Instead each layer library compiles against an include
# tree of its own in the build folder: symbolic links to its own folder and to the folders of the
# layers it uses, nothing else. An upward (or sideways) include is then simply not found and the
# compiler stops at it; tests/layers checks that on the real include directories. A relative
# include ("../ui/Unit1.h") would go around the trees, so it is refused as well. The trees are
# made at configure time and name folders, not files, so new sources need no step of their own.
# Nothing else is exported: a layer's include tree stays PRIVATE, and the program, tools, tests,
# benchmarks and fuzz targets, which may include anything, see the whole source root (set in the
# top-level CMakeLists.txt after the layers).

include(${CMAKE_CURRENT_LIST_DIR}/climbing_includes.cmake)

# vysilmapa_layer(<name> [USES <layer>...] [LINK <link items>...])
# Creates vysilmapa_<name> for the calling folder. USES names the lower layers it may include and
# links (say each one, the rule is not transitive); LINK adds outside libraries, with their
# PUBLIC / PRIVATE keywords.
function(vysilmapa_layer name)
  cmake_parse_arguments(L "" "" "USES;LINK" ${ARGN})
  set(target vysilmapa_${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${target} STATIC)
  set_target_properties(${target} PROPERTIES VYSILMAPA_LAYER_FOLDER ${folder})

  set(folders ${folder})
  foreach(used IN LISTS L_USES)
    if(NOT TARGET vysilmapa_${used})
      message(FATAL_ERROR "${target}: layer '${used}' is not defined (yet)")
    endif()
    get_target_property(used_folder vysilmapa_${used} VYSILMAPA_LAYER_FOLDER)
    list(APPEND folders ${used_folder})
    target_link_libraries(${target} PUBLIC vysilmapa_${used})
  endforeach()
  if(L_LINK)
    target_link_libraries(${target} ${L_LINK})
  endif()

  # A relative include would find what the include tree hides: refused here at configure time,
  # and by tests/layers whenever the tests run.
  vysilmapa_climbing_includes(${CMAKE_CURRENT_SOURCE_DIR} climbing)
  if(climbing)
    message(FATAL_ERROR "${target}: includes that climb out of the layer:\n${climbing}")
  endif()

  set(tree ${PROJECT_BINARY_DIR}/layer-includes/${name})
  file(REMOVE_RECURSE ${tree})
  foreach(f IN LISTS folders)
    get_filename_component(parent ${tree}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${f} ${tree}/${f} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${tree})
endfunction()
