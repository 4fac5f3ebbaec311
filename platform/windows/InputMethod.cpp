/*
 * Keeps one program-wide open flag for the input method and passes each change on to the display's
 * text input. The context handle is the window handle itself, so nothing is allocated and a
 * release has nothing to free.
 */
#include "platform/InputMethod.h"

#include "platform/WindowServices.h"
#include "platform/core/BackEnd.h"

#include <atomic>

namespace {

// One input method for the program (SDL's text input is global).
std::atomic<bool> open{true};

}  // namespace

HIMC ImmGetContext(HWND window)
{
    if (!IsWindow(window)) return nullptr;
    return reinterpret_cast<HIMC>(window);
}

BOOL ImmReleaseContext(HWND /*window*/, HIMC context) { return context != nullptr ? TRUE : FALSE; }

BOOL ImmSetOpenStatus(HIMC context, BOOL status)
{
    if (context == nullptr) return FALSE;
    open.store(status != FALSE);
    platform::backend::display().setTextInput(status != FALSE);
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context)
{
    if (context == nullptr) return FALSE;
    return open.load() ? TRUE : FALSE;
}
