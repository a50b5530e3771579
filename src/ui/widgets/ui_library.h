#pragma once
// On Windows the windows' library is a DLL of its own (zarn-ui.dll), which
// the program, the odds window's DLL and the tests link. A class whose
// signals are connected from outside it is marked with ZARN_UI_CLASS: there
// it is exported by the DLL and imported by the others, so a signal's
// address is the same on both sides (Qt finds a signal by its address; a
// call through the linker's stub would be another one). Elsewhere the mark
// is nothing.

#if defined(_WIN32)
#if defined(ZARN_UI_LIBRARY)
#define ZARN_UI_CLASS __declspec(dllexport)
#else
#define ZARN_UI_CLASS __declspec(dllimport)
#endif
#else
#define ZARN_UI_CLASS
#endif
