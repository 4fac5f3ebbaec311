// The checker's facts about the PC: the game's system information (memory,
// operating system, languages) and, on top, the installed DirectX, the
// processor and its clock, the DxDiag texts and display devices, and the
// Direct3D capability test. Texts are Shift-JIS.
#pragma once

#include "checker/DisplayDeviceInfo.h"
#include "frame/SystemInfo.h"
#include "platform/Direct3D8.h"
#include "platform/DxDiag.h"

#include <cstdint>
#include <memory>

namespace checker {

struct CpuFeatures {
    int fpu = 0;
    int tsc = 0;
    int cmov = 0;
    int cpuid = 0;
    int mmx = 0;
    // SSE, or the AMD MMX extensions when the extended leaves exist.
    int mmxExtensions = 0;
    int sse = 0;
    int threeDNow = 0;
    int threeDNowExtensions = 0;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    int format = 0;
};

class SystemInfo : public ::SystemInfo {
public:
    static constexpr size_t kDxDiagTextSize = 128;

    // Zeroes the record and gathers it (this sleeps a second to measure the clock).
    SystemInfo();
    ~SystemInfo();
    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;

    // The game's gathering, then the DirectX version and the processor.
    void gather();
    // Frees the display devices and clears the four DxDiag texts.
    void release();

    // Each reads the memory status afresh (bytes).
    std::uint64_t totalPhysicalMemory() const;
    std::uint64_t totalVirtualMemory() const;
    std::uint64_t availablePhysicalMemory() const;
    std::uint64_t availableVirtualMemory() const;

    // Asks the setup library and fills the DirectX fields; returns 0.
    int directXVersion();
    // Fills the processor fields (sleeps a second when there is a time-stamp counter).
    void queryCpu();
    // Reads the DxDiag texts and display devices: 0, or 2 after a failure.
    int queryDxDiag();
    // 0 for a usable device, E_FAIL (after telling the user) for one without vertex streams.
    HRESULT checkCaps(const D3DCAPS8* caps);
    // 0 when the installed DirectX is at least major.minor letter (0 for none)
    // and a Direct3D device qualifies; 2 once the user has been told why not.
    int checkDirectX(int major, int minor, char letter);

    // DxDiag property readers: false (destination unchanged) when the property
    // cannot be read or has another type.
    // A text into length bytes, whole Shift-JIS characters, always terminated.
    static bool getStringProperty(IDxDiagContainer* container, const WCHAR* name, char* destination, size_t length);
    static bool getNumberProperty(IDxDiagContainer* container, const WCHAR* name, DWORD* destination);
    // Stored as 0 or 1.
    static bool getFlagProperty(IDxDiagContainer* container, const WCHAR* name, int* destination);

    char cpuName[260] = {};
    char cpuVendor[128] = {};
    CpuFeatures cpuFeatures;
    int cpuType = 0;
    int cpuFamily = 0;
    int cpuModel = 0;
    int cpuStepping = 0;
    unsigned cpuClockMHz = 0;
    double cpuClock = 0.0;

    // Wide enough for every name of the table ("DirectX9.0c(higher)").
    char directXName[32] = {};
    char directXVersionText[32] = {};
    int directXMajor = 0;
    int directXMinor = 0;
    char directXLetter = 0;

    char processorName[kDxDiagTextSize] = {};
    char systemManufacturer[kDxDiagTextSize] = {};
    char systemModel[kDxDiagTextSize] = {};
    char physicalMemoryText[kDxDiagTextSize] = {};
    std::unique_ptr<DisplayDeviceInfo[]> displayDevices;
    unsigned displayDeviceCount = 0;

    int adapter = -1;
    int deviceType = -1;
    DisplayMode displayMode;
    char displayFormatName[16] = {};
    D3DCAPS8 deviceCaps{};

    IDxDiagProvider* dxDiagProvider = nullptr;
    IDxDiagContainer* dxDiagRoot = nullptr;

private:
    // The version as the check's message names it ("7.0", "6.1a").
    void installedVersionText(char* text, size_t size) const;
    void clearDxDiagTexts();
    void readDisplayDevice(IDxDiagContainer* device, DisplayDeviceInfo* info);
    // Releases the root and the provider and undoes the COM initialisation.
    void endDxDiag();

    DWORD setupRevision_ = 0;
};

}  // namespace checker
