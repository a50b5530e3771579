# Stages the Windows programs with what they load and zips them
# (cmake -P, called by the windows_zip target with the -D values it names).
# A DLL is bundled when a program or plugin imports it and it lies in one of
# DLL_DIRS (the build's, Qt's and the MinGW runtime's); the rest are Windows' own.
# PROGRAMS holds the odds window's DLL too, which nothing imports.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})

set(bundled)
function(bundle_imports binary)
    execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(line ${imports})
        string(REPLACE "DLL Name: " "" dll "${line}")
        if(dll IN_LIST bundled)
            continue()
        endif()
        foreach(dir ${DLL_DIRS})
            if(EXISTS ${dir}/${dll})
                list(APPEND bundled ${dll})
                set(bundled ${bundled} PARENT_SCOPE)
                file(COPY ${dir}/${dll} DESTINATION ${STAGE})
                bundle_imports(${dir}/${dll})
                set(bundled ${bundled} PARENT_SCOPE)
                break()
            endif()
        endforeach()
    endforeach()
    set(bundled ${bundled} PARENT_SCOPE)
endfunction()

foreach(program ${PROGRAMS})
    file(COPY ${program} DESTINATION ${STAGE})
    bundle_imports(${program})
endforeach()
foreach(plugin ${PLUGINS})
    get_filename_component(folder ${plugin} DIRECTORY)
    file(COPY ${QT_PLUGINS}/${plugin} DESTINATION ${STAGE}/${folder})
    bundle_imports(${QT_PLUGINS}/${plugin})
endforeach()
list(SORT bundled)
message(STATUS "Bundled DLLs: ${bundled}")
# Without their symbol tables (the MinGW runtime's libstdc++ is ten times
# its size with them).
file(GLOB binaries ${STAGE}/*.exe ${STAGE}/*.dll)
execute_process(COMMAND ${STRIP} --strip-unneeded ${binaries} COMMAND_ERROR_IS_FATAL ANY)

file(COPY ${SAMPLE} DESTINATION ${STAGE}/sample)
# Notepad and every Windows program read CR LF.
file(READ ${README} readme)
string(REPLACE "@VERSION@" "${VERSION}" readme "${readme}")
file(CONFIGURE OUTPUT ${STAGE}/README.txt CONTENT "${readme}" NEWLINE_STYLE CRLF)
file(MAKE_DIRECTORY ${STAGE}/licences)
foreach(licence ${LICENCES} /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3)
    get_filename_component(name ${licence} NAME)
    if(name STREQUAL "copyright")
        set(name ZARN)
    endif()
    file(READ ${licence} text)
    file(CONFIGURE OUTPUT ${STAGE}/licences/${name}.txt CONTENT "${text}" NEWLINE_STYLE CRLF)
endforeach()

# The same files give the same zip: no extra attributes, names in order.
file(REMOVE ${ZIP})
get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(top ${STAGE} NAME)
file(GLOB_RECURSE entries RELATIVE ${parent} ${STAGE}/*)
list(SORT entries)
execute_process(COMMAND ${ZIP_PROGRAM} -X -q -9 ${ZIP} ${entries}
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
