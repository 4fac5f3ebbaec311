// Every kernel HANDLE the layer gives out (files, threads, events, mutexes)
// points at one of these; CloseHandle closes and deletes it.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Releases what the object holds; false reports a failed close to CloseHandle.
    virtual bool close() { return true; }
};

// The object behind a handle, or null for null and INVALID_HANDLE_VALUE.
KernelObject* kernelObject(HANDLE handle);

}  // namespace platform

BOOL CloseHandle(HANDLE handle);
