/*
 * Collects the facts about the machine that the checker judges. Construction gathers the DirectX
 * version and the processor data, while checkDirectX later compares the version with a
 * requirement, reads texts and display devices through DxDiag, and picks a Direct3D device.
 * Results stay in members for the check list to read, and memory figures are queried afresh on
 * each call. The DxDiag and DirectX checks return 0 for success and 2 for failure, mostly after
 * showing an error box. The DxDiag interfaces live only while queryDxDiag runs.
 */
#include "checker/SystemInfo.h"

#include "platform/AlertableSleep.h"
#include "platform/ComInstances.h"
#include "platform/ComServices.h"
#include "platform/DirectSetup.h"
#include "platform/MessageBox.h"
#include "platform/ProcessorQueries.h"
#include "platform/ShiftJis.h"
#include "platform/SystemQueries.h"
#include "platform/WideText.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace checker {
namespace {

// The call requires dwLength to be set beforehand. On failure the structure is cleared again, so
// the getters below report 0 instead of partly written values.
MEMORYSTATUSEX memoryStatus()
{
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    if (!GlobalMemoryStatusEx(&m)) {
        m = MEMORYSTATUSEX{};
        m.dwLength = sizeof m;
    }
    return m;
}

// An error box of the checker's own (texts given in UTF-8).
void showError(const char* text, const char* caption, UINT flags)
{
    MessageBoxA(nullptr, platform::sjisText(text), platform::sjisText(caption), flags);
}

// Copies the register's four bytes in memory order, which is how CPUID packs its text. No
// terminator is added, so the caller has to supply one.
void copyRegister(char* destination, int value) { std::memcpy(destination, &value, 4); }

// The version letter as text: nothing for none.
std::string letterText(char letter) { return letter != 0 ? std::string(1, letter) : std::string(); }

}  // namespace

// Construction takes about a second on a processor with a time stamp counter, because queryCpu
// measures the clock.
SystemInfo::SystemInfo() { gather(); }

SystemInfo::~SystemInfo() { release(); }

// The global SystemInfo gathers its record first. That call must stay qualified, since a plain
// gather() would call this method again.
void SystemInfo::gather()
{
    ::SystemInfo::gather();
    directXVersion();
    queryCpu();
}

// The array and its count are reset together so that the count never promises entries that are
// gone. The DxDiag interfaces are not handled here, because endDxDiag lets go of them at the end
// of each query.
void SystemInfo::release()
{
    displayDevices.reset();
    displayDeviceCount = 0;
    clearDxDiagTexts();
}

// Also run by queryDxDiag before it reads, because a property that cannot be read leaves its
// destination unchanged.
void SystemInfo::clearDxDiagTexts()
{
    std::memset(processorName, 0, sizeof processorName);
    std::memset(systemManufacturer, 0, sizeof systemManufacturer);
    std::memset(systemModel, 0, sizeof systemModel);
    std::memset(physicalMemoryText, 0, sizeof physicalMemoryText);
}

std::uint64_t SystemInfo::totalPhysicalMemory() const { return memoryStatus().ullTotalPhys; }

// The virtual figures describe the address space of the calling process, not the size of the
// paging file.
std::uint64_t SystemInfo::totalVirtualMemory() const { return memoryStatus().ullTotalVirtual; }

std::uint64_t SystemInfo::availablePhysicalMemory() const { return memoryStatus().ullAvailPhys; }

std::uint64_t SystemInfo::availableVirtualMemory() const { return memoryStatus().ullAvailVirtual; }

