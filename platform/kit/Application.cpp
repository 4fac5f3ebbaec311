/*
 * Keeps one program-wide pointer to the Application last started, and ties each Application to the
 * frame current when it was constructed or started.
 */
#include "platform/GameKit.h"

#include <atomic>

namespace gamekit {
namespace {

std::atomic<Application*> startedApplication{nullptr};

}  // namespace

Application::Application() : frame_(currentFrame()) {}

Application::~Application()
{
    Application* self = this;
    // Clears the pointer only if it still names this object, so another Application started since
    // stays current.
    startedApplication.compare_exchange_strong(self, nullptr);
}

int Application::start()
{
    // The frame may have become current only after construction.
    frame_ = currentFrame();
    startedApplication.store(this);
    int result = runLoop();
    Application* self = this;
    startedApplication.compare_exchange_strong(self, nullptr);
    return result;
}

int Application::wait()
{
    if (frame_ != nullptr) frame_->waitUntilStopped();
    return 0;
}

ApplicationFrame* Application::frame() { return frame_; }

Application* currentApplication() { return startedApplication.load(); }

}  // namespace gamekit
