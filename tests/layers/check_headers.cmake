# Compiles every header of one layer on its own against that layer's include directories
# (cmake -P; see CMakeLists.txt): a generated source of just `#include "<header>"`, checked with
# -fsyntax-only. A header that includes a layer above or beside its own fails, and so does one that
# leans on what its includers happened to include before it. With PLANT, a planted folder first
# shows that the check finds both faults and passes a good header.
#   CXX, WORK, LAYER, ROOT (the source root), FOLDER (the layer's folder, absolute),
#   INCLUDES, DEFINITIONS (the layer's, separated by "|"), PLANT (ON or OFF)
# The compiler's messages in English whatever the machine's settings: the checks read them.
set(ENV{LC_ALL} C)
string(REPLACE "|" ";" dirs "${INCLUDES}")
string(REPLACE "|" ";" definitions "${DEFINITIONS}")
if(NOT dirs)
  message(FATAL_ERROR "${LAYER}: no include directories given")
endif()
set(flags)
foreach(d IN LISTS dirs)
  list(APPEND flags "-I${d}")
endforeach()
foreach(d IN LISTS definitions)
  list(APPEND flags "-D${d}")
endforeach()

# Sets <failed> to the headers under <folder> (named from <root>, as includes name them) that do
# not compile alone, and <log> to the compiler's words about them.
function(compile_headers root folder extra_flags failed log)
  file(GLOB_RECURSE headers RELATIVE "${root}" "${folder}/*.h")
  list(SORT headers)
  set(bad)
  set(words)
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source "${WORK}/${LAYER}/${stem}.cpp")
    file(WRITE "${source}" "#include \"${header}\"\n")
    execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only ${flags} ${extra_flags} "${source}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
      list(APPEND bad "${header}")
      string(APPEND words "${header}:\n${out}\n")
    endif()
  endforeach()
  if(NOT headers)
    set(bad "no headers in ${folder}")
  endif()
  set(${failed} "${bad}" PARENT_SCOPE)
  set(${log} "${words}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}/${LAYER}")
set(failures 0)

if(PLANT)
  # A folder planted as if it were a layer seeing this layer's includes: one good header, one with
  # an upward include, one that uses std::string without including <string>.
  set(planted "${WORK}/planted-${LAYER}")
  file(REMOVE_RECURSE "${planted}")
  file(WRITE "${planted}/planted/layer/dobry.h" "#pragma once\n#include <string>\nstd::string f();\n")
  file(WRITE "${planted}/planted/layer/nahoru.h" "#pragma once\n#include \"ui/Unit1.h\"\n")
  file(WRITE "${planted}/planted/layer/sub/bez_string.h" "#pragma once\nstd::string g();\n")
  compile_headers("${planted}" "${planted}/planted/layer" "-I${planted}" failed log)
  set(expected "planted/layer/nahoru.h;planted/layer/sub/bez_string.h")
  string(FIND "${log}" "ui/Unit1.h: No such file or directory" upward)
  if(NOT failed STREQUAL expected OR upward EQUAL -1)
    message(SEND_ERROR "the planted headers failed as:\n${failed}\nnot as:\n${expected}\n${log}")
    math(EXPR failures "${failures} + 1")
  endif()
  file(REMOVE_RECURSE "${planted}")
endif()

compile_headers("${ROOT}" "${FOLDER}" "" failed log)
if(failed)
  message(SEND_ERROR "${LAYER}: headers that do not compile on their own:\n${log}")
  math(EXPR failures "${failures} + 1")
else()
  message(STATUS "${LAYER}: every header compiles on its own")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${LAYER}: ${failures} header rule(s) broken")
endif()
