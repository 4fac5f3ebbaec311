/*
 * Takes the checker's window from a running progress bar to the finished list with its start
 * button. The loop is a small state machine on uiState, advanced once per frame after the messages
 * are pumped. It asks for the bar and the list by sending commands to the main window, and makes
 * the button itself. Calls about the frame go to frame_ and fall back to a neutral result when
 * there is none, which also ends the loop.
 */
#include "checker/CheckerApplication.h"

#include "platform/ShiftJis.h"
#include "platform/WindowPainting.h"

CheckerApplication::CheckerApplication() : handler(this)
{
    moduleInstance = gamekit::moduleInstance();
    mainWindow = gamekit::currentWindow();
    uiState = UI_LIST_READY;
}

CheckerApplication::~CheckerApplication()
{
    if (imageList != nullptr) ImageList_Destroy(imageList);
    systemInfo.release();
}

int CheckerApplication::close()
{
    if (frame_ != nullptr) frame_->close();
    return 0;
}

bool CheckerApplication::pumpMessages() { return frame_ != nullptr && frame_->pump(); }

int CheckerApplication::frameFlag() { return frame_ != nullptr ? frame_->flag() : 0; }

int CheckerApplication::setFrameFlag(int flag)
{
    if (frame_ != nullptr) frame_->setFlag(flag);
    return 0;
}

int CheckerApplication::runLoop()
{
    // Whatever state the constructor left is replaced by UI_GATHERING before the first frame, so
    // the button cannot appear ahead of the list.
    setFrameFlag(1);
    gamekit::FrameTimer timer;
    timer.setRate(60);
    gamekit::currentDirectory().refresh();
    baseDirectory = gamekit::currentDirectory().path();
    SendMessageA(mainWindow, WM_COMMAND, CMD_SHOW_PROGRESS, 0);
    uiState = UI_GATHERING;
    progressAccumulator = 0;
    progressPosition = 0;

    // The bar steps once the accumulator passes 10, and the accumulator grows
    // by position + 1 a frame: fast at first, one step a frame from 10 on.
    while (pumpMessages()) {
        if (uiState == UI_GATHERING) {
            // At position 0 the accumulator gains 1 a frame, so the first step falls on the
            // twelfth frame. At position 5 it gains 6, a step every second frame; from 10 on it
            // gains at least 11, a step every frame.
            if (progressAccumulator > 10) {
                if (progressPosition >= 100) {
                    DestroyWindow(progressBar);
                    progressBar = nullptr;
                    uiState = UI_SWITCHING;
                    // SendMessageA returns only once the command has been handled, so
                    // UI_LIST_READY is set after that.
                    SendMessageA(mainWindow, WM_COMMAND, CMD_BUILD_CHECKLIST, 0);
                    InvalidateRect(mainWindow, nullptr, TRUE);
                    uiState = UI_LIST_READY;
                } else {
                    SendMessageA(progressBar, PBM_STEPIT, 0, 0);
                    progressPosition += 1;
                    progressAccumulator = 0;
                }
            }
            progressAccumulator += progressPosition + 1;
        } else if (uiState == UI_LIST_READY) {
            startButton = CreateWindowExA(0, "BUTTON", platform::sjisText("ゲームを開始"), WS_CHILD | WS_VISIBLE, 415,
                                          391, 180, 30, mainWindow,
                                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(ID_START_BUTTON)),
                                          moduleInstance, nullptr);
            // Leaving UI_LIST_READY keeps the next frame from creating a second button.
            uiState = UI_IDLE;
        }
        timer.wait();
    }
    return 0;
}
