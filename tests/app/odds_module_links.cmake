# The program and its odds window's module, as linked: the program needs
# none of the chart libraries (the module brings them when first opened);
# the module needs the chart library, holds no copy of the program's shell
# or main window, and everything of the program's it calls is exported by
# the program. Run as:
#   cmake -DREADELF=readelf -DNM=nm -DPROGRAM=zarn -DMODULE=zarn-odds.so -P this
function(read_command out)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE text
                    ERROR_VARIABLE problem)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " shown)
        message(FATAL_ERROR "${shown} failed: ${problem}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_command(program_dynamic ${READELF} -d ${PROGRAM})
read_command(module_dynamic ${READELF} -d ${MODULE})
# A listing without the C library would pass anything.
foreach(listing program_dynamic module_dynamic)
    if(NOT ${listing} MATCHES "\\(NEEDED\\)[^\n]*libc\\.so")
        message(FATAL_ERROR "readelf -d listed no usable NEEDED entries:\n${${listing}}")
    endif()
endforeach()
string(REGEX MATCHALL "\\[libQt6(Charts|OpenGL|OpenGLWidgets)\\.[^]]*\\]" found "${program_dynamic}")
if(found)
    list(JOIN found ", " shown)
    message(FATAL_ERROR "${PROGRAM} needs what only the odds window uses: ${shown}")
endif()
if(NOT module_dynamic MATCHES "\\[libQt6Charts\\.so")
    message(FATAL_ERROR "${MODULE} does not need Qt Charts:\n${module_dynamic}")
endif()

# Symbols of the program's own namespace, mangled (_ZN4zarn..., vtables and
# type information _ZTVN4zarn..., _ZTIN4zarn...).
function(zarn_symbols out listing pattern)
    string(REGEX MATCHALL "${pattern}" lines "${listing}")
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ".* " "" name "${line}")
        list(APPEND names "${name}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

read_command(module_undefined ${NM} -D --undefined-only ${MODULE})
read_command(module_defined ${NM} -D --defined-only ${MODULE})
read_command(program_defined ${NM} -D --defined-only ${PROGRAM})
zarn_symbols(needed "${module_undefined}" "U _ZT?[VIS]?N4zarn[^\n]*")
if(NOT needed)
    message(FATAL_ERROR "${MODULE} takes nothing from the program: the listing is unusable")
endif()
set(missing)
foreach(symbol IN LISTS needed)
    string(FIND "${program_defined}" " ${symbol}\n" at)
    if(at EQUAL -1)
        list(APPEND missing ${symbol})
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "${PROGRAM} does not export what ${MODULE} calls:\n  ${shown}")
endif()
# Strong definitions only: an inline function of a header may be compiled
# into both (weak, and the program's copy is the one used).
zarn_symbols(copies "${module_defined}" "[TDBR] _ZT?[VIS]?N4zarn2ui(5Shell|9FrmWeapon)[^\n]*")
if(copies)
    list(JOIN copies "\n  " shown)
    message(FATAL_ERROR "${MODULE} holds its own copy of the program's shell or main window:\n  ${shown}")
endif()
