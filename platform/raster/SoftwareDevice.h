// The Direct3D 8 device: renders into a back buffer in memory and shows it
// through the window layer on Present.
//
// Lost devices: a full-screen device whose window is not in front when it
// presents is lost (Present reports D3DERR_DEVICELOST); once its window is in
// front again TestCooperativeLevel reports D3DERR_DEVICENOTRESET and Reset
// restores it. Tests lose a device at will (lose, allowReset).
//
// Drawing: managed, default-pool and system-memory A8R8G8B8 textures of one level,
// vertex buffers in memory, image surfaces in system memory, and triangle
// strips of pre-transformed vertices (format 0x144, stride 28) drawn by the
// software rasteriser into the back buffer under the render states, texture
// stage 0 states and viewport set. A frame that repeats the one before it
// (FrameReplay) is not rasterised again, and an unchanged back buffer is not
// shown again; what anyone reads of the back buffer is as if every call had
// drawn at once. Reset keeps every resource but sets every
// state, binding and the viewport back to their defaults; it is refused while
// resources of the default pool exist. Binding a texture or vertex buffer
// takes no reference; a resource released while bound is unbound.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/raster/FrameReplay.h"
#include "platform/raster/SoftwareRasterizer.h"
#include "platform/raster/SoftwareSurface.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {
namespace backend {
class NativeWindow;
}

class SoftwareDevice final : public IDirect3DDevice8 {
public:
    enum class LostState { Operational, Lost, NotReset };

    // Validates the parameters as Reset does. Faults: "CreateDevice", then
    // "CreateDevice.<HAL|REF>.<hardware|software|mixed>" (armed code = result).
    static HRESULT create(D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                          SoftwareDevice** device);

    ULONG AddRef() override;
    ULONG Release() override;
    // Fault "TestCooperativeLevel" (armed code = result).
    HRESULT TestCooperativeLevel() override;
    // Fault "Reset" (armed code = result; the device is then lost until a good reset).
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    // Fault "Present" (armed code = result).
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    // Fault "GetBackBuffer" (armed code = result).
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    // Fault "GetDisplayMode".
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    // Fault "CreateTexture" (armed code = result). One level of A8R8G8B8, usage 0.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    // Fault "CreateVertexBuffer" (armed code = result).
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    // Fault "CreateImageSurface" (armed code = result). A8R8G8B8 or X8R8G8B8.
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    // Fault "SetViewport" (armed code = result). The viewport must lie inside the back buffer.
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    // D3DPT_TRIANGLESTRIP only, between BeginScene and EndScene, vertex shader
    // 0x144 and a stream of stride 28 that holds the vertices (neither the
    // buffer nor the texture locked). A lost device draws nothing and succeeds.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;

    // For tests and the drawing calls.
    SoftwareSurface* backBuffer() const { return backBuffer_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return parameters_; }
    D3DDEVTYPE deviceType() const { return type_; }
    DWORD behaviorFlags() const { return behaviorFlags_; }
    HWND window() const { return window_; }
    bool inScene() const { return inScene_; }
    LostState lostState() const { return lost_; }
    int presents() const { return presents_; }
    int resets() const { return resets_; }

    // Draw counters since creation or resetDrawCounters: DrawPrimitive calls
    // that drew (or were skipped on a lost device), and the rasteriser's own.
    std::uint64_t drawCalls() const { return drawCalls_; }
    std::uint64_t primitivesDrawn() const { return primitives_; }
    // (Draws what waits first.)
    const RasterCounters& rasterCounters() const;
    // Frames rasterised, and frames that repeated the one before and were not.
    std::uint64_t framesDrawn() const { return replay_.framesDrawn(); }
    std::uint64_t framesRepeated() const { return replay_.framesRepeated(); }
    // Pictures handed to the window's display, and presents that showed the picture shown already.
    std::uint64_t pictureUploads() const { return uploads_; }
    std::uint64_t uploadsSkipped() const { return uploadsSkipped_; }
    void resetDrawCounters();
    // Live resources made by this device (textures, image surfaces, vertex buffers).
    int liveTextures() const;
    int liveImageSurfaces() const;
    int liveVertexBuffers() const;
    int liveResources() const { return liveTextures() + liveImageSurfaces() + liveVertexBuffers(); }
    // The state a draw uses now.
    const RasterState& rasterState() const { return raster_; }

    // Loses the device; Reset is refused until allowReset (or, for a loss by
    // focus, until the window is in front again).
    void lose();
    void allowReset();

private:
    SoftwareDevice(D3DDEVTYPE type, HWND window, DWORD behaviorFlags);
    ~SoftwareDevice() override;
    HRESULT applyParameters(const D3DPRESENT_PARAMETERS& parameters);
    void resetDrawingState();
    void applyRenderState(DWORD state, DWORD value);
    void applyStageState(DWORD type, DWORD value);

    std::atomic<ULONG> references_{1};
    D3DDEVTYPE type_;
    HWND window_;
    DWORD behaviorFlags_;
    D3DPRESENT_PARAMETERS parameters_{};
    SoftwareSurface* backBuffer_ = nullptr;
    bool inScene_ = false;
    LostState lost_ = LostState::Operational;
    bool lostByFocus_ = false;
    int presents_ = 0;
    int resets_ = 0;

    // Drawing.
    DeviceLedger* ledger_;
    SoftwareRasterizer rasterizer_;
    RasterState raster_;
    DWORD renderStates_[kD3DRenderStateCount] = {};
    DWORD stageStates_[kD3DTextureStages][kD3DTextureStageStateCount] = {};
    D3DVIEWPORT8 viewport_{};
    UINT streamStride_ = 0;
    DWORD vertexShader_ = 0;
    std::uint64_t drawCalls_ = 0;
    std::uint64_t primitives_ = 0;
    // Presentation: the picture the window shows last came from here.
    mutable FrameReplay replay_{rasterizer_};
    backend::NativeWindow* shownOn_ = nullptr;
    std::uint64_t shownGeneration_ = 0;
    std::uint64_t shownStamp_ = 0;
    std::uint64_t shownSurfaces_ = 0;
    std::uint64_t uploads_ = 0;
    std::uint64_t uploadsSkipped_ = 0;
};

namespace d3d {

// The device created last that still lives (null when none).
SoftwareDevice* currentDevice();
// Presents of every device since resetControls.
std::uint64_t presentCount();

struct CreateAttempt {
    D3DDEVTYPE type;
    DWORD behaviorFlags;
    HRESULT result;
};
// Every CreateDevice call since resetControls, in order.
std::vector<CreateAttempt> createAttempts();

// The adapter as headless mode reports it (1024 x 768, 60 Hz, X8R8G8B8 until told otherwise).
void setAdapterMode(UINT width, UINT height, UINT refreshRate);
// MaxStreams reported for a device type (16 until told otherwise; 0 fails the program's gate).
void setMaxStreams(D3DDEVTYPE type, DWORD streams);
// Whether devices skip rasterising a frame that repeats the one before (on
// until told otherwise or resetControls; benchmarks of the rasteriser and
// comparisons turn it off).
void setFrameReuse(bool on);

void resetControls();

}  // namespace d3d

}  // namespace platform