// Splits the two setup numbers into words and looks up the name, minor version and letter by major
// version and revision. If the setup call leaves both numbers at zero, the default case applies
// and the name becomes "DirectX0.0".
int SystemInfo::directXVersion()
{
    DWORD version = 0;
    DWORD revision = 0;
    DirectXSetupGetVersion(&version, &revision);
    setupRevision_ = revision;
    const int major = LOWORD(version);
    const WORD revisionHigh = HIWORD(revision);
    const WORD revisionLow = LOWORD(revision);

    const char* name = nullptr;
    int minor = 0;
    char letter = 0;
    switch (major) {
    case 5:
        name = "DirectX5.0";
        break;
    case 6:
        // The exact value has to be tested before the range below, which would also accept 518 and
        // lose the letter.
        if (revisionLow == 518) {
            name = "DirectX6.1a";
            minor = 1;
            letter = 'a';
        } else if (revisionLow >= 436) {
            name = "DirectX6.1";
            minor = 1;
        } else {
            name = "DirectX6.0";
        }
        break;
    case 7:
        // A high word of 1 decides for 7.1 before the low word is looked at; the low word then
        // separates 7.0a from 7.0.
        if (revisionHigh == 1) {
            name = "DirectX7.1";
            minor = 1;
        } else if (revisionLow >= 716) {
            name = "DirectX7.0a";
            letter = 'a';
        } else {
            name = "DirectX7.0";
        }
        break;
    case 8:
        if (revisionHigh == 1) {
            name = "DirectX8.1";
            minor = 1;
        } else {
            name = "DirectX8.0";
        }
        break;
    case 9:
        switch (revisionLow) {
        case 900:
            name = "DirectX9.0";
            break;
        case 901:
            name = "DirectX9.0a";
            letter = 'a';
            break;
        case 902:
            name = "DirectX9.0b";
            letter = 'b';
            break;
        case 904:
            name = "DirectX9.0c";
            letter = 'c';
            break;
        default:
            name = "DirectX9.0c(higher)";
            // With minor 1 an unlisted revision ranks above every 9.0 release: low word 905 gives
            // 9.1 without a letter, which checkDirectX places after 9.0c.
            minor = 1;
            break;
        }
        break;
    default:
        // A negative minor marks a version outside the table; installedVersionText tests for it.
        minor = -1;
        letter = 'x';
        break;
    }
    if (name != nullptr) {
        std::snprintf(directXName, sizeof directXName, "%s", name);
    } else {
        std::snprintf(directXName, sizeof directXName, "DirectX%d.%d", major, revisionHigh);
    }
    directXMajor = major;
    directXMinor = minor;
    directXLetter = letter;
    // With version words 4 and 9 and revision words 0 and 904 the text is "4.09.0000.0904".
    std::snprintf(directXVersionText, sizeof directXVersionText, "%d.%02d.%04d.%04d", HIWORD(version), major,
                  revisionHigh, revisionLow);
    return 0;
}

