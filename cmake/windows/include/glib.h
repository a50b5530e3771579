#pragma once
// The Windows build's libmdb uses its own stand-in for GLib, which
// <mdbtools.h> includes itself; our sources include <glib.h> first for the
// Linux one.
#include <mdbfakeglib.h>
