// Named mutexes: the single-instance guard between processes.
//
// A name is held by one process at a time through an abstract-namespace
// socket bound to it: the kernel frees the name when the holder ends, even
// after a crash, and the socket is not inherited across exec. Names are per
// user. Within one process a held name counts as existing too.
#pragma once

#include "platform/FileServices.h"  // GetLastError, ERROR_ALREADY_EXISTS
#include "platform/WinTypes.h"

constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
constexpr DWORD SYNCHRONIZE = 0x00100000;

struct SECURITY_ATTRIBUTES;

// Creates the mutex, or opens it when it exists: then GetLastError() is
// ERROR_ALREADY_EXISTS and the handle does not own it. A null name makes an
// unnamed mutex. Fault "CreateMutexA" makes it fail (null handle).
HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCSTR name);
// A handle to an existing mutex, or null (ERROR_FILE_NOT_FOUND) when none has the name.
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
