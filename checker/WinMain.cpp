#include "checker/WinMain.h"

#include "checker/CheckerFrame.h"
#include "platform/GameKit.h"

namespace checker {

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    gamekit::Initializer initializer(instance, previousInstance, commandLine, showCommand);
    gamekit::MutexHolder holder;
    if (gamekit::checkSingleInstance("", &holder)) gamekit::run(new CheckerFrame);
    return 0;
}

}  // namespace checker
