// The drawing half of the software device: resources, states, viewport and
// triangle strips through the rasteriser into the back buffer.
#include "platform/FaultRegistry.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/raster/SoftwareResources.h"

namespace platform {
namespace {

// Creates the device's textures, vertex buffers and image surfaces, keeps its drawing state and
// passes triangle strips on. Render and stage states are held twice: as raw values that the Get
// calls hand back, and, for the few that affect drawing, translated into raster_. The bindings sit
// in ledger_, which the created resources are tied to as well. DrawPrimitive checks stream, format
// and texture, then gives replay_ the vertices together with raster_, so state must be set before
// the draw it is meant for. The creation calls and SetViewport ask the fault registry before they
// check their arguments, so an armed fault wins even over a bad call.
HRESULT armedResult(long code, HRESULT fallback)
{
    // kDefaultCode means that the fault names no result of its own, so the entry point fails with
    // its own fallback; another code is returned unchanged.
    return code == faults::kDefaultCode ? fallback : static_cast<HRESULT>(code);
}

constexpr UINT kMaxTextureSide = 4096;  // as the device's capabilities report
constexpr UINT kMaxSurfaceSide = 16384;

bool servedFormat(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

bool knownPool(D3DPOOL pool)
{
    return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM;
}

}  // namespace

// The arrays are written directly, not through applyRenderState and applyStageState, so the
// defaults of RasterState have to agree with the values here. If only one side is changed, the Get
// calls report a state that the draws do not use. parameters_ must already hold the back buffer's
// size.
void SoftwareDevice::resetDrawingState()
{
    for (DWORD& v : renderStates_) v = 0;
    renderStates_[D3DRS_ZENABLE] = D3DZB_FALSE;  // no depth buffer is ever made
    renderStates_[D3DRS_FILLMODE] = 3;           // solid
    renderStates_[D3DRS_SHADEMODE] = 2;          // Gouraud
    renderStates_[D3DRS_ZWRITEENABLE] = TRUE;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRS_ZFUNC] = 4;  // less or equal
    renderStates_[D3DRS_LIGHTING] = TRUE;
    for (DWORD stage = 0; stage < kD3DTextureStages; ++stage) {
        DWORD* s = stageStates_[stage];
        for (DWORD i = 0; i < kD3DTextureStageStateCount; ++i) s[i] = 0;
        // Only stage 0 starts out enabled, which matches drawing with one texture.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    }
    raster_ = RasterState();
    viewport_ = D3DVIEWPORT8{0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f, 1.0f};
    // This has to follow the assignment of a fresh RasterState, which replaces the viewport too.
    raster_.viewport = RasterViewport{0, 0, static_cast<int>(viewport_.Width), static_cast<int>(viewport_.Height)};
    // Bindings are plain pointers for which the setters take no reference, so clearing them
    // releases nothing.
    for (SoftwareTexture*& bound : ledger_->boundTextures) bound = nullptr;
    ledger_->boundStream = nullptr;
    streamStride_ = 0;
    vertexShader_ = 0;
}

// The device's counts and the rasteriser's start again together. drawCalls_ includes accepted
// draws that are not passed on, primitives_ only the triangles handed to replay_.
void SoftwareDevice::resetDrawCounters()
{
    drawCalls_ = 0;
    primitives_ = 0;
    rasterizer_.resetCounters();
}

int SoftwareDevice::liveTextures() const { return ledger_->textures; }
int SoftwareDevice::liveImageSurfaces() const { return ledger_->imageSurfaces; }
int SoftwareDevice::liveVertexBuffers() const { return ledger_->vertexBuffers; }

HRESULT SoftwareDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DTexture8** texture)
{
    // Clearing the result first means that each failing return below, an armed fault included,
    // leaves the caller with null.
    if (texture != nullptr) *texture = nullptr;
    long code = faults::kDefaultCode;
    if (faults::hit("CreateTexture", &code)) return armedResult(code, D3DERR_OUTOFVIDEOMEMORY);
    if (texture == nullptr || width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        return D3DERR_INVALIDCALL;
    }
    // One level only; render-target and dynamic textures are not served.
    if (levels != 1 || usage != 0 || !knownPool(pool)) return D3DERR_INVALIDCALL;
    // Texels carry their alpha: the rasteriser reads every texture as A8R8G8B8.
    if (format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    SoftwareTexture* made = SoftwareTexture::create(ledger_, width, height, format, pool);
    if (made == nullptr) return E_OUTOFMEMORY;
    *texture = made;
    return D3D_OK;
}

HRESULT SoftwareDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                           IDirect3DVertexBuffer8** buffer)
{
    if (buffer != nullptr) *buffer = nullptr;
    long code = faults::kDefaultCode;
    if (faults::hit("CreateVertexBuffer", &code)) return armedResult(code, D3DERR_OUTOFVIDEOMEMORY);
    if (buffer == nullptr || length == 0 || !knownPool(pool)) return D3DERR_INVALIDCALL;
    // A buffer declared in the drawn format must hold at least one vertex. Whether it is long
    // enough for a strip is checked per draw.
    if (fvf == kRasterVertexFormat && length < sizeof(RasterVertex)) return D3DERR_INVALIDCALL;
    SoftwareVertexBuffer* made = SoftwareVertexBuffer::create(ledger_, length, usage, fvf, pool);
    if (made == nullptr) return E_OUTOFMEMORY;
    *buffer = made;
    return D3D_OK;
}

HRESULT SoftwareDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    if (surface != nullptr) *surface = nullptr;
    long code = faults::kDefaultCode;
    if (faults::hit("CreateImageSurface", &code)) return armedResult(code, E_OUTOFMEMORY);
    if (surface == nullptr || width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        return D3DERR_INVALIDCALL;
    }
    if (!servedFormat(format)) return D3DERR_INVALIDCALL;
    SoftwareSurface* made = SoftwareSurface::create(width, height, format, D3DPOOL_SYSTEMMEM, 0);
    if (made == nullptr) return E_OUTOFMEMORY;
    // Unlike the texture and buffer factories, this create is given no ledger, so the surface is
    // tied to it in a step of its own, after the null check.
    made->countIn(ledger_);
    *surface = made;
    return D3D_OK;
}

