// The desktop message box over SDL: the buttons of the box's type with their
// Japanese labels, the default and escape buttons, and the icon.
#include "platform/sdl/SdlBackEnd.h"

#include "platform/MessageBox.h"
#include "platform/windows/WindowInternals.h"

#include <SDL.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::sdl {
namespace {

// Returns the first non-empty locale variable, whatever its encoding, in the order the C library
// gives them weight. An empty variable counts as unset, and null means that none is set.
const char* utf8Locale()
{
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* v = std::getenv(name);
        if (v != nullptr && v[0] != '\0') return v;
    }
    return nullptr;
}

// Compares in lower case and accepts both spellings, so "ja_JP.UTF-8" and "ja_JP.utf8" match. Null
// gives false, which makes showBox switch the locale.
bool mentionsUtf8(const char* locale)
{
    if (locale == nullptr) return false;
    std::string s = locale;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
}

// Translates the flags into an SDL box, shows it and blocks until it is answered. The result is
// the Windows id of the pressed button, because those ids are handed to SDL as button ids.
int showBox(HWND owner, const std::string& text, const std::string& caption, UINT flags)
{
    struct Button {
        int id;
        const char* label;
    };
    Button buttons[3];
    int count = 0;
    // The answer for the Escape key, and also the result when the box is closed without a button
    // or cannot be shown.
    int escape = IDOK;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons[count++] = {IDOK, "OK"};
        buttons[count++] = {IDCANCEL, "キャンセル"};
        escape = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        buttons[count++] = {IDYES, "はい"};
        buttons[count++] = {IDNO, "いいえ"};
        buttons[count++] = {IDCANCEL, "キャンセル"};
        escape = IDCANCEL;
        break;
    case MB_YESNO:
        buttons[count++] = {IDYES, "はい"};
        buttons[count++] = {IDNO, "いいえ"};
        escape = IDNO;
        break;
    default:
        buttons[count++] = {IDOK, "OK"};
        escape = IDOK;
        break;
    }
    // With MB_YESNO and MB_DEFBUTTON2 the count is 2, so index 1, the "no" button, is the default.
    // A box with one button stays at index 0.
    int defaultIndex = ((flags & 0x0F00) == MB_DEFBUTTON2 && count > 1) ? 1 : 0;
    SDL_MessageBoxButtonData data[3];
    for (int i = 0; i < count; ++i) {
        data[i].flags = 0;
        if (i == defaultIndex) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Added with |= because one button can be both default and escape, as the single OK button
        // is.
        if (buttons[i].id == escape) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data[i].buttonid = buttons[i].id;
        data[i].text = buttons[i].label;
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    // The whole field is compared, not single bits, since the warning value contains the bit of
    // the error value.
    UINT icon = flags & 0xF0;
    if (icon == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
    if (icon == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData box;
    // Leaves the colour scheme null, so SDL uses its own colours.
    std::memset(&box, 0, sizeof box);
    box.flags = kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = owner ? sdlWindow(platform::windows::internal::nativeWindow(owner)) : nullptr;
    // SDL gets pointers only, so caption, text and data have to live until SDL_ShowMessageBox
    // returns.
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = data;

    // The X11 box draws Japanese only under a UTF-8 locale.
    std::string previous;
    bool hadPrevious = false;
    bool switched = false;
    if (!mentionsUtf8(utf8Locale())) {
        // The old value is copied because setenv may invalidate the pointer from getenv. LC_ALL is
        // the variable replaced since it outranks the other two. If it was set but empty, it is
        // put back as empty, not removed.
        if (const char* v = std::getenv("LC_ALL")) {
            previous = v;
            hadPrevious = true;
        }
        setenv("LC_ALL", "C.UTF-8", 1);
        switched = true;
    }
    int pressed = -1;
    // The kernel's id of this thread is registered just for the blocking call, and reset to 0
    // before the result is looked at, so a failed box clears it too.
    platform::windows::internal::setModalWaiter(static_cast<long>(syscall(SYS_gettid)));
    int result = SDL_ShowMessageBox(&box, &pressed);
    platform::windows::internal::setModalWaiter(0);
    if (switched) {
        if (hadPrevious) {
            setenv("LC_ALL", previous.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    // The text goes to stderr so that the message is not lost when no box can appear.
    if (result < 0) {
        std::fprintf(stderr, "%s: %s (message box failed: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
        return escape;
    }
    return pressed < 0 ? escape : pressed;
}

class SdlMessageBox final : public backend::MessageBoxHost {
public:
    int ask(HWND owner, const std::string& text, const std::string& caption, UINT flags) override
    {
        setHints();
        return showBox(owner, text, caption, flags);
    }
};

}  // namespace

backend::MessageBoxHost& messageBox()
{
    static SdlMessageBox* instance = new SdlMessageBox;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::sdl
