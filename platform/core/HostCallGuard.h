// Force-included into every target outside platform/ (see the top
// CMakeLists.txt): there the C library's file, process and environment calls
// do not compile, and the engine reaches the host through the platform layer
// only: CreateFileA, DeleteFileA, GetTempPathA and the other file services,
// platform::openFile and its stream calls, ExitProcess, the system queries.
// Naming one of them anywhere after this header is the compiler's error
// "attempt to use poisoned ..."; a call of system or exit (names that other
// things may carry too) fails as an undeclared name that says what to use.
#pragma once

// Declared first, so that the library's own headers that name these functions
// are done with before the names are poisoned.
#include <cstdio>
#include <cstdlib>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

// Files.
#pragma GCC poison fopen fopen64 fdopen freopen fclose fread fwrite fseek fseeko ftell ftello fgetpos fsetpos
#pragma GCC poison tmpfile tmpnam tempnam mkstemp unlink rmdir chdir getcwd
// Processes.
#pragma GCC poison popen pclose _Exit quick_exit atexit at_quick_exit
#pragma GCC poison fork vfork execl execle execlp execv execve execvp execvpe
#define system(...) system_is_a_host_call_not_for_engine_code
#define exit(...) exit_is_a_host_call_use_ExitProcess
// The environment.
#pragma GCC poison getenv secure_getenv setenv unsetenv putenv clearenv