// Null unbinds the stream. A refused call leaves the earlier buffer and stride in place.
HRESULT SoftwareDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (stream != 0) return D3DERR_INVALIDCALL;  // one stream is all the drawing uses
    SoftwareVertexBuffer* ours = nullptr;
    if (buffer != nullptr) {
        // The cast turns away buffers of another implementation, whose bytes the draw could not
        // reach.
        ours = dynamic_cast<SoftwareVertexBuffer*>(buffer);
        if (ours == nullptr) return D3DERR_INVALIDCALL;
    }
    ledger_->boundStream = ours;
    // Any stride is stored; DrawPrimitive refuses one that is not the size of a RasterVertex.
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT SoftwareDevice::SetVertexShader(DWORD handle)
{
    // Any handle is accepted here, but a draw succeeds only while it equals kRasterVertexFormat.
    vertexShader_ = handle;
    return D3D_OK;
}

HRESULT SoftwareDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= kD3DTextureStages) return D3DERR_INVALIDCALL;
    SoftwareTexture* ours = nullptr;
    if (texture != nullptr) {
        ours = dynamic_cast<SoftwareTexture*>(texture);
        if (ours == nullptr) return D3DERR_INVALIDCALL;
    }
    // Every stage remembers its texture, yet DrawPrimitive reads stage 0 alone. With null there,
    // the rasteriser takes each texel as opaque white.
    ledger_->boundTextures[stage] = ours;
    return D3D_OK;
}

// The casts rely on the Raster enumerators having the Direct3D numbers. Values the rasteriser does
// not know are passed on and settled there: D3DBLEND_DESTCOLOR, for example, acts as One for the
// source factor and as Zero for the destination.
void SoftwareDevice::applyRenderState(DWORD state, DWORD value)
{
    switch (state) {
    case D3DRS_CULLMODE:
        raster_.cull = static_cast<RasterCull>(value);
        break;
    case D3DRS_ALPHABLENDENABLE:
        raster_.alphaBlend = value != FALSE;
        break;
    case D3DRS_SRCBLEND:
        raster_.srcBlend = static_cast<RasterBlend>(value);
        break;
    case D3DRS_DESTBLEND:
        raster_.destBlend = static_cast<RasterBlend>(value);
        break;
    default:
        // Stored only: no depth buffer, no lighting of pre-transformed vertices.
        break;
    }
}

HRESULT SoftwareDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= kD3DRenderStateCount) return D3DERR_INVALIDCALL;
    // The raw value is stored even if drawing ignores it, so GetRenderState returns exactly what
    // was set.
    renderStates_[state] = value;
    applyRenderState(state, value);
    return D3D_OK;
}

HRESULT SoftwareDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= kD3DRenderStateCount || value == nullptr) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

