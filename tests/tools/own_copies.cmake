# Fails when the program at PROGRAM needs a shared libmdb, GLib, PCRE2,
# SQLite or libseccomp, of which it is built with its own copies. Run as:
# cmake -DREADELF=readelf -DPROGRAM=zarn-dbread -P this.
execute_process(COMMAND ${READELF} -d ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_VARIABLE dynamic ERROR_VARIABLE problem)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -d ${PROGRAM} failed: ${problem}")
endif()
# A listing without the C library would pass anything.
if(NOT dynamic MATCHES "\\(NEEDED\\)[^\n]*libc\\.so")
    message(FATAL_ERROR "readelf -d ${PROGRAM} listed no usable NEEDED entries:\n${dynamic}")
endif()
string(REGEX MATCHALL "\\[lib(mdb|glib|pcre2|sqlite3|seccomp)[^]]*\\]" found "${dynamic}")
if(found)
    list(JOIN found ", " shown)
    message(FATAL_ERROR "${PROGRAM} needs shared libraries it has its own copies of: ${shown}")
endif()
