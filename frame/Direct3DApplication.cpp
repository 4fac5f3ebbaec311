/*
 * Owns the Direct3D interface and device and drives the program from start to quit. runMainLoop
 * initialises Direct3D, calls the start hooks and then alternates between messages, idle work and
 * timed frames. createDevice builds presentParameters from the fullscreen flag, and
 * recoverLostDevice reuses them for its reset. deviceLost links the two halves of a frame: a
 * render that reports the loss sets it, and recovery before a later render clears it.
 */
#include "frame/Direct3DApplication.h"

#include "platform/ComServices.h"
#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"
#include "platform/TimeServices.h"

#include <cstdio>

namespace {

// "Error(%d)" with the result printed as a signed number.
void showError(const char* text, HRESULT result, UINT flags = MB_OK)
{
    // E_FAIL, 0x80004005, appears as "Error(-2147467259)".
    char caption[64];
    std::snprintf(caption, sizeof caption, "Error(%d)", static_cast<int>(result));
    MessageBoxA(nullptr, text, caption, flags);
}

}  // namespace

Direct3DApplication::Direct3DApplication()
{
    // The members have no initialisers in the class, so both calls are needed before anything
    // tests a pointer or the fullscreen flag.
    Direct3DApplication::clearDeviceState();
    Direct3DApplication::clearDisplaySizes();
}

Direct3DApplication::~Direct3DApplication() { Direct3DApplication::shutdownDirect3D(); }

int Direct3DApplication::clearDeviceState()
{
    // The pointers are forgotten, not released, so this may run only while no interface is held.
    direct3D = nullptr;
    device = nullptr;
    presentParameters = D3DPRESENT_PARAMETERS{};
    refreshRateHz = 0;
    deviceLost = 0;
    return 0;
}

int Direct3DApplication::clearDisplaySizes()
{
    windowedSize = Size{0, 0};
    fullscreenSize = Size{0, 0};
    frameSize = Size{0, 0};
    fullscreen = 0;
    return 0;
}

int Direct3DApplication::restoreResources() { return 0; }

int Direct3DApplication::releaseResources() { return 0; }

int Direct3DApplication::initDirect3D()
{
    // Only negative results fail: S_FALSE, meaning COM was already initialised on this thread,
    // passes.
    if (CoInitialize(nullptr) < 0) {
        MessageBoxA(nullptr, platform::sjisText("COMの初期化に失敗しました。"), "Error", MB_ICONERROR);
        return E_FAIL;
    }
    direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (direct3D == nullptr) {
        showError(platform::sjisText("DirectX インスタンスの生成に失敗しました。"), E_FAIL);
        return E_FAIL;
    }
    if (createDevice() < 0) {
        showError(platform::sjisText("DirectX デバイスの作成に失敗しました。"), E_FAIL);
        return E_FAIL;
    }
    return 0;
}

int Direct3DApplication::shutdownDirect3D()
{
    CoUninitialize();
    // The device goes before the interface that created it. Clearing both pointers keeps the
    // destructor from releasing them again after the main loop has done so.
    if (device != nullptr) {
        device->Release();
        device = nullptr;
    }
    if (direct3D != nullptr) {
        direct3D->Release();
        direct3D = nullptr;
    }
    return 0;
}

int Direct3DApplication::createDevice()
{
    // A failed mode query or capability check releases the interface; a later
    // display-mode switch then has nothing to ask.
    if (direct3D == nullptr) return E_FAIL;

    D3DDISPLAYMODE desktop{};
    HRESULT result = direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
    if (FAILED(result)) {
        direct3D->Release();
        direct3D = nullptr;
        return result;
    }

    D3DCAPS8 caps{};
    // A device without vertex streams does not qualify. The reference device is then asked with
    // cleared caps; passing through it only permits the attempt, and creation below still starts
    // with the hardware device.
    bool capable = SUCCEEDED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)) && caps.MaxStreams > 0;
    if (!capable) {
        caps = D3DCAPS8{};
        capable = SUCCEEDED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps)) && caps.MaxStreams > 0;
    }
    if (!capable) {
        showError(platform::sjisText("デバイスの環境チェックに失敗しました。\nお使いのパソコンではDirectXがお使いになれません。"),
                  E_FAIL);
        direct3D->Release();
        direct3D = nullptr;
        return E_FAIL;
    }

    // Both sizes are set anew on each call, so values stored in them earlier do not survive a mode
    // switch.
    windowedSize = Size{800, 600};
    fullscreenSize = Size{800, 600};

    presentParameters = D3DPRESENT_PARAMETERS{};
    const Size& size = fullscreen ? fullscreenSize : windowedSize;
    presentParameters.BackBufferWidth = static_cast<UINT>(size.width);
    presentParameters.BackBufferHeight = static_cast<UINT>(size.height);
    // The desktop's format is used because a windowed back buffer must be compatible with the
    // current display format.
    presentParameters.BackBufferFormat = desktop.Format;
    // The copy swap effect used for fullscreen permits just one back buffer.
    presentParameters.BackBufferCount = 1;
    presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParameters.SwapEffect = fullscreen ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
    presentParameters.hDeviceWindow = window;
    presentParameters.Windowed = fullscreen ? FALSE : TRUE;
    presentParameters.EnableAutoDepthStencil = FALSE;
    presentParameters.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    presentParameters.Flags = 0;
    // Direct3D 8 requires a zero rate and the default interval for a windowed device; explicit
    // values are for fullscreen only.
    presentParameters.FullScreen_RefreshRateInHz = fullscreen ? 60 : 0;
    presentParameters.FullScreen_PresentationInterval =
        fullscreen ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;

    if (device == nullptr) {
        // The attempts go from hardware vertex processing to software vertex processing and then
        // to the reference device. The user is told only when the last one fails.
        result = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &presentParameters, &device);
        if (FAILED(result)) {
            result = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParameters, &device);
        }
        if (FAILED(result)) {
            result = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParameters, &device);
            if (FAILED(result)) {
                showError(platform::sjisText("DirectX デバイスの作成に失敗しました(REF)"), result);
                return result;
            }
        }
    } else {
        // Reset fails while resources in the default pool still exist. This method does not call
        // releaseResources, so the caller has to free them beforehand.
        result = device->Reset(&presentParameters);
        if (FAILED(result)) {
            showError(platform::sjisText("DirectX デバイスのリセットに失敗しました"), result);
            return result;
        }
    }

    // A failed query leaves 0, meaning the rate is unknown.
    refreshRateHz = 0;
    D3DDISPLAYMODE mode{};
    if (SUCCEEDED(device->GetDisplayMode(&mode))) refreshRateHz = static_cast<int>(mode.RefreshRate);
    return 0;
}

