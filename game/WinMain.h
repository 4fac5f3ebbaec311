// The game program's entry function.
#pragma once

#include "platform/WinTypes.h"

// Makes the executable's directory the current one and runs the application.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
// The same with the program's directory given; returns the run's result.
int runGameIn(const char* directory, HINSTANCE instance, HINSTANCE previousInstance, char* commandLine,
              int showCommand);
// What the entry does before the run: the directory becomes the current
// directory and GameApplication::programDirectory, the data root mode is 1 and
// the single-instance guard is "mutexname".
void prepareGame(const char* directory);
