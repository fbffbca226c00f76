// SPDX-License-Identifier: GPL-3.0-or-later
// <windows.h> as every Windows-only part of the program includes it: without the min and max
// macros, which would break std::min and std::max, and without the rarely used parts.
// Include it inside #ifdef _WIN32.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
