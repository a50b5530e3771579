# Fails when the program at PROGRAM defines or imports a libmdb (mdb_...) or
# SQLite (sqlite3_...) symbol. Run as: cmake -DNM=nm -DPROGRAM=zarn -P this.
foreach(table "" "-D") # its own symbols, then those it takes from shared libraries
    execute_process(COMMAND ${NM} ${table} ${PROGRAM}
        RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE problem)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "nm ${table} ${PROGRAM} failed: ${problem}")
    endif()
    # A listing that does not even show main (or, for the dynamic table, a
    # symbol from the C library) would pass anything.
    if(NOT symbols MATCHES "[ \t\n](main|__libc_start_main)")
        message(FATAL_ERROR "nm ${table} ${PROGRAM} listed no usable symbols")
    endif()
    string(REGEX MATCHALL "[ \t](mdb_|sqlite3_)[A-Za-z0-9_@.]*" found "${symbols}")
    if(found)
        list(REMOVE_DUPLICATES found)
        list(JOIN found "," shown)
        message(FATAL_ERROR "${PROGRAM} holds reader symbols:${shown}")
    endif()
endforeach()
