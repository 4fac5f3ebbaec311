// The input method (IMM) of a window: keeping it closed stops SDL's text input.
#pragma once

#include "platform/WinTypes.h"

struct HIMC__;
using HIMC = HIMC__*;

HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetOpenStatus(HIMC context);
