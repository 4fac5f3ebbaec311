// The window application with Direct3D 8: COM, the Direct3D interface, one
// device with fixed present parameters and a chain of fallbacks, lost-device
// recovery and the frame-paced main loop that calls the update and render
// hooks at a fixed period.
#pragma once

#include "frame/WindowApplication.h"
#include "platform/Direct3D8.h"

class Direct3DApplication : public WindowApplication {
public:
    struct Size {
        int width;
        int height;
    };

    Direct3DApplication();
    ~Direct3DApplication() override;

    virtual int clearDeviceState();
    virtual int clearDisplaySizes();
    // After a successful reset of a lost device; a negative result is a failure.
    virtual int restoreResources();
    // Before such a reset.
    virtual int releaseResources();
    // 0 or a negative HRESULT.
    virtual int initDirect3D();
    virtual int shutdownDirect3D();
    // Creates the device, or resets it with rebuilt present parameters when it
    // exists (the display-mode switch). 0 or a negative HRESULT.
    virtual int createDevice();
    virtual const char* formatName(D3DFORMAT format, char* copy);
    // Called every frame; 1 means try again next frame.
    virtual int recoverLostDevice();
    virtual int refreshRate();

    int runMainLoop() override;
    int onCreate() override;

    IDirect3D8* direct3D;
    IDirect3DDevice8* device;
    D3DPRESENT_PARAMETERS presentParameters;
    int refreshRateHz;
    BYTE deviceLost;
    Size windowedSize;
    Size fullscreenSize;
    Size frameSize;
    int fullscreen;
};
