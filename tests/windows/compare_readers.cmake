# The Windows reader under Wine prints, byte for byte and with the same exit
# status, what the Linux reader prints: for every saved query of each file
# given (FILES, or every Access-made file in FIXTURE_DIR), all of them read in
# one run, for its own tables, and for the file's MSysObjects, from which
# both are listed. A file given in FILES must hold saved queries.
# cmake -DLINUX_READER=... -DWINDOWS_READER=... -DWINE=... -DOUT=<folder>
#       [-DFILES=a;b] [-DFIXTURE_DIR=...] -P compare_readers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS ${LINUX_READER})
    message(FATAL_ERROR "no Linux reader at ${LINUX_READER}: `make windows-test` builds it "
                        "(cmake --build build --target zarn-dbread)")
endif()

set(files ${FILES})
if(FIXTURE_DIR)
    file(GLOB fixtures ${FIXTURE_DIR}/*.mdb ${FIXTURE_DIR}/*.accdb)
    if(NOT fixtures)
        if("$ENV{ZARN_REQUIRE_FIXTURES}" STREQUAL "1")
            message(FATAL_ERROR "the Access-made files are required and absent: ${FIXTURE_DIR}")
        endif()
        message("skipped: the Access-made files are absent (${FIXTURE_DIR})")
        return()
    endif()
    list(APPEND files ${fixtures})
endif()
file(MAKE_DIRECTORY ${OUT})

# Runs both readers with the arguments; stops the test on any difference.
function(compare_runs label)
    execute_process(COMMAND ${LINUX_READER} ${ARGN}
                    OUTPUT_VARIABLE linux RESULT_VARIABLE linux_status ERROR_QUIET)
    set(windows_args ${ARGN})
    list(TRANSFORM windows_args REPLACE "^/" "Z:/")
    execute_process(COMMAND ${WINE} ${WINDOWS_READER} ${windows_args}
                    OUTPUT_VARIABLE windows RESULT_VARIABLE windows_status ERROR_QUIET)
    if(NOT linux STREQUAL windows OR NOT linux_status EQUAL windows_status)
        string(MAKE_C_IDENTIFIER "${label}" name)
        file(WRITE ${OUT}/${name}.linux "${linux}")
        file(WRITE ${OUT}/${name}.windows "${windows}")
        message(FATAL_ERROR "${label}: the readers differ (exit ${linux_status} on Linux, "
                            "${windows_status} on Windows); their outputs are in "
                            "${OUT}/${name}.linux and .windows")
    endif()
    set(output "${linux}" PARENT_SCOPE)
endfunction()

foreach(file ${files})
    get_filename_component(name ${file} NAME)
    compare_runs("${name} MSysObjects" --table -- ${file} MSysObjects)
    # The saved queries: objects of type 5, in the order the catalogue has them.
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(queries)
    set(tables)
    set(name_column -1)
    foreach(line ${lines})
        string(REPLACE "\t" ";" fields "${line}")
        list(POP_FRONT fields tag)
        if(tag STREQUAL "names")
            list(FIND fields Name name_column)
            list(FIND fields Type type_column)
        elseif(tag STREQUAL "row" AND name_column GREATER_EQUAL 0)
            list(GET fields ${type_column} type)
            list(GET fields ${name_column} query)
            if(type STREQUAL "5")
                list(APPEND queries "${query}")
            elseif(type STREQUAL "1" AND NOT query MATCHES "^MSys")
                list(APPEND tables "${query}")
            endif()
        endif()
    endforeach()
    list(LENGTH queries count)
    list(LENGTH tables table_count)
    if(count EQUAL 0 AND file IN_LIST FILES)
        message(FATAL_ERROR "${name}: no saved query found in MSysObjects")
    endif()
    if(count GREATER 0)
        compare_runs("${name} queries" -- ${file} ${queries})
    endif()
    if(table_count GREATER 0)
        compare_runs("${name} tables" --table -- ${file} ${tables})
    endif()
    message("${name}: ${count} saved queries and ${table_count} tables read alike")
endforeach()