// Clears every result first, so whatever the processor cannot report stays zero or empty.
// Identification comes from CPUID, the clock from counting time stamp ticks over one second.
void SystemInfo::queryCpu()
{
    std::memset(cpuName, 0, sizeof cpuName);
    std::memset(cpuVendor, 0, sizeof cpuVendor);
    cpuFeatures = CpuFeatures{};
    cpuType = cpuFamily = cpuModel = cpuStepping = 0;
    cpuClockMHz = 0;
    cpuClock = 0.0;
    char brand[49] = {};

    if (CpuIdAvailable()) {
        cpuFeatures.cpuid = 1;
        int r[4];
        CpuId(r, 0);
        // Leaf 0 returns the highest standard leaf in EAX, so leaf 1 is asked for only when it
        // exists.
        if (static_cast<unsigned>(r[0]) >= 1) {
            // CPUID spells the vendor in the order EBX, EDX, ECX, while r holds EAX, EBX, ECX,
            // EDX; hence the indices 1, 3, 2.
            copyRegister(cpuVendor, r[1]);
            copyRegister(cpuVendor + 4, r[3]);
            copyRegister(cpuVendor + 8, r[2]);
            cpuVendor[12] = '\0';
            CpuId(r, 1);
            const unsigned eax = static_cast<unsigned>(r[0]);
            const unsigned edx = static_cast<unsigned>(r[3]);
            // The signature is cut into bit fields: 0xF29 gives stepping 9, model 2, family 15 and
            // type 0. The extended family and model fields are not added.
            cpuStepping = static_cast<int>(eax & 0xF);
            cpuModel = static_cast<int>((eax >> 4) & 0xF);
            cpuFamily = static_cast<int>((eax >> 8) & 0xF);
            cpuType = static_cast<int>((eax >> 12) & 0x3);
            cpuFeatures.fpu = (edx >> 0) & 1;
            cpuFeatures.tsc = (edx >> 4) & 1;
            cpuFeatures.cmov = (edx >> 15) & 1;
            cpuFeatures.mmx = (edx >> 23) & 1;
            cpuFeatures.sse = (edx >> 25) & 1;
            // SSE includes the MMX extensions, so its bit serves as a first answer. The extended
            // leaf below replaces it when available.
            cpuFeatures.mmxExtensions = cpuFeatures.sse;
        }
        CpuId(r, static_cast<int>(0x80000000u));
        const unsigned highestExtended = static_cast<unsigned>(r[0]);
        // Extended leaf numbers have the top bit set, so they are compared as unsigned; as signed
        // integers they would be negative.
        if (highestExtended >= 0x80000001u) {
            CpuId(r, static_cast<int>(0x80000001u));
            const unsigned edx = static_cast<unsigned>(r[3]);
            cpuFeatures.mmxExtensions = (edx >> 22) & 1;
            cpuFeatures.threeDNowExtensions = (edx >> 30) & 1;
            cpuFeatures.threeDNow = (edx >> 31) & 1;
        }
        if (highestExtended >= 0x80000004u) {
            for (unsigned i = 0; i < 3; ++i) {
                CpuId(r, static_cast<int>(0x80000002u + i));
                // Three leaves of 16 bytes fill 48 characters. For i = 1 and k = 2 the four bytes
                // go to offset 24.
                for (int k = 0; k < 4; ++k) copyRegister(brand + 16 * i + 4 * k, r[k]);
            }
            brand[48] = '\0';
        }
    }

    if (cpuFeatures.tsc) {
        // One second of the counter; only the low 32 bits of each reading are kept.
        const DWORD before = static_cast<DWORD>(ReadTimeStampCounter());
        // Blocks the calling thread for the measurement.
        SleepEx(1000, TRUE);
        const DWORD after = static_cast<DWORD>(ReadTimeStampCounter());
        // Unsigned subtraction cancels a wrap of the low word: 4000000000 before and 1705032704
        // after still give 2000000000, which is 2000 MHz.
        const DWORD difference = after - before;
        cpuClock = difference * 0.000001;
        // The whole number drops the fraction: 1000900000 ticks give 1000 here but 1000.9 in
        // cpuClock.
        cpuClockMHz = difference / 1000000;
    }

    if (brand[0] != '\0' && cpuVendor[0] != '\0') {
        std::snprintf(cpuName, sizeof cpuName, "%s - %s", brand, cpuVendor);
    } else {
        std::snprintf(cpuName, sizeof cpuName, "UnKnown");
    }
}

// Returns true only for a property that was read and holds a string; otherwise the destination is
// left as it was. A null string counts as empty text. Longer text is cut to fit the given length.
bool SystemInfo::getStringProperty(IDxDiagContainer* container, const WCHAR* name, char* destination, size_t length)
{
    if (container == nullptr || destination == nullptr || length == 0) return false;
    VARIANT value;
    VariantInit(&value);
    bool read = SUCCEEDED(container->GetProp(name, &value)) && value.vt == VT_BSTR;
    if (read) {
        std::string text;
        if (value.bstrVal != nullptr) {
            // The first call only measures. The length of -1 makes the count include the
            // terminator, and c_str below stops there.
            int needed = WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, nullptr, 0, nullptr, nullptr);
            if (needed > 0) {
                text.resize(static_cast<size_t>(needed));
                WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, text.data(), needed, nullptr, nullptr);
            }
        }
        // Whole characters only, and always room for the terminator.
        size_t cut = platform::sjisFitLength(text.c_str(), length - 1);
        std::memcpy(destination, text.c_str(), cut);
        destination[cut] = '\0';
    }
    // Runs whether or not the read worked, since the variant may own a string or an object that
    // must be freed.
    VariantClear(&value);
    return read;
}