// Unknown values are again left to the rasteriser: an operation such as D3DTOP_ADD is drawn as
// Modulate, and an address mode other than Mirror or Clamp wraps. An argument other than Texture
// reads the vertex colour, which is what D3DTA_CURRENT means at stage 0.
void SoftwareDevice::applyStageState(DWORD type, DWORD value)
{
    switch (type) {
    case D3DTSS_COLOROP:
        raster_.colorOp = static_cast<RasterTextureOp>(value);
        break;
    case D3DTSS_COLORARG1:
        raster_.colorArg1 = static_cast<RasterArg>(value);
        break;
    case D3DTSS_COLORARG2:
        raster_.colorArg2 = static_cast<RasterArg>(value);
        break;
    case D3DTSS_ALPHAOP:
        raster_.alphaOp = static_cast<RasterTextureOp>(value);
        break;
    case D3DTSS_ALPHAARG1:
        raster_.alphaArg1 = static_cast<RasterArg>(value);
        break;
    case D3DTSS_ALPHAARG2:
        raster_.alphaArg2 = static_cast<RasterArg>(value);
        break;
    case D3DTSS_ADDRESSU:
        raster_.addressU = static_cast<RasterAddress>(value);
        break;
    case D3DTSS_ADDRESSV:
        raster_.addressV = static_cast<RasterAddress>(value);
        break;
    default:
        // Stored only: sampling is always by point.
        break;
    }
}

HRESULT SoftwareDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kD3DTextureStages || type >= kD3DTextureStageStateCount) return D3DERR_INVALIDCALL;
    stageStates_[stage][type] = value;
    // Only stage 0 takes part in drawing: one texture per draw.
    if (stage == 0) applyStageState(type, value);
    return D3D_OK;
}

HRESULT SoftwareDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kD3DTextureStages || type >= kD3DTextureStageStateCount || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = stageStates_[stage][type];
    return D3D_OK;
}

HRESULT SoftwareDevice::SetViewport(const D3DVIEWPORT8* viewport)
{
    long code = faults::kDefaultCode;
    if (faults::hit("SetViewport", &code)) return armedResult(code, D3DERR_INVALIDCALL);
    if (viewport == nullptr || backBuffer_ == nullptr) return D3DERR_INVALIDCALL;
    // The sums are made in 64 bits because 32 would wrap: X = 4294967295 with Width = 2 would give
    // 1 and pass, where here it gives 4294967297 and is refused.
    std::uint64_t right = static_cast<std::uint64_t>(viewport->X) + viewport->Width;
    std::uint64_t bottom = static_cast<std::uint64_t>(viewport->Y) + viewport->Height;
    if (right > backBuffer_->width() || bottom > backBuffer_->height()) return D3DERR_INVALIDCALL;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f && viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    viewport_ = *viewport;
    // The rectangle is known to lie inside the back buffer by now, so the casts to int keep their
    // values. The depth range is only stored, as raster_ takes none. An empty viewport is accepted
    // and draws nothing.
    raster_.viewport = RasterViewport{static_cast<int>(viewport->X), static_cast<int>(viewport->Y),
                                      static_cast<int>(viewport->Width), static_cast<int>(viewport->Height)};
    return D3D_OK;
}

HRESULT SoftwareDevice::GetViewport(D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

// Refused calls return before anything is counted or drawn. The vertices must already be in the
// rasteriser's own layout, since they are handed over without conversion.
HRESULT SoftwareDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    if (type != D3DPT_TRIANGLESTRIP || primitiveCount == 0 || !inScene_) return D3DERR_INVALIDCALL;
    if (vertexShader_ != kRasterVertexFormat || streamStride_ != sizeof(RasterVertex)) return D3DERR_INVALIDCALL;
    const SoftwareVertexBuffer* stream = ledger_->boundStream;
    // A locked buffer may still be being written, so neither it nor a locked texture is drawn
    // from.
    if (stream == nullptr || stream->locked()) return D3DERR_INVALIDCALL;
    std::uint64_t first = static_cast<std::uint64_t>(startVertex) * sizeof(RasterVertex);
    // A strip of n triangles uses n + 2 vertices: two triangles from startVertex 4 read vertices 4
    // to 7, so the buffer must hold at least eight. Widening before the addition and the
    // multiplication keeps large arguments from wrapping past the length check.
    std::uint64_t bytes = (static_cast<std::uint64_t>(primitiveCount) + 2) * sizeof(RasterVertex);
    if (first + bytes > stream->length()) return D3DERR_INVALIDCALL;
    const SoftwareTexture* texture = ledger_->boundTextures[0];
    if (texture != nullptr && texture->level()->locked()) return D3DERR_INVALIDCALL;

    // Counted before the two early returns, so a valid draw without a back buffer or on a lost
    // device still counts and reports success.
    ++drawCalls_;
    if (backBuffer_ == nullptr) return D3D_OK;
    if (lost_ != LostState::Operational) {
        // The draw is left out while the device is not operational, and replay_ is told so instead
        // of receiving it.
        replay_.spoil();
        return D3D_OK;
    }
    primitives_ += primitiveCount;
    replay_.draw(texture != nullptr ? texture->level() : nullptr, raster_,
                 reinterpret_cast<const RasterVertex*>(stream->bytes() + first), primitiveCount);
    return D3D_OK;
}

}  // namespace platform
