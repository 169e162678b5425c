// Xlib and the extension headers that need it first, without the macros that collide with names
// of the core's seam headers. Every backend file includes X through this header.
#pragma once

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

// X.h's CursorShape (a query class for XQueryBestSize, unused here) shadows the core's enum.
#undef CursorShape
