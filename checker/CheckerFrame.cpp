/*
 * Supplies the checker's window settings and runs its application object for as long as start()
 * lasts.
 */
#include "checker/CheckerFrame.h"

#include "checker/CheckerApplication.h"
#include "platform/ShiftJis.h"

#include <cstring>

CheckerFrame::~CheckerFrame() = default;

int CheckerFrame::runApplication()
{
    // A local object, so its destructor frees the image list and system facts as soon as start()
    // returns.
    CheckerApplication application;
    application.start();
    return 0;
}

int CheckerFrame::setWindowOptions(gamekit::WindowOptions* options)
{
    const char* caption = platform::sjisText("Velmora　＜動作環境チェッカー＞");
    std::strncpy(options->caption, caption, sizeof options->caption - 1);
    std::strncpy(options->className, "GOMVARELDINE_APPLI", sizeof options->className - 1);
    options->menuResource = -1;
    options->largeIconResource = -1;
    // Same number as kWindowIcon in CheckerResources.h; change both together.
    options->smallIconResource = 102;
    options->clientWidth = 640;
    options->clientHeight = 480;
    options->style = WS_CAPTION | WS_SYSMENU;
    options->background = 0x808080;
    return 0;
}
