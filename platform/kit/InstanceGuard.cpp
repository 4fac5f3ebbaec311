// The single-instance guard: one abstract-namespace socket per program.
#include "platform/AbstractSocket.h"
#include "platform/FileServices.h"
#include "platform/GameKit.h"
#include "platform/ShiftJis.h"
#include "platform/kit/KitInternals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace gamekit {
namespace {

constexpr char kSocketKind[] = "instance";
constexpr char kRaise[] = "raise";
constexpr size_t kMostPending = 16;

std::mutex guardLock;
int listening = -1;                 // the holder's socket while it holds the name
std::vector<int> pendingRequests;   // accepted connections whose request has not arrived yet
std::string programPathOverride;
bool programPathOverridden = false;
std::atomic<int> raises{0};

std::string programPath()
{
    {
        std::lock_guard<std::mutex> guard(guardLock);
        if (programPathOverridden) return programPathOverride;
    }
    char path[MAX_PATH * 4] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

void bringWindowForward()
{
    raises.fetch_add(1);
    HWND window = currentWindow();
    if (window == nullptr) return;
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

// Reads what a connection sent: true once it has answered (or failed), false while it has nothing yet.
bool serve(int connection)
{
    char text[16] = {};
    ssize_t n = ::recv(connection, text, sizeof text - 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
    if (n > 0 && std::strncmp(text, kRaise, std::strlen(kRaise)) == 0) bringWindowForward();
    ::close(connection);
    return true;
}

}  // namespace

MutexHolder::MutexHolder() = default;

MutexHolder::~MutexHolder() { release(); }

void MutexHolder::release()
{
    if (socket_ < 0) return;
    std::lock_guard<std::mutex> guard(guardLock);
    if (listening == socket_) {
        listening = -1;
        for (int connection : pendingRequests) ::close(connection);
        pendingRequests.clear();
    }
    ::close(socket_);
    socket_ = -1;
}

std::string instanceNameForPath(const char* programPath)
{
    std::string name = programPath != nullptr ? programPath : "";
    for (size_t i = 0; i < name.size(); ++i) {
        if (platform::isSjisLeadByte(static_cast<unsigned char>(name[i]))) {
            ++i;  // the second byte of a two-byte character is never a '\'
        } else if (name[i] == '\\') {
            name[i] = '?';
        }
    }
    return name;
}

bool checkSingleInstance(const char* name, MutexHolder* holder)
{
    if (holder == nullptr) return false;
    std::string key = (name == nullptr || name[0] == '\0') ? instanceNameForPath(programPath().c_str()) : name;
    holder->release();
    int fd = platform::sockets::bindAbstract(kSocketKind, key);
    if (fd >= 0) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            return false;
        }
        holder->socket_ = fd;
        std::lock_guard<std::mutex> guard(guardLock);
        listening = fd;
        return true;
    }
    if (errno != EADDRINUSE) return false;
    // Another instance runs: ask it to come forward and leave.
    int connection = platform::sockets::connectAbstract(kSocketKind, key);
    if (connection >= 0) {
        ssize_t sent = ::send(connection, kRaise, std::strlen(kRaise), MSG_NOSIGNAL);
        (void)sent;  // the request is a courtesy: this instance ends either way
        ::close(connection);
    }
    return false;
}

int raisesAnswered() { return raises.load(); }

void useProgramPath(const char* path)
{
    std::lock_guard<std::mutex> guard(guardLock);
    programPathOverridden = path != nullptr;
    programPathOverride = path != nullptr ? path : "";
}

namespace internal {

void answerRaiseRequests()
{
    std::vector<int> connections;
    {
        std::lock_guard<std::mutex> guard(guardLock);
        if (listening < 0) return;
        for (;;) {
            int connection = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (connection < 0) break;
            pendingRequests.push_back(connection);
        }
        connections.swap(pendingRequests);
    }
    std::vector<int> waiting;
    for (int connection : connections) {
        if (!serve(connection)) waiting.push_back(connection);
    }
    std::lock_guard<std::mutex> guard(guardLock);
    if (listening < 0) {
        for (int connection : waiting) ::close(connection);
        return;
    }
    pendingRequests.insert(pendingRequests.end(), waiting.begin(), waiting.end());
    // A caller that connects and never says anything is not waited for without end.
    while (pendingRequests.size() > kMostPending) {
        ::close(pendingRequests.front());
        pendingRequests.erase(pendingRequests.begin());
    }
}

}  // namespace internal
std::string programFilePath() { return programPath(); }

}  // namespace gamekit
