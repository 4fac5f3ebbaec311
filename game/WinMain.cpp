#include "game/WinMain.h"

#include "game/GameApplication.h"
#include "platform/FileServices.h"
#include "platform/ShiftJis.h"

#include <string>

void prepareGame(const char* directory)
{
    if (directory != nullptr && directory[0] != '\0') SetCurrentDirectoryA(directory);
    application.programDirectory = directory != nullptr ? directory : "";
    application.dataRootMode = 1;
    application.setMutexName("mutexname");
}

int runGameIn(const char* directory, HINSTANCE instance, HINSTANCE previousInstance, char* commandLine,
              int showCommand)
{
    prepareGame(directory);
    return application.run(instance, previousInstance, commandLine, showCommand);
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand)
{
    return runGameIn(sjis::programDirectory().c_str(), instance, previousInstance, commandLine, showCommand);
}
