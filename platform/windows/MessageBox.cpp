/*
 * Answers MessageBoxA from a queue of prepared answers or, when that is empty, from the back end's
 * message box, and logs each box with its answer. One mutex guards the log, the queue and the
 * observer. A box takes its answer first, is logged next and reaches the observer last.
 */
#include "platform/MessageBox.h"

#include "platform/ShiftJis.h"
#include "platform/core/BackEnd.h"

#include <deque>
#include <mutex>

namespace platform::msgbox {
namespace {

struct State {
    std::mutex lock;
    std::vector<Entry> entries;
    std::deque<int> answers;
    Observer observer = nullptr;
};

State& state()
{
    static State instance;
    return instance;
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
    bool scripted = false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.answers.empty()) {
            entry.answer = s.answers.front();
            s.answers.pop_front();
            scripted = true;
        }
    }
    // Asked without the lock, since the box can stay open for long while other threads read the
    // log or queue answers.
    if (!scripted) entry.answer = platform::backend::messageBox().ask(owner, entry.text, entry.caption, type);
    Observer observer = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.entries.push_back(entry);
        observer = s.observer;
    }
    // Called with the lock released: the mutex is not recursive, so an observer that calls log()
    // or queueAnswer() would otherwise deadlock.
    if (observer != nullptr) observer(entry);
    return entry.answer;
}
