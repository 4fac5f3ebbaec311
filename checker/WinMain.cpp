/*
 * Prepares resources and the kit, then runs the frame only when the single-instance check allows
 * it; the holder lives until return, so it outlasts the run.
 */
#include "checker/WinMain.h"

#include "checker/CheckerFrame.h"
#include "checker/CheckerResources.h"
#include "platform/GameKit.h"

namespace checker {

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    registerResources();  // before the window takes its icon
    gamekit::Initializer initializer(instance, previousInstance, commandLine, showCommand);
    gamekit::MutexHolder holder;
    if (gamekit::checkSingleInstance("", &holder)) gamekit::run(new CheckerFrame);
    return 0;
}

}  // namespace checker
