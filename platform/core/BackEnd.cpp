// The one place that chooses between the SDL and the headless back end.
#include "platform/core/BackEnd.h"

#include "platform/Headless.h"
#include "platform/headless/HeadlessBackEnd.h"
#include "platform/sdl/SdlBackEnd.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct BackEndSet {
    backend::Display* display;
    backend::AudioOutput* audioOutput;
    backend::InputSource* input;
    backend::MessageBoxHost* messageBox;
};

const BackEndSet& headlessSet()
{
    static const BackEndSet set{&headless::display(), &headless::audioOutput(), &headless::input(),
                                &headless::messageBox()};
    return set;
}

const BackEndSet& sdlSet()
{
    static const BackEndSet set{&sdl::display(), &sdl::audioOutput(), &sdl::input(), &sdl::messageBox()};
    return set;
}

std::atomic<const BackEndSet*> chosen{nullptr};

// Until the program or a test chooses, DRESMUL_HEADLESS decides at the first use:
// set to a non-empty value other than "0" it chooses the headless back end.
const BackEndSet& current()
{
    const BackEndSet* set = chosen.load(std::memory_order_acquire);
    if (set != nullptr) return *set;
    const char* value = std::getenv("DRESMUL_HEADLESS");
    bool headless = value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    const BackEndSet* decided = headless ? &headlessSet() : &sdlSet();
    chosen.compare_exchange_strong(set, decided, std::memory_order_acq_rel);
    return *chosen.load(std::memory_order_acquire);
}

}  // namespace

void setHeadless(bool on) { chosen.store(on ? &headlessSet() : &sdlSet(), std::memory_order_release); }

namespace backend {

Display& display() { return *current().display; }
AudioOutput& audioOutput() { return *current().audioOutput; }
InputSource& input() { return *current().input; }
MessageBoxHost& messageBox() { return *current().messageBox; }

}  // namespace backend
}  // namespace platform
