# The zip as a player gets it: unpacked into a folder of its own, zarn.exe
# starts on a virtual screen under Wine with nothing of the build on its
# search paths, shows the sample's weapons and opens Weapon Odds from the
# zarn-odds.dll beside it. Run as:
#   cmake -DZIP=zarn-<version>-windows-x64.zip -DOUT=<folder> -DWINE=wine
#         -DWINEPREFIX=<prefix> -DXVFB_RUN=xvfb-run -P this
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${OUT})
get_filename_component(top ${ZIP} NAME_WLE)
set(folder ${OUT}/${top})
foreach(file zarn.exe zarn-ui.dll zarn-odds.dll Qt6Charts.dll Qt6OpenGLWidgets.dll
        platforms/qwindows.dll)
    if(NOT EXISTS ${folder}/${file})
        message(FATAL_ERROR "the zip has no ${file}")
    endif()
endforeach()

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=WINEPATH --unset=QT_PLUGIN_PATH
            --unset=QT_QPA_PLATFORM WINEPREFIX=${WINEPREFIX} WINEDEBUG=-all
            ZARN_START_REPORT=odds
            ${XVFB_RUN} -a ${WINE} zarn.exe
    WORKING_DIRECTORY ${folder}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
message(STATUS "zarn.exe said:\n${out}${err}")
if(NOT out MATCHES "lists=[1-9][0-9]*,[1-9][0-9]*,[1-9][0-9]*")
    message(FATAL_ERROR "zarn.exe did not show the sample's weapons (${status})")
endif()
if(NOT out MATCHES "\nodds=shown")
    message(FATAL_ERROR "zarn.exe did not open Weapon Odds from its DLL (${status})")
endif()
