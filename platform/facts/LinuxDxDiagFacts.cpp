/*
 * Builds a DxDiag tree from the host's processor list, firmware identity files, memory figures and
 * display state. Texts that cannot be read are left out of the tree, so a reader must expect
 * missing properties.
 */
#include "platform/facts/DxDiagFacts.h"

#include "platform/facts/HostDisplay.h"
#include "platform/facts/MemoryFacts.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace platform::facts {
namespace {

std::string trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, since the positions found would not be usable in substr().
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The first line of a small identity file ("" when it cannot be read).
std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    // An unreadable file and an empty one both give "", which setWhenKnown() then skips.
    if (!in || !std::getline(in, line)) return "";
    return trimmed(line);
}

// The processor's model name and the number of logical processors listed.
void readCpuInfo(const std::string& path, std::string* model, int* processors)
{
    std::ifstream in(path);
    std::string line;
    // The file lists "key : value" lines in a block per logical processor; the blank lines between
    // blocks have no colon and are passed over.
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = trimmed(line.substr(0, colon));
        if (key == "processor") ++*processors;
        // The first model name wins, and a further colon in it survives because only the first one
        // splits the line.
        if (key == "model name" && model->empty()) *model = trimmed(line.substr(colon + 1));
    }
}

void setWhenKnown(DxDiagNode& node, const char* name, const std::string& text)
{
    if (!text.empty()) node.set(name, DxDiagValue::ofText(text));
}

}  // namespace

// The root is put before the /proc and /sys paths; memory and display are not looked up through
// it.
LinuxDxDiagFacts::LinuxDxDiagFacts(std::string root) : root_(std::move(root)) {}

DxDiagNode LinuxDxDiagFacts::collect()
{
    DxDiagNode root;
    DxDiagNode& system = root.addChild("DxDiag_SystemInfo");

    std::string model;
    int processors = 0;
    readCpuInfo(root_ + "/proc/cpuinfo", &model, &processors);
    // With 8 processors, "X" becomes "X (8 CPUs)"; without a model name the count is dropped as
    // well.
    if (!model.empty() && processors > 1) model += " (" + std::to_string(processors) + " CPUs)";
    setWhenKnown(system, "szProcessorEnglish", model);
    setWhenKnown(system, "szSystemManufacturerEnglish", firstLine(root_ + "/sys/class/dmi/id/sys_vendor"));
    setWhenKnown(system, "szSystemModelEnglish", firstLine(root_ + "/sys/class/dmi/id/product_name"));

    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (facts<MemoryFacts>().status(&memory)) {
        constexpr DWORDLONG kMegabyte = 1024 * 1024;
        char text[64];
        // Rounded up to whole megabytes: 512 MB plus one byte gives "513MB RAM".
        std::snprintf(text, sizeof text, "%lluMB RAM",
                      static_cast<unsigned long long>((memory.ullTotalPhys + kMegabyte - 1) / kMegabyte));
        system.set("szPhysicalMemoryEnglish", DxDiagValue::ofText(text));
    }

    // The system node is complete by now, so its reference need not outlast this second
    // addChild().
    DxDiagNode& displays = root.addChild("DxDiag_DisplayDevices");
    // Without a display the container node stays in the tree, but empty.
    if (hostHasDisplay()) {
        DxDiagNode& device = displays.addChild("0");
        device.set("dwDDIVersion", DxDiagValue::ofNumber(kDdiVersion));
        // The stand-in draws in software: no 3-D acceleration to enable.
        device.set("b3DAccelerationEnabled", DxDiagValue::ofFlag(false));
        device.set("b3DAccelerationExists", DxDiagValue::ofFlag(false));
    }
    return root;
}

template <>
DxDiagFacts& hostFacts<DxDiagFacts>()
{
    static LinuxDxDiagFacts host;
    return host;
}

}  // namespace platform::facts