const char* Direct3DApplication::formatName(D3DFORMAT format, char* copy) { return SystemInfo::formatName(format, copy); }

int Direct3DApplication::recoverLostDevice()
{
    if (!deviceLost) return 0;
    // Slows the polling while the device is lost: each attempt costs at least about a tenth of a
    // second.
    Sleep(100);
    HRESULT result = device->TestCooperativeLevel();
    if (result >= 0) {
        deviceLost = 0;
        return 0;
    }
    // DEVICELOST means a reset is not possible yet, DEVICENOTRESET that it is now. Only the latter
    // goes on to release, reset and restore, in that order.
    if (result == D3DERR_DEVICELOST) return 1;
    if (result != D3DERR_DEVICENOTRESET) return 0;

    releaseResources();
    result = device->Reset(&presentParameters);
    if (FAILED(result)) {
        if (result == D3DERR_DEVICELOST) return 1;
        showError(platform::sjisText("DirectX デバイスの復元に失敗しました"), result);
        return 0;
    }
    int restored = restoreResources();
    if (restored < 0) {
        showError(platform::sjisText("DirectX リソースの取得に失敗しました"), restored);
        return 0;
    }
    deviceLost = 0;
    return 0;
}

int Direct3DApplication::refreshRate() { return refreshRateHz; }

int Direct3DApplication::onCreate() { return 0; }

int Direct3DApplication::runMainLoop()
{
    int result = initDirect3D();
    if (result < 0) {
        showError(platform::sjisText("DirectX Graphicsの初期化に失敗しました"), result);
        return 1;
    }
    // From here on a failed start hook is followed by onExit; a failed Direct3D initialisation
    // above is not.
    if (onCreate() != 0) {
        onExit();
        return 1;
    }
    if (onStart() != 0) {
        onExit();
        return 1;
    }

    // Starting at the target keeps the first reading from showing less than the full rate.
    idleTurns = framesPerSecond;
    // The division is in whole milliseconds: 60 frames give 1000 / 60 = 16, so 0.016 seconds.
    // framesPerSecond must not be 0, and above 1000 the period would be 0.
    const double period = static_cast<double>(1000 / framesPerSecond) / 1000.0;
    const char* captionPrefix = platform::sjisText("テスト中-FPS計測");

    MSG msg{};
    int error = 0;
    for (;;) {
        bool got = false;
        if (pauseWhenInactive && GetForegroundWindow() != window) {
            // Wait for a message; no frame runs meanwhile.
            GetMessageA(&msg, nullptr, 0, 0);
            got = true;
        } else if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            got = true;
        }
        // Messages go first: the queue is emptied before a frame may run. WM_QUIT is dispatched
        // too, then onExit runs while the device still exists.
        if (got) {
            dispatchMessage(&msg);
            if (msg.message == WM_QUIT) {
                onExit();
                shutdownDirect3D();
                return static_cast<int>(msg.wParam);
            }
            continue;
        }

        if (frameClock.intervalElapsed(0, 1.0, false)) {
            // What is counted are message-free turns, not rendered frames, capped at the target.
            // With a target of 60, 4000 turns show as "60(MAX:4000)/60" and 45 turns as
            // "45(MAX:45)/60".
            displayedFps = idleTurns < framesPerSecond ? idleTurns : framesPerSecond;
            lastIdleTurns = idleTurns;
            idleTurns = 0;
        } else {
            ++idleTurns;
        }
        if (showFps) {
            char caption[512];
            std::snprintf(caption, sizeof caption, "%s FPS[ %d(MAX:%d)/%d ] ABS[ %.4f ] APP[ %.4f ]", captionPrefix,
                          displayedFps, lastIdleTurns, framesPerSecond, frameClock.now(), frameClock.sinceStart());
            SetWindowTextA(window, caption);
        }
        // Runs on every message-free turn, whether or not a frame is due.
        onIdle();
        if (frameClock.sinceMark() >= period) {
            // The next period counts from now: a late frame is not made up.
            frameClock.lap();
            error = updateFrame();
            // Any nonzero update result ends the loop, whereas rendering ends it only with a
            // negative one.
            if (error != 0) break;
            recoverLostDevice();
            error = renderFrame();
            // D3DERR_DEVICELOST is itself negative, so it has to be tested before the general
            // failure; otherwise a lost device would end the program.
            if (error == D3DERR_DEVICELOST) {
                deviceLost = 1;
                error = 0;
            } else if (error < 0) {
                break;
            } else {
                error = 0;
            }
        }
    }
    showError(platform::sjisText("エラーが発生しました。"), error);
    // An error end is not a success to whoever started the program.
    return 1;
}
