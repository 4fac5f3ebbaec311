// The fact sources behind the system queries: one interface per area (the
// DirectX setup version, the DxDiag tree, the processor, sleeping, memory,
// the Direct3D adapter). The host's own source answers unless a test has
// installed another one in its place.
#pragma once

#include <atomic>

namespace platform::facts {

// The host's source of an area; each area defines it beside its host implementation.
template <class Facts>
Facts& hostFacts();

template <class Facts>
std::atomic<Facts*>& installedSlot()
{
    static std::atomic<Facts*> slot{nullptr};
    return slot;
}

// The source the Windows-shaped calls ask: the installed one, else the host's.
template <class Facts>
Facts& facts()
{
    Facts* installed = installedSlot<Facts>().load();
    return installed != nullptr ? *installed : hostFacts<Facts>();
}

// Puts a source in place of the host's; null returns to the host's.
template <class Facts>
void install(Facts* source)
{
    installedSlot<Facts>().store(source);
}

// A source that is installed while it lives (the fakes of the tests derive from it).
template <class Facts>
class Installed : public Facts {
public:
    Installed() { install<Facts>(this); }
    ~Installed() override
    {
        Facts* self = this;
        installedSlot<Facts>().compare_exchange_strong(self, nullptr);
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

}  // namespace platform::facts
