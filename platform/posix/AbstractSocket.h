// Names in the abstract socket namespace (Linux): held by a bound socket,
// freed by the kernel when the socket closes or its process ends, however it
// ends. Names are per user; one too long for a socket address is replaced by
// its prefix and a hash of the whole name. Sockets are close-on-exec.
#pragma once

#include <string>

namespace platform::sockets {

// A stream socket bound to the name, or -1 (errno EADDRINUSE when another holds it).
int bindAbstract(const std::string& kind, const std::string& name);
// A stream socket connected to the holder of the name, or -1.
int connectAbstract(const std::string& kind, const std::string& name);

}  // namespace platform::sockets
