# Preprocesses a file that includes HEADER with the include roots a room's
# library is built with (ROOTS, separated by |) and checks the outcome:
# EXPECT "found" (the header and all it includes are reached) or "missing"
# (the build stops at HEADER itself, not found). Run as:
#   cmake -DCXX=c++ -DROOTS=a|b -DHEADER=reader/query/tokens.h -DEXPECT=missing -P this
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" roots "${ROOTS}")
set(flags)
foreach(root IN LISTS roots)
    list(APPEND flags -I${root})
endforeach()
if(NOT flags)
    message(FATAL_ERROR "no include roots given")
endif()
file(MAKE_DIRECTORY ${WORK})
set(source ${WORK}/include_check.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} ${source}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE problem)
string(REGEX MATCH "include_check.cpp:1:[0-9]+: fatal error: ${HEADER}: No such file" not_found "${problem}")
if(EXPECT STREQUAL "found" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be reached from ${ROOTS}:\n${problem}")
elseif(EXPECT STREQUAL "missing" AND NOT not_found)
    message(FATAL_ERROR "${HEADER} should not be reached from ${ROOTS} (status ${status}):\n${problem}")
elseif(NOT EXPECT MATCHES "^(found|missing)$")
    message(FATAL_ERROR "EXPECT must be found or missing, not '${EXPECT}'")
endif()