bool SystemInfo::getNumberProperty(IDxDiagContainer* container, const WCHAR* name, DWORD* destination)
{
    if (container == nullptr || destination == nullptr) return false;
    VARIANT value;
    VariantInit(&value);
    bool read = SUCCEEDED(container->GetProp(name, &value)) && value.vt == VT_UI4;
    if (read) *destination = value.ulVal;
    VariantClear(&value);
    return read;
}

// Turns the VARIANT_BOOL, whose true value is -1, into 1 or 0. Any other type counts as unread and
// leaves the destination alone.
bool SystemInfo::getFlagProperty(IDxDiagContainer* container, const WCHAR* name, int* destination)
{
    if (container == nullptr || destination == nullptr) return false;
    VARIANT value;
    VariantInit(&value);
    bool read = SUCCEEDED(container->GetProp(name, &value)) && value.vt == VT_BOOL;
    if (read) *destination = value.boolVal != VARIANT_FALSE ? 1 : 0;
    VariantClear(&value);
    return read;
}

// The interfaces must be released before COM is shut down. This balances one successful
// CoInitialize, so it runs once per query, on success or failure. Clearing the pointers prevents a
// second release.
void SystemInfo::endDxDiag()
{
    if (dxDiagRoot != nullptr) dxDiagRoot->Release();
    dxDiagRoot = nullptr;
    if (dxDiagProvider != nullptr) dxDiagProvider->Release();
    dxDiagProvider = nullptr;
    CoUninitialize();
}

void SystemInfo::readDisplayDevice(IDxDiagContainer* device, DisplayDeviceInfo* info)
{
    getStringProperty(device, u"szChipType", info->chipType, sizeof info->chipType);
    getStringProperty(device, u"szDisplayMemoryLocalized", info->displayMemory, sizeof info->displayMemory);
    getStringProperty(device, u"szDDIVersionEnglish", info->ddiVersion, sizeof info->ddiVersion);
    // Falls back to the number when the text is missing or empty, so a DDI version of 9 is shown
    // as "9".
    if (info->ddiVersion[0] == '\0') {
        DWORD ddi = 0;
        if (getNumberProperty(device, u"dwDDIVersion", &ddi)) {
            std::snprintf(info->ddiVersion, sizeof info->ddiVersion, "%u", static_cast<unsigned>(ddi));
        }
    }
    getStringProperty(device, u"szDeviceIdentifier", info->deviceIdentifier, sizeof info->deviceIdentifier);
    getStringProperty(device, u"szDriverVersion", info->driverVersion, sizeof info->driverVersion);

    // A flag that cannot be read counts as not set.
    int enabled = 0;
    int exists = 0;
    getFlagProperty(device, u"b3DAccelerationEnabled", &enabled);
    // The second flag is asked for only when the first is set; either way the result is 1 only if
    // both are. The AGP flags below form the same kind of chain with three links.
    if (enabled) getFlagProperty(device, u"b3DAccelerationExists", &exists);
    info->accelerated = enabled && exists ? 1 : 0;

    int agpEnabled = 0;
    int agpExists = 0;
    int agpKnown = 0;
    getFlagProperty(device, u"bAGPEnabled", &agpEnabled);
    if (agpEnabled) getFlagProperty(device, u"bAGPExists", &agpExists);
    if (agpExists) getFlagProperty(device, u"bAGPExistenceValid", &agpKnown);
    info->agp = agpEnabled && agpExists && agpKnown ? 1 : 0;
}

