# The temporary folder the tests are given (TMPDIR), before and after them:
#   cmake -DDIR=FOLDER -DSTEP=prepare -P temp_folder.cmake   made, and empty
#   cmake -DDIR=FOLDER -DSTEP=check -P temp_folder.cmake     fails naming what is left
# The check also empties it, so that one leaver is reported once.
if(NOT DIR OR NOT STEP)
    message(FATAL_ERROR "usage: cmake -DDIR=FOLDER -DSTEP=prepare|check -P temp_folder.cmake")
endif()

# Whatever a test locked must not stop the folder's removal.
function(empty_folder)
    if(IS_DIRECTORY "${DIR}")
        execute_process(COMMAND chmod -R u+rwx "${DIR}")
    endif()
    file(REMOVE_RECURSE "${DIR}")
    file(MAKE_DIRECTORY "${DIR}")
endfunction()

if(STEP STREQUAL "prepare")
    empty_folder()
elseif(STEP STREQUAL "check")
    if(NOT IS_DIRECTORY "${DIR}")
        message(FATAL_ERROR "the tests' temporary folder is gone: ${DIR}")
    endif()
    file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${DIR}" "${DIR}/*")
    # Hidden names too: a * of CMake's matches them.
    if(left)
        list(SORT left)
        string(REPLACE ";" "\n  " shown "${left}")
        empty_folder()
        message(FATAL_ERROR "the tests left this in their temporary folder ${DIR}:\n  ${shown}")
    endif()
    message(STATUS "nothing left in ${DIR}")
else()
    message(FATAL_ERROR "STEP is prepare or check, not ${STEP}")
endif()
