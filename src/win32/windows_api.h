#pragma once

// The Windows headers the window uses, in the order they need: the others take their types
// from windows.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>
// clang-format on
