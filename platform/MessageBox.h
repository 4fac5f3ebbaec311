// MessageBoxA and its test controls: every box is logged (text and caption in
// UTF-8, flags). A queued scripted answer answers the next box; without one the
// back end does: the desktop box, or headless the box's default button.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace platform::msgbox {

struct Entry {
    HWND owner;
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    UINT flags;
    int answer;
};

// A copy of every box shown since the last clear.
std::vector<Entry> log();
void clearLog();
// Answers for the next boxes, in order; without one the back end answers
// (headless: the default button).
void queueAnswer(int answer);
void clearAnswers();

// Called with each logged entry after it is answered (a test may watch for a box).
using Observer = void (*)(const Entry& entry);
void setObserver(Observer observer);

}  // namespace platform::msgbox
