# The Windows program and its odds window's DLL, as linked: neither the
# program nor zarn-ui.dll (which it loads at start) imports the chart
# libraries; the odds DLL imports Qt Charts, and takes the shell and the
# main window from zarn-ui.dll, exporting no copy of its own. Run as:
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAM=zarn.exe
#         -DUI_DLL=zarn-ui.dll -DMODULE=zarn-odds.dll -P this
function(read_imports out binary)
    execute_process(COMMAND ${OBJDUMP} -p ${binary} RESULT_VARIABLE status
                    OUTPUT_VARIABLE text ERROR_VARIABLE problem)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${binary} failed: ${problem}")
    endif()
    # A listing without Windows' own kernel would pass anything.
    if(NOT text MATCHES "DLL Name: KERNEL32\\.dll")
        message(FATAL_ERROR "objdump -p listed no usable imports of ${binary}:\n${text}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_imports(program ${PROGRAM})
read_imports(ui ${UI_DLL})
read_imports(module ${MODULE})

# What the program loads at start: itself and zarn-ui.dll.
foreach(listing program ui)
    string(REGEX MATCHALL "DLL Name: Qt6(Charts|OpenGL|OpenGLWidgets)\\.dll" found "${${listing}}")
    if(found)
        list(JOIN found ", " shown)
        string(REGEX MATCH "[^\n]*file format[^\n]*" binary "${${listing}}")
        message(FATAL_ERROR "${binary} imports what only the odds window uses: ${shown}")
    endif()
endforeach()
if(NOT program MATCHES "DLL Name: zarn-ui\\.dll")
    message(FATAL_ERROR "${PROGRAM} does not load zarn-ui.dll:\n${program}")
endif()
if(NOT module MATCHES "DLL Name: Qt6Charts\\.dll")
    message(FATAL_ERROR "${MODULE} does not import Qt Charts:\n${module}")
endif()

# What the module imports from zarn-ui.dll: the names listed under it, up to
# the next DLL.
string(REGEX MATCH "DLL Name: zarn-ui\\.dll.*" from_ui "${module}")
string(REGEX REPLACE "(.)DLL Name: .*" "\\1" from_ui "${from_ui}")
foreach(class 5Shell 9FrmWeapon)
    if(NOT from_ui MATCHES "_ZN4zarn2ui${class}")
        message(FATAL_ERROR "${MODULE} takes nothing of zarn::ui::${class} from zarn-ui.dll:\n${from_ui}")
    endif()
endforeach()

# The module's exports: the window and the maker it is looked up by, never
# a strong copy of the program's shell or main window.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table.*" exports "${module}")
foreach(symbol zarn_odds_module_version zarn_odds_module_create)
    if(NOT exports MATCHES "\\] ${symbol}\n")
        message(FATAL_ERROR "${MODULE} does not export ${symbol}")
    endif()
endforeach()
string(REGEX MATCHALL "\\] _ZT?[VIS]?N4zarn2ui(5Shell|9FrmWeapon)[^\n]*" copies "${exports}")
if(copies)
    list(JOIN copies "\n  " shown)
    message(FATAL_ERROR "${MODULE} holds its own copy of the program's shell or main window:\n  ${shown}")
endif()
