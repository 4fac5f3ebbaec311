/*
 * Keeps the start-up instance handle and show command in file-wide atomics while an Initializer
 * lives, for the free functions to read. Without one, they answer with the running program's own
 * module and SW_SHOWNORMAL.
 */
#include "platform/GameKit.h"

#include <atomic>

namespace gamekit {
namespace {

std::atomic<HINSTANCE> keptInstance{nullptr};
std::atomic<int> keptShowCommand{SW_SHOWNORMAL};

}  // namespace

Initializer::Initializer(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR /*commandLine*/, int showCommand)
{
    keptInstance.store(instance);
    keptShowCommand.store(showCommand);
}

Initializer::~Initializer()
{
    keptInstance.store(nullptr);
    keptShowCommand.store(SW_SHOWNORMAL);
}

HINSTANCE moduleInstance()
{
    HINSTANCE instance = keptInstance.load();
    return instance != nullptr ? instance : GetModuleHandleA(nullptr);
}

int startShowCommand() { return keptShowCommand.load(); }

}  // namespace gamekit
