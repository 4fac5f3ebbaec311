// The tree the DxDiag provider serves: named containers with typed properties
// (texts in UTF-8, 32-bit numbers, flags) and child containers.
#pragma once

#include "platform/WinTypes.h"
#include "platform/facts/FactSource.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::facts {

struct DxDiagValue {
    enum class Kind { Text, Number, Flag };
    Kind kind = Kind::Text;
    std::string text;
    DWORD number = 0;
    bool flag = false;

    static DxDiagValue ofText(std::string text);
    static DxDiagValue ofNumber(DWORD number);
    static DxDiagValue ofFlag(bool flag);
};

struct DxDiagNode {
    std::vector<std::pair<std::string, DxDiagValue>> properties;
    std::vector<std::pair<std::string, DxDiagNode>> children;

    // The property or child of that name (null when there is none).
    const DxDiagValue* property(const std::string& name) const;
    const DxDiagNode* child(const std::string& name) const;
    // Sets a property (replacing one of the same name) or adds a child.
    DxDiagNode& set(const std::string& name, DxDiagValue value);
    DxDiagNode& addChild(const std::string& name, DxDiagNode node = {});
};

class DxDiagFacts {
public:
    virtual ~DxDiagFacts() = default;
    // The whole tree as it stands now (the provider asks once, when it is initialised).
    virtual DxDiagNode collect() = 0;
};

// The host's tree: "DxDiag_SystemInfo" with the processor (from the CPU
// information), the system maker and model (the DMI identity files, when
// readable) and the physical memory ("%lluMB RAM" of the memory figure);
// "DxDiag_DisplayDevices" with one device per display our Direct3D stand-in
// can show on (none without a display), each with the DDI version of the
// stand-in and its software path (no 3-D acceleration). Properties Linux has
// no counterpart for are missing.
class LinuxDxDiagFacts final : public DxDiagFacts {
public:
    // The files are read below root ("" for the host's own /proc and /sys).
    explicit LinuxDxDiagFacts(std::string root = "");
    DxDiagNode collect() override;

    static constexpr DWORD kDdiVersion = 8;

private:
    std::string root_;
};

template <>
DxDiagFacts& hostFacts<DxDiagFacts>();

// A tree the test builds.
class FakeDxDiagFacts final : public Installed<DxDiagFacts> {
public:
    DxDiagNode collect() override
    {
        ++collections;
        return tree;
    }

    DxDiagNode tree;
    int collections = 0;
};

}  // namespace platform::facts
