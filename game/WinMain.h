// The game program's entry function.
#pragma once

#include "platform/WinTypes.h"

// Makes the executable's directory the current one and runs the application.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
// The same with the program's directory given: it becomes the current
// directory and GameApplication::programDirectory, the data root mode is 1
// and the single-instance guard is "mutexname"; returns the run's result.
int runGameIn(const char* directory, HINSTANCE instance, HINSTANCE previousInstance, char* commandLine,
              int showCommand);
