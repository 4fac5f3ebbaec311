// The window procedures of the system's control classes.
#pragma once

#include "platform/WindowServices.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform::controls {

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT progressBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT treeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The state of each window of a control class, made when the window is made
// and dropped when it is destroyed. A procedure runs on the window's thread;
// the lock keeps tests that read a state from another thread safe.
template <typename T>
class ControlStates {
public:
    T* make(HWND window)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto& slot = states_[window];
        slot = std::make_unique<T>();
        return slot.get();
    }
    T* find(HWND window)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = states_.find(window);
        return it == states_.end() ? nullptr : it->second.get();
    }
    void drop(HWND window)
    {
        std::lock_guard<std::mutex> guard(lock_);
        states_.erase(window);
    }
    // The window's state for a message: made on WM_NCCREATE, dropped on
    // WM_NCDESTROY (null then, as before it was made).
    T* follow(HWND window, UINT message)
    {
        if (message == WM_NCCREATE) return make(window);
        if (message == WM_NCDESTROY) {
            drop(window);
            return nullptr;
        }
        return find(window);
    }

private:
    std::mutex lock_;
    std::map<HWND, std::unique_ptr<T>> states_;
};

}  // namespace platform::controls
