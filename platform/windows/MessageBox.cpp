#include "platform/MessageBox.h"

#include "platform/Headless.h"
#include "platform/ShiftJis.h"

#include <deque>
#include <mutex>

namespace platform::msgbox {
namespace {

struct State {
    std::mutex lock;
    std::vector<Entry> entries;
    std::deque<int> answers;
    DesktopBox desktop = nullptr;
    Observer observer = nullptr;
};

State& state()
{
    static State instance;
    return instance;
}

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

}  // namespace

std::vector<Entry> log()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.entries;
}

void clearLog()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.entries.clear();
}

void queueAnswer(int answer)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.answers.push_back(answer);
}

void clearAnswers()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.answers.clear();
}

void setDesktopBox(DesktopBox box)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.desktop = box;
}

void setObserver(Observer observer)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.observer = observer;
}

}  // namespace platform::msgbox

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    using namespace platform::msgbox;
    State& s = state();
    Entry entry{owner, platform::sjisToUtf8(text ? text : ""), platform::sjisToUtf8(caption ? caption : "Error"), type, 0};
    DesktopBox desktop = nullptr;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.answers.empty()) {
            entry.answer = s.answers.front();
            s.answers.pop_front();
            scripted = true;
        }
        desktop = s.desktop;
    }
    if (!scripted) {
        if (desktop != nullptr && !platform::isHeadless()) {
            entry.answer = desktop(owner, entry.text, entry.caption, type);
        } else {
            entry.answer = defaultAnswer(type);
        }
    }
    Observer observer = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.entries.push_back(entry);
        observer = s.observer;
    }
    if (observer != nullptr) observer(entry);
    return entry.answer;
}
