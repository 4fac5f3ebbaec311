// The headless message box: every box is answered at once with its default
// button (scripted answers, platform/MessageBox.h, come before it).
#include "platform/MessageBox.h"
#include "platform/headless/HeadlessBackEnd.h"

namespace platform::headless {
namespace {

int defaultAnswer(UINT flags)
{
    bool second = (flags & 0x00000F00) == MB_DEFBUTTON2;
    switch (flags & 0x0000000F) {
    case MB_YESNO:
        return second ? IDNO : IDYES;
    case MB_YESNOCANCEL:
        return second ? IDNO : IDYES;
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    default:
        return IDOK;
    }
}

class NullMessageBox final : public backend::MessageBoxHost {
public:
    int ask(HWND, const std::string&, const std::string&, UINT flags) override { return defaultAnswer(flags); }
};

}  // namespace

backend::MessageBoxHost& messageBox()
{
    static NullMessageBox* instance = new NullMessageBox;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::headless
