#include "platform/NamedMutex.h"

#include "platform/posix/AbstractSocket.h"
#include "platform/FaultRegistry.h"
#include "platform/FileServices.h"
#include "platform/KernelObject.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

class MutexObject final : public platform::KernelObject {
public:
    explicit MutexObject(int socket, bool owned) : socket_(socket), owned_(owned) {}
    ~MutexObject() override { close(); }
    bool close() override
    {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
        return true;
    }
    bool release()
    {
        if (!owned_) return false;
        owned_ = false;
        return true;
    }

private:
    int socket_;  // holds the name while open; -1 for a handle to another holder's mutex
    bool owned_;
};

// A named mutex belongs to the desktop session that creates it, as a mutex
// without a namespace prefix does: the session is the display the program
// shows on (none for a program without one), so programs on two displays of
// one user do not see each other's names.
std::string sessionName(const char* name)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') display = std::getenv("WAYLAND_DISPLAY");
    return std::string(display == nullptr ? "" : display) + "/" + name;
}

// Binds the name; the socket, or -1 with errno EADDRINUSE when someone holds it.
int bindName(const char* name) { return platform::sockets::bindAbstract("mutex", sessionName(name)); }

}  // namespace

HANDLE CreateMutexA(SECURITY_ATTRIBUTES* /*attributes*/, BOOL initialOwner, LPCSTR name)
{
    if (platform::faults::hit("CreateMutexA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_SUCCESS);
        return new MutexObject(-1, initialOwner != FALSE);
    }
    int fd = bindName(name);
    if (fd < 0) {
        if (errno == EADDRINUSE) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return new MutexObject(-1, false);
        }
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return new MutexObject(fd, initialOwner != FALSE);
}

HANDLE OpenMutexA(DWORD /*access*/, BOOL /*inherit*/, LPCSTR name)
{
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    int fd = bindName(name);
    if (fd >= 0) {
        // Nobody holds it: there is no such mutex.
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (errno != EADDRINUSE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return new MutexObject(-1, false);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto* object = dynamic_cast<MutexObject*>(platform::kernelObject(mutex));
    if (object == nullptr) return FALSE;
    return object->release() ? TRUE : FALSE;
}
