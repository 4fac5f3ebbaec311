#include "platform/posix/AbstractSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform::sockets {
namespace {

// The address of "dresmul-<kind>-<uid>-<name>" after the leading NUL.
socklen_t addressOf(const std::string& kind, const std::string& name, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::string text = "dresmul-" + kind + "-" + std::to_string(::getuid()) + "-" + name;
    const size_t room = sizeof address->sun_path - 1;
    if (text.size() > room) {
        // FNV-1a over the whole text keeps long names that share a beginning apart.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
        char tail[24];
        std::snprintf(tail, sizeof tail, "#%016llx", static_cast<unsigned long long>(hash));
        text = text.substr(0, room - std::strlen(tail)) + tail;
    }
    std::memcpy(address->sun_path + 1, text.data(), text.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
}

// A socket bound or connected to the name; -1 with the call's errno when that fails.
int openAbstract(const std::string& kind, const std::string& name, int (*attach)(int, const sockaddr*, socklen_t))
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address;
    socklen_t size = addressOf(kind, name, &address);
    if (attach(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

int bindAbstract(const std::string& kind, const std::string& name) { return openAbstract(kind, name, ::bind); }

int connectAbstract(const std::string& kind, const std::string& name) { return openAbstract(kind, name, ::connect); }

}  // namespace platform::sockets
