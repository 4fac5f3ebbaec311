/*
 * Turns handles back into objects and closes them. CloseHandle deletes the object before it looks
 * at close()'s result or an armed fault, so even a FALSE from those ends the handle.
 */
#include "platform/KernelObject.h"

#include "platform/FaultRegistry.h"

namespace platform {

KernelObject* kernelObject(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    return static_cast<KernelObject*>(handle);
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    platform::KernelObject* object = platform::kernelObject(handle);
    if (object == nullptr) return FALSE;
    bool closed = object->close();
    delete object;
    if (platform::faults::hit("CloseHandle")) return FALSE;
    return closed ? TRUE : FALSE;
}
