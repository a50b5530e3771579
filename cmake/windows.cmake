# The Windows build (MinGW-w64, cross-built on Linux with the toolchain of
# ../shared/toolchains): what Debian's packages give the Linux build comes
# from elsewhere here.
# - GoogleTest is built from Debian's source of it (libgtest-dev);
# - libmdb is the static one built without GLib (its own small stand-in);
#   SQLite is found as on Linux, from CMAKE_PREFIX_PATH;
# - the tests run under Wine, headless, finding the Qt and MinGW runtime
#   DLLs through WINEPATH.
set(ZARN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian's libgtest-dev)")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZARN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Our headers include <glib.h> before <mdbtools.h>, which this libmdb does
# not need: a header of that name stands in (cmake/windows/include).
find_library(ZARN_LIBMDB_ARCHIVE NAMES libmdb.a REQUIRED)
find_path(ZARN_LIBMDB_INCLUDE mdbtools.h REQUIRED)
add_library(PkgConfig::LIBMDB STATIC IMPORTED GLOBAL)
set_target_properties(PkgConfig::LIBMDB PROPERTIES
    IMPORTED_LOCATION ${ZARN_LIBMDB_ARCHIVE}
    INTERFACE_INCLUDE_DIRECTORIES "${ZARN_LIBMDB_INCLUDE};${CMAKE_SOURCE_DIR}/cmake/windows/include")

# localtime_r and gmtime_r, as MinGW's <time.h> gives them on request.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

# Every program gets the C runtime's binary mode for the files it opens:
# the files we write carry their own CR LF, and a page of a database is no
# text to translate.
link_libraries(${CMAKE_SYSROOT}/usr/x86_64-w64-mingw32/lib/binmode.o)

# The MinGW runtime DLLs that the programs and Qt use.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE ZARN_MINGW_STDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE ZARN_MINGW_GCC OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(ZARN_MINGW_PTHREAD libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ZARN_MINGW_RUNTIME_DLLS ${ZARN_MINGW_STDCXX} ${ZARN_MINGW_GCC} ${ZARN_MINGW_PTHREAD})

# Programs built here run under Wine (the tests, and the weapon database tool
# that builds the sample), through a script that names the folders of the
# DLLs in WINEPATH.
find_program(ZARN_WINE wine REQUIRED)
get_target_property(ZARN_QT_CORE_DLL Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(ZARN_QT_BIN ${ZARN_QT_CORE_DLL} DIRECTORY)
get_filename_component(ZARN_QT_PLUGINS ${ZARN_QT_BIN}/../plugins ABSOLUTE)
get_filename_component(ZARN_MINGW_GCC_DIR ${ZARN_MINGW_GCC} DIRECTORY)
get_filename_component(ZARN_MINGW_PTHREAD_DIR ${ZARN_MINGW_PTHREAD} DIRECTORY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