// Opens the DxDiag provider, copies the system texts and one record per display device, then
// closes everything again. Returns 0, or 2 after any failure. The copied texts and records outlive
// the interfaces.
int SystemInfo::queryDxDiag()
{
    if (FAILED(CoInitialize(nullptr))) {
        showError("COMの初期化に失敗しました。", "Error", MB_ICONERROR);
        return 2;
    }
    // Every later failure releases what was obtained and undoes the initialisation.
    auto fail = [this](const char* message) {
        // A null message ends the query without a box.
        if (message != nullptr) showError(message, "Error", MB_ICONERROR);
        endDxDiag();
        return 2;
    };

    HRESULT result = CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                      reinterpret_cast<LPVOID*>(&dxDiagProvider));
    if (FAILED(result) || dxDiagProvider == nullptr) return fail("COMインスタンスの作成に失敗しました。");

    DXDIAG_INIT_PARAMS parameters{};
    parameters.dwSize = sizeof parameters;
    parameters.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
    // WHQL checks stay off because they may make DxDiag go online for certificates.
    parameters.bAllowWHQLChecks = FALSE;
    parameters.pReserved = nullptr;
    if (FAILED(dxDiagProvider->Initialize(&parameters))) return fail("コンテナの初期化に失敗しました。");
    if (FAILED(dxDiagProvider->GetRootContainer(&dxDiagRoot)) || dxDiagRoot == nullptr) {
        return fail("コンテナの取得に失敗しました。");
    }

    IDxDiagContainer* system = nullptr;
    if (FAILED(dxDiagRoot->GetChildContainer(u"DxDiag_SystemInfo", &system)) || system == nullptr) {
        return fail("DxDiag_SystemInfoを利用できません");
    }
    // Old texts are dropped only once the new container is at hand, so an earlier failure leaves
    // them as they were.
    clearDxDiagTexts();
    getStringProperty(system, u"szSystemManufacturerEnglish", systemManufacturer, sizeof systemManufacturer);
    getStringProperty(system, u"szSystemModelEnglish", systemModel, sizeof systemModel);
    getStringProperty(system, u"szProcessorEnglish", processorName, sizeof processorName);
    getStringProperty(system, u"szPhysicalMemoryEnglish", physicalMemoryText, sizeof physicalMemoryText);
    system->Release();

    IDxDiagContainer* devices = nullptr;
    DWORD count = 0;
    if (FAILED(dxDiagRoot->GetChildContainer(u"DxDiag_DisplayDevices", &devices)) || devices == nullptr ||
        FAILED(devices->GetNumberOfChildContainers(&count))) {
        // endDxDiag knows only the root and the provider, so local containers must be released
        // before failing.
        if (devices != nullptr) devices->Release();
        return fail("DxDiag_DisplayDevicesを利用できません");
    }
    // The new records start with their defaults, so unread fields are empty or 0. A count of 0 is
    // valid: the loop is skipped and the query succeeds.
    displayDevices = std::make_unique<DisplayDeviceInfo[]>(count);
    displayDeviceCount = count;

    for (DWORD i = 0; i < count; ++i) {
        WCHAR name[256] = {};
        IDxDiagContainer* device = nullptr;
        // One unreadable device fails the whole query; the records read so far stay in the array.
        if (FAILED(devices->EnumChildContainerNames(i, name, 256)) ||
            FAILED(devices->GetChildContainer(name, &device)) || device == nullptr) {
            devices->Release();
            return fail(nullptr);
        }
        readDisplayDevice(device, &displayDevices[i]);
        device->Release();
    }
    devices->Release();
    endDxDiag();
    return 0;
}

// Refuses a device that reports no vertex streams. It shows its own box, so checkDirectX can bring
// it up once for each device type it tries.
HRESULT SystemInfo::checkCaps(const D3DCAPS8* caps)
{
    if (caps == nullptr || caps->MaxStreams == 0) {
        showError("デバイスがDirectXに対応していません。\n(同時に使える頂点ストリームがありません。)", "Error",
                  MB_ICONERROR);
        return E_FAIL;
    }
    return S_OK;
}

