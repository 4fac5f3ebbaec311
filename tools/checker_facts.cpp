// Prints the checker's record of this machine: what the checker gathers at
// start (memory, OS, languages, DirectX, processor and clock, which takes a
// second) and what its DirectX check adds (DxDiag texts, display devices, the
// Direct3D test). Run with DRESMUL_HEADLESS=1 for the machine without its
// display, or on a desktop (xvfb-run) for the machine with one.
#include "checker/SystemInfo.h"
#include "platform/Headless.h"
#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"

#include <cstdio>
#include <string>

namespace {

// Converts the record's Shift-JIS texts before they are printed, so the output is UTF-8. Fields
// passed to line() without this call go out byte for byte.
std::string utf8(const char* sjis) { return platform::sjisToUtf8(sjis); }

// Pads the name to 22 columns so the values line up. A longer name is not cut; it only pushes its
// value to the right.
void line(const char* name, const std::string& value) { std::printf("%-22s %s\n", name, value.c_str()); }

std::string number(unsigned long long value) { return std::to_string(value); }

// Rounds up to whole megabytes by adding one byte less than a megabyte before the shift: 1048576
// bytes give 1 MB, 1048577 give 2 MB and 0 stays 0. The exact byte count follows in brackets
// because the rounding hides it.
std::string megabytes(unsigned long long bytes)
{
    return number((bytes + (1ull << 20) - 1) >> 20) + " MB (" + number(bytes) + " bytes)";
}

}  // namespace

int main()
{
    std::printf("mode                   %s\n", platform::isHeadless() ? "headless" : "display");
    checker::SystemInfo info;
    // The check has to run before the printing below, because the later lines read the fields it
    // fills. Its result is printed as a line of its own and also decides the exit status.
    int check = info.checkDirectX(7, 0, 'a');

    line("colourDepth", number(info.colourDepth));
    line("totalPhysical", megabytes(info.totalPhysicalMemory()));
    line("availablePhysical", megabytes(info.availablePhysicalMemory()));
    line("totalVirtual", megabytes(info.totalVirtualMemory()));
    line("availableVirtual", megabytes(info.availableVirtualMemory()));
    line("totalPageFile", megabytes(info.totalPageFile));
    line("availablePageFile", megabytes(info.availablePageFile));
    line("osCode", number(info.osCode));
    line("osName", "\"" + utf8(info.osDisplayName) + "\"");
    line("osVersion", info.osVersion);
    line("systemLanguage", info.systemLanguage);
    line("userLanguage", info.userLanguage);
    line("cpuName", utf8(info.cpuName));
    line("cpuVendor", info.cpuVendor);
    const checker::CpuFeatures& f = info.cpuFeatures;
    char features[160];
    std::snprintf(features, sizeof features,
                  "fpu %d tsc %d cmov %d cpuid %d mmx %d mmxExt %d sse %d 3dnow %d 3dnowExt %d", f.fpu, f.tsc, f.cmov,
                  f.cpuid, f.mmx, f.mmxExtensions, f.sse, f.threeDNow, f.threeDNowExtensions);
    line("cpuFeatures", features);
    char signature[96];
    std::snprintf(signature, sizeof signature, "type %d family %d model %d stepping %d", info.cpuType, info.cpuFamily,
                  info.cpuModel, info.cpuStepping);
    line("cpuSignature", signature);
    char clock[64];
    std::snprintf(clock, sizeof clock, "%u MHz (%.6f)", info.cpuClockMHz, info.cpuClock);
    line("cpuClock", clock);
    line("directXName", info.directXName);
    line("directXVersionText", info.directXVersionText);
    char dx[64];
    // The temporary string lives until the whole snprintf call has ended, so its c_str() is still
    // valid while the text is formatted. A letter of 0 is shown as "(none)", since a one-character
    // string holding 0 would print as nothing.
    std::snprintf(dx, sizeof dx, "major %d minor %d letter %s", info.directXMajor, info.directXMinor,
                  info.directXLetter != 0 ? std::string(1, info.directXLetter).c_str() : "(none)");
    line("directXNumbers", dx);
    line("checkDirectX(7,0,'a')", number(check));
    line("processorName", "\"" + utf8(info.processorName) + "\"");
    line("systemManufacturer", "\"" + utf8(info.systemManufacturer) + "\"");
    line("systemModel", "\"" + utf8(info.systemModel) + "\"");
    line("physicalMemoryText", "\"" + utf8(info.physicalMemoryText) + "\"");
    line("displayDeviceCount", number(info.displayDeviceCount));
    for (unsigned i = 0; i < info.displayDeviceCount; ++i) {
        const DisplayDeviceInfo& d = info.displayDevices[i];
        char text[640];
        // Each utf8() result is a temporary that lasts until this call returns, so the pointers
        // must not be kept beyond it. Texts longer together than the buffer are cut at 639
        // characters, not written past its end.
        std::snprintf(text, sizeof text,
                      "chip \"%s\" memory \"%s\" ddi \"%s\" id \"%s\" driver \"%s\" accelerated %d agp %d",
                      utf8(d.chipType).c_str(), utf8(d.displayMemory).c_str(), utf8(d.ddiVersion).c_str(),
                      utf8(d.deviceIdentifier).c_str(), utf8(d.driverVersion).c_str(), d.accelerated, d.agp);
        line(("displayDevice[" + number(i) + "]").c_str(), text);
    }
    line("adapter", std::to_string(info.adapter));
    // Only the values 1 and 2 get a name; any other value is printed as the bare number.
    line("deviceType", std::to_string(info.deviceType) +
                           (info.deviceType == 1 ? " (HAL)" : info.deviceType == 2 ? " (REF)" : ""));
    char mode[96];
    std::snprintf(mode, sizeof mode, "%d x %d, %d Hz, format %d \"%s\"", info.displayMode.width,
                  info.displayMode.height, info.displayMode.refreshRate, info.displayMode.format,
                  info.displayFormatName);
    line("displayMode", mode);
    line("deviceCaps.MaxStreams", number(info.deviceCaps.MaxStreams));
    // Read last, so that message boxes logged during the gathering and the check above are
    // included.
    for (const auto& box : platform::msgbox::log()) line("messageBox", box.caption + ": " + box.text);
    // The exit status is 0 only if the DirectX check returned 0, so a script can test the result
    // without reading the text.
    return check == 0 ? 0 : 1;
}
