#include "checker/CheckerWindowHandler.h"

#include "checker/CheckerApplication.h"
#include "platform/CommonControls.h"
#include "platform/WindowPainting.h"

CheckerWindowHandler::CheckerWindowHandler(CheckerApplication* owner) : application(owner)
{
    gamekit::addListener(this);
}

CheckerWindowHandler::~CheckerWindowHandler() { gamekit::removeListener(this); }

LRESULT CheckerWindowHandler::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    if (message == WM_COMMAND && LOWORD(wParam) == CMD_SHOW_PROGRESS) showProgress(window);
    return 0;
}

void CheckerWindowHandler::showProgress(HWND window)
{
    application->progressBar =
        CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 125, 180, 400, 30, window,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(ID_PROGRESS_BAR)),
                        application->moduleInstance, nullptr);
    SendMessageA(application->progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(application->progressBar, PBM_SETSTEP, 1, 0);
    InvalidateRect(window, nullptr, TRUE);
}