// Relies on directXVersion having run. Typical results are "9.0c" and "7.1"; major 10 with a zero
// high revision word gives "10.0" instead of exposing the -1 marker.
void SystemInfo::installedVersionText(char* text, size_t size) const
{
    if (directXMinor < 0) {
        // Outside the naming table: the numbers its name shows, no letter.
        std::snprintf(text, size, "%d.%d", directXMajor, HIWORD(setupRevision_));
    } else {
        std::snprintf(text, size, "%d.%d%s", directXMajor, directXMinor, letterText(directXLetter).c_str());
    }
}

// Runs the stages in order: version, DxDiag, then Direct3D. The first failure ends the check with
// 2, so later members may keep older values.
int SystemInfo::checkDirectX(int major, int minor, char letter)
{
    directXVersion();
    // Compares major, then minor, then letter, where no letter is 0 and sorts before 'a'. Against
    // 7.0a, plain 7.0 fails on the letter, 7.1 passes on the minor and 9.0c on the major.
    const bool sufficient =
        directXMajor > major ||
        (directXMajor == major &&
         (directXMinor > minor ||
          (directXMinor == minor && static_cast<unsigned char>(directXLetter) >= static_cast<unsigned char>(letter))));
    if (!sufficient) {
        char installed[32];
        installedVersionText(installed, sizeof installed);
        char required[48];
        std::snprintf(required, sizeof required, "%d.%d%s", major, minor, letterText(letter).c_str());
        const char* format = platform::sjisText(
            "お使いのパソコンにはDirectX %sがインストールされておりますが、\n"
            "このアプリケーションはDirectX %sを使用する為、\n"
            "お客様のパソコンではプレイすることができません。\n\n"
            "正常に起動させる為にはDirectX %s以上をインストールして下さい。");
        // Each of the three inserted texts is shorter than the 48 bytes of required, so this size
        // holds the filled-in message and its terminator.
        std::vector<char> text(std::strlen(format) + 3 * sizeof required + 1);
        std::snprintf(text.data(), text.size(), format, installed, required, required);
        MessageBoxA(nullptr, text.data(), platform::sjisText("DirectXインストール確認"), MB_ICONERROR);
        return 2;
    }

    if (queryDxDiag() == 2) return 2;

    IDirect3D8* direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (direct3D == nullptr) {
        showError("Direct3Dオブジェクトの作成に失敗しました。\nソフトウェアサポートにご連絡ください。", "エラー",
                  MB_ICONERROR);
        return 2;
    }

    // Both are reset first, so a failed device search leaves -1 rather than an earlier choice.
    adapter = -1;
    deviceType = -1;
    int chosen = -1;
    // The hardware device is tried first and the reference device only if it fails. The caps are
    // cleared for each try, so deviceCaps ends up describing the chosen device.
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
        deviceCaps = D3DCAPS8{};
        if (SUCCEEDED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &deviceCaps)) &&
            checkCaps(&deviceCaps) == S_OK) {
            chosen = static_cast<int>(type);
            break;
        }
    }
    if (chosen < 0) {
        char caption[32];
        std::snprintf(caption, sizeof caption, "Error(%d)", static_cast<int>(E_FAIL));
        MessageBoxA(nullptr,
                    platform::sjisText(
                        "デバイスの環境チェックに失敗しました。\nお使いのパソコンではDirectX9.0cはお使いになれません。"),
                    caption, MB_OK);
        direct3D->Release();
        return 2;
    }

    adapter = 0;
    deviceType = chosen;
    D3DDISPLAYMODE mode{};
    // The display mode is optional: if it cannot be read, its members keep their previous values
    // and the check still succeeds.
    if (SUCCEEDED(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
        displayMode.width = static_cast<int>(mode.Width);
        displayMode.height = static_cast<int>(mode.Height);
        displayMode.refreshRate = static_cast<int>(mode.RefreshRate);
        displayMode.format = static_cast<int>(mode.Format);
        formatName(mode.Format, displayFormatName);
    }
    direct3D->Release();
    return 0;
}

}  // namespace checker
