/*
 * Splits a picture of any size into a grid of 256 x 256 textures and draws rectangles of it as one
 * quad per tile touched. init builds the grid, and release drops it. Pictures and text are first
 * produced in the manager's staging surfaces and then copied into the tiles, so each load or text
 * call overwrites what the last one left in staging. Drawing ends in blit, which transforms the
 * corners itself and sends each quad through the manager's single vertex buffer. A tile that could
 * not be created stays null and is skipped throughout.
 */
#include "graphics/TiledTexture.h"

#include "frame/ShiftJisText.h"
#include "graphics/TextureManager.h"
#include "graphics/TurnMatrix.h"
#include "platform/D3DXMath.h"
#include "platform/D3DXSurface.h"
#include "platform/Direct3D8.h"
#include "platform/FontServices.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kTile = 256;
constexpr UINT kVertexStride = 28;
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// D3DX turns pixels of exactly this colour into transparent black while decoding; loadMemory uses
// it, loadFile does not.
constexpr DWORD kPictureColourKey = 0xFF00FF00;  // opaque pure green

// The field order is the one the vertex format prescribes: position, diffuse colour, texture
// coordinates. The assertion below checks the size but would not notice swapped fields.
struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};
static_assert(sizeof(Vertex) == kVertexStride, "one vertex of the XYZRHW | DIFFUSE | TEX1 format");

// The offset alignment takes off a position: 0 left/top, 1 centre, 2 right/bottom.
int alignmentShift(int size, int align)
{
    // Integer halves keep positions on whole pixels: a size of 25 shifts by 12.
    if (align == 1) return size / 2;
    if (align == 2) return size;
    return 0;
}

// Strict overlap of [a0, a1) and [b0, b1).
bool overlaps(long long a0, long long a1, long long b0, long long b1) { return a0 < b1 && b0 < a1; }

std::uint32_t* texelRow(const D3DLOCKED_RECT& locked, long long row)
{
    // Pitch counts bytes and may exceed the width times 4, so the row is found in bytes before the
    // cast to texels.
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                            static_cast<std::ptrdiff_t>(row) * locked.Pitch);
}

// Copies the locked staging surface (width x height texels) into every present
// tile, each tile taking its 256 x 256 part; parts beyond the surface stay as they were.
void copyStagingToTiles(const TiledTexture& texture, const D3DLOCKED_RECT& staging, int width, int height)
{
    for (int row = 0; row < texture.rows; ++row) {
        for (int col = 0; col < texture.cols; ++col) {
            IDirect3DTexture8* tile = texture.tiles[row * texture.cols + col];
            if (tile == nullptr) continue;
            int left = col * kTile, top = row * kTile;
            // On a surface 768 wide, column 2 starts at 512 and still gets 256 texels, while
            // column 3 gets none and is skipped.
            int w = std::min(kTile, width - left), h = std::min(kTile, height - top);
            if (w <= 0 || h <= 0) continue;
            D3DLOCKED_RECT locked{};
            if (FAILED(tile->LockRect(0, &locked, nullptr, 0))) continue;
            for (int k = 0; k < h; ++k) {
                std::memcpy(texelRow(locked, k), texelRow(staging, top + k) + left, static_cast<std::size_t>(w) * 4);
            }
            tile->UnlockRect(0);
        }
    }
}

// Locks the staging surface whole and copies it into the tiles; false when it cannot be locked.
bool copySurfaceToTiles(TiledTexture& texture, IDirect3DSurface8* surface, int& widthOut, int& heightOut,
                        int pictureWidth, int pictureHeight, bool setSize)
{
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDesc(&desc))) return false;
    D3DLOCKED_RECT staging{};
    if (FAILED(surface->LockRect(&staging, nullptr, 0))) return false;
    // The size is recorded only after the lock has succeeded, so a failed load keeps the old one.
    if (setSize) {
        widthOut = pictureWidth;
        heightOut = pictureHeight;
    }
    copyStagingToTiles(texture, staging, static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    surface->UnlockRect();
    return true;
}

MAT2 identityMatrix()
{
    MAT2 m{};
    // The entries are fixed-point numbers, and a value of 1 with a zero fraction means 1.0.
    // GetGlyphOutlineA requires a matrix even when the glyph is not transformed.
    m.eM11.value = 1;
    m.eM22.value = 1;
    return m;
}

// Sets the texels [0, width) x [top, bottom) of a locked surface to 0, within the surface.
void clearRows(const D3DLOCKED_RECT& locked, int surfaceWidth, int surfaceHeight, long long width, long long top,
               long long bottom)
{
    long long w = std::min<long long>(width, surfaceWidth);
    top = std::max<long long>(top, 0);
    bottom = std::min<long long>(bottom, surfaceHeight);
    if (w <= 0) return;
    for (long long y = top; y < bottom; ++y) std::memset(texelRow(locked, y), 0, static_cast<std::size_t>(w) * 4);
}

}  // namespace

TiledTexture::TiledTexture(TextureManager* manager_) : manager(manager_) {}

void TiledTexture::clearTileFields()
{
    tiles = nullptr;
    tileSize = 0;
    tiled = 0;
    created = 0;
}

void TiledTexture::clearSizeFields()
{
    imageWidth = 0;
    imageHeight = 0;
    width = 0;
    height = 0;
    cols = 0;
    rows = 0;
}

int TiledTexture::init(int width_, int height_)
{
    // Has to precede the clearing below, which would lose the tile pointers while their references
    // were still held. It also lets init be called again to resize the texture.
    release();
    clearTileFields();
    clearSizeFields();
    // Rounds up to whole tiles: a width of 600 gives 3 columns and 256 gives 1. A side of 0 or
    // less gives no grid at all.
    long long c = width_ > 0 ? (static_cast<long long>(width_) + kTile - 1) / kTile : 0;
    long long r = height_ > 0 ? (static_cast<long long>(height_) + kTile - 1) / kTile : 0;
    imageWidth = width = width_;
    imageHeight = height = height_;
    tileSize = kTile;
    tiled = 1;
    long long count = c * r;
    if (count > 0) tiles = new (std::nothrow) IDirect3DTexture8*[static_cast<std::size_t>(count)];
    if (tiles == nullptr) {
        // Without an array the grid must be empty too, because the loops elsewhere trust cols and
        // rows and do not test the array pointer.
        c = r = count = 0;
    }
    cols = static_cast<int>(c);
    rows = static_cast<int>(r);
    IDirect3DDevice8* device = manager != nullptr ? manager->device : nullptr;
    for (long long i = 0; i < count; ++i) {
        // The array comes uninitialised from new, so each entry is set to null before a creation
        // that may fail or not take place.
        tiles[i] = nullptr;
        // A failed creation leaves the entry null: that part of the picture stays empty.
        if (device != nullptr) device->CreateTexture(kTile, kTile, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tiles[i]);
    }
    created = 1;
    return 0;
}

int TiledTexture::release()
{
    // Makes a second release, or one before the first init, do nothing.
    if (!created) return 0;
    for (int i = 0; i < cols * rows; ++i) {
        if (tiles[i] != nullptr) tiles[i]->Release();
    }
    delete[] tiles;
    tiles = nullptr;
    // No grid is left: fills, draws and loads find no tiles until the next init.
    cols = 0;
    rows = 0;
    created = 0;
    return 0;
}

void TiledTexture::fill(DWORD argb)
{
    for (int i = 0; i < cols * rows; ++i) {
        IDirect3DTexture8* tile = tiles[i];
        if (tile == nullptr) continue;
        D3DLOCKED_RECT locked{};
        if (FAILED(tile->LockRect(0, &locked, nullptr, 0))) continue;
        // Filled row by row, since the pitch may leave a gap between rows.
        for (int y = 0; y < kTile; ++y) std::fill_n(texelRow(locked, y), kTile, static_cast<std::uint32_t>(argb));
        tile->UnlockRect(0);
    }
}

void TiledTexture::drawTransformed(int srcX, int srcY, int w, int h, DWORD colour, double x, double y, double scaleX,
                                   double scaleY, double turns, int alignX, int alignY)
{
    // With w = 25 centred on x = 100, left becomes 88 and the anchor below 100.5, the true middle
    // of the 25 pixels.
    double left = x - alignmentShift(w, alignX);
    double top = y - alignmentShift(h, alignY);
    // The anchor: scale and rotation act about it (half a pixel past the
    // middle for a centred odd size).
    double ax = alignX == 1 ? left + w / 2.0 : alignX == 2 ? left + w : left;
    double ay = alignY == 1 ? top + h / 2.0 : alignY == 2 ? top + h : top;
    D3DXMATRIX m = scaleAndTurnAbout(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(scaleX),
                                     static_cast<float>(scaleY), static_cast<float>(turns));
    // Alignment is already contained in left and top, so blit gets 0 for both; passing it again
    // would shift the picture twice.
    blit(srcX, srcY, w, h, colour, m, 0, 0, left, top);
}

void TiledTexture::blit(int srcX, int srcY, int w, int h, DWORD colour, const D3DXMATRIX& matrix, int alignX,
                        int alignY, double x, double y)
{
    if (manager == nullptr || manager->device == nullptr || manager->vertexBuffer == nullptr) return;
    IDirect3DDevice8* device = manager->device;
    IDirect3DVertexBuffer8* buffer = manager->vertexBuffer;
    device->SetStreamSource(0, buffer, kVertexStride);
    device->SetVertexShader(kVertexFormat);

    // Texel centres fall on pixel centres.
    x = x - alignmentShift(w, alignX) - 0.5;
    y = y - alignmentShift(h, alignY) - 0.5;
    // Widened before adding, so that a large source rectangle cannot overflow.
    long long srcRight = static_cast<long long>(srcX) + w;
    long long srcBottom = static_cast<long long>(srcY) + h;
    for (int row = 0; row < rows; ++row) {
        int tileTop = row * kTile;
        for (int col = 0; col < cols; ++col) {
            IDirect3DTexture8* tile = tiles[row * cols + col];
            int tileLeft = col * kTile;
            if (tile == nullptr || !overlaps(tileLeft, tileLeft + kTile, srcX, srcRight) ||
                !overlaps(tileTop, tileTop + kTile, srcY, srcBottom)) {
                continue;
            }
            BYTE* bytes = nullptr;
            // The same four vertices are rewritten for each tile, so a quad has to be drawn before
            // the next one is written. If the lock fails, only this tile's part is missing.
            if (FAILED(buffer->Lock(0, 4 * kVertexStride, &bytes, 0)) || bytes == nullptr) continue;
            // Cuts the source rectangle to this tile, in texels from the tile's corner. Source
            // columns 200 to 300 become 200 to 256 in tile 0 and 0 to 44 in tile 1.
            int l = srcX > tileLeft ? srcX - tileLeft : 0;
            int t = srcY > tileTop ? srcY - tileTop : 0;
            int r = srcRight < tileLeft + kTile ? static_cast<int>(srcRight - tileLeft) : kTile;
            int b = srcBottom < tileTop + kTile ? static_cast<int>(srcBottom - tileTop) : kTile;
            // Top left, top right, bottom left, bottom right: the order in which a triangle strip
            // of two triangles covers the rectangle.
            const int cornerX[4] = {l, r, l, r};
            const int cornerY[4] = {t, t, b, b};
            Vertex quad[4];
            for (int k = 0; k < 4; ++k) {
                // A corner lands as far from x as its texel lies from srcX. With srcX = 200, the
                // left edge of tile 1 falls at x + 56, exactly where tile 0 ends, so no seam opens
                // between them.
                D3DXVECTOR2 p{static_cast<float>(tileLeft + x - srcX + cornerX[k]),
                              static_cast<float>(tileTop + y - srcY + cornerY[k])};
                D3DXVECTOR2 q;
                // Vertices in XYZRHW format bypass the device's own transforms, so the matrix has
                // to be applied here.
                D3DXVec2TransformCoord(&q, &p, &matrix);
                quad[k] = Vertex{q.x,    q.y, 0.0f, 1.0f, colour, static_cast<float>(cornerX[k]) / kTile,
                                 static_cast<float>(cornerY[k]) / kTile};
            }
            std::memcpy(bytes, quad, sizeof quad);
            buffer->Unlock();
            device->SetTexture(0, tile);
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        }
    }
}

void TiledTexture::drawWhole(DWORD colour, const D3DXMATRIX& matrix, double x, double y, int alignX, int alignY)
{
    // Uses the recorded picture size, which after a load may differ from the size the grid was
    // made for.
    blit(0, 0, imageWidth, imageHeight, colour, matrix, alignX, alignY, x, y);
}

void TiledTexture::loadFile(const char* path)
{
    if (manager == nullptr || manager->imageSurface == nullptr || path == nullptr) return;
    IDirect3DSurface8* surface = manager->imageSurface;
    D3DXIMAGE_INFO info{};
    // The 0 before the info turns colour keying off. On failure both the tiles and the recorded
    // size are left alone.
    if (FAILED(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, path, nullptr, D3DX_FILTER_NONE, 0, &info))) return;
    // The surface is copied whole, but the recorded size is the picture's own, taken from the
    // file's header.
    copySurfaceToTiles(*this, surface, imageWidth, imageHeight, static_cast<int>(info.Width),
                       static_cast<int>(info.Height), true);
}

void TiledTexture::loadMemory(RECT* rect, const void* bytes, unsigned count)
{
    if (bytes == nullptr) return;
    RECT whole{0, 0, width, height};
    // Null means the whole texture. A rectangle whose right edge is 0 or less is overwritten with
    // the whole size, so the caller sees the change.
    if (rect == nullptr) {
        rect = &whole;
    } else if (rect->right <= 0) {
        *rect = whole;
    }
    // The recorded size is the caller's rectangle, kept even when decoding fails.
    imageWidth = rect->right - rect->left;
    imageHeight = rect->bottom - rect->top;
    if (manager == nullptr || manager->imageSurface == nullptr) return;
    IDirect3DSurface8* surface = manager->imageSurface;
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, bytes, count, nullptr, D3DX_FILTER_NONE,
                                               kPictureColourKey, &info))) {
        return;
    }
    // The size was recorded above, so the copy is told not to touch it and the two zeros go
    // unused.
    copySurfaceToTiles(*this, surface, imageWidth, imageHeight, 0, 0, false);
}

void TiledTexture::drawText(const char* text, int x, int y, DWORD colour, HFONT font, int alignX, int alignY,
                            SIZE* extent, int boxWidth, int boxHeight)
{
    if (text == nullptr || manager == nullptr) return;
    // The context serves only to hold the font and answer glyph queries; the pixels are written by
    // hand below, so no bitmap is selected into it.
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return;
    HGDIOBJ oldFont = nullptr;
    if (font != nullptr) oldFont = SelectObject(dc, font);

    // The caller receives the extent of the whole text.
    const int length = static_cast<int>(std::strlen(text));
    SIZE measured{0, 0};
    SIZE* size = extent != nullptr ? extent : &measured;
    size->cx = 0;
    size->cy = 0;
    GetTextExtentPoint32A(dc, text, length, size);
    const LONG lineHeight = size->cy;
    // A box needs both sides; with either missing, the measured extent replaces both.
    if (boxWidth <= 0 || boxHeight <= 0) {
        boxWidth = static_cast<int>(size->cx);
        boxHeight = static_cast<int>(size->cy);
    }
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);

    IDirect3DSurface8* surface = manager->textSurface;
    D3DSURFACE_DESC desc{};
    // Without a usable surface nothing is drawn, but the text is still measured and the caller
    // still gets its extent.
    if (surface != nullptr && FAILED(surface->GetDesc(&desc))) surface = nullptr;
    const int surfaceWidth = static_cast<int>(desc.Width), surfaceHeight = static_cast<int>(desc.Height);
    // The box lives in the text surface: what lies beyond the surface is cut.
    long long box = static_cast<long long>(boxHeight);

    // A cleared box: transparent black.
    D3DLOCKED_RECT locked{};
    if (surface != nullptr && SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
        // The surface is shared, so texels of earlier text would otherwise be copied along with
        // the new glyphs.
        clearRows(locked, surfaceWidth, surfaceHeight, boxWidth, 0, box);
        surface->UnlockRect();
    }

    // Has to wait until the box size is settled, as that may come from the measurement.
    x -= alignmentShift(boxWidth, alignX);
    y -= alignmentShift(boxHeight, alignY);

    bool drawing = surface != nullptr && SUCCEEDED(surface->LockRect(&locked, nullptr, 0));
    const MAT2 identity = identityMatrix();
    const DWORD alpha = (colour >> 24) & 0xFF;
    const DWORD rgb = colour & 0x00FFFFFF;
    long long penX = 0, lineY = 0;
    std::vector<BYTE> glyph;
    for (int i = 0; i < length;) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        UINT code = lead;
        bool draw = true;
        bool newline = false;
        if (isLeadByte(lead)) {
            // A lead byte at the very end pairs with the terminating NUL.
            code = (static_cast<UINT>(lead) << 8) | static_cast<unsigned char>(text[i + 1]);
            i += i + 1 < length ? 2 : 1;
            if (code == 0x8140) draw = false;  // the ideographic space
        } else {
            i += 1;
            if (code == 0x0A) {
                newline = true;
                draw = false;
                // A newline makes the box one line taller, and the added rows are cleared before
                // glyphs reach them. Two newlines in a box of 24 with a line height of 24 end at
                // 72 rows.
                if (drawing) clearRows(locked, surfaceWidth, surfaceHeight, boxWidth, box, box + lineHeight);
                box += lineHeight;
                lineY += lineHeight;
                penX = 0;
            } else if (code == 0x20) {
                draw = false;
            }
        }

        GLYPHMETRICS gm{};
        // Called without a buffer, this returns the bitmap size and fills in the metrics. Blank
        // characters are asked about as well, because their advance is still needed; a size of 0
        // means there is no bitmap to fetch.
        DWORD needed = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
        bool known = needed != GDI_ERROR;
        // Kept apart from known so that a glyph whose bitmap cannot be fetched still advances the
        // pen.
        bool supplied = known;
        if (supplied && needed > 0) {
            glyph.resize(needed);
            supplied = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &gm, needed, glyph.data(), &identity) != GDI_ERROR;
        }
        if (draw && supplied && drawing && needed > 0) {
            // Rows of the grey bitmap are padded to a multiple of 4 bytes: a glyph 13 wide has a
            // pitch of 16.
            const std::size_t pitch = (static_cast<std::size_t>(gm.gmBlackBoxX) + 3) & ~static_cast<std::size_t>(3);
            const long long originX = penX + gm.gmptGlyphOrigin.x;
            // The glyph origin is measured upward from the baseline, which lies tmAscent below the
            // top of the line. With an ascent of 20 and an origin of 15, the first glyph row is
            // row 5 of its line.
            const long long originY = static_cast<long long>(metrics.tmAscent) - gm.gmptGlyphOrigin.y + lineY;
            const long long right = std::min<long long>(boxWidth, surfaceWidth);
            const long long bottom = std::min<long long>(box, surfaceHeight);
            for (UINT r = 0; r < gm.gmBlackBoxY; ++r) {
                long long ty = originY + r;
                if (ty < 0 || ty >= bottom) continue;
                std::uint32_t* out = texelRow(locked, ty);
                for (UINT c = 0; c < gm.gmBlackBoxX; ++c) {
                    std::size_t at = r * pitch + c;
                    if (at >= needed) break;
                    long long tx = originX + c;
                    if (tx < 0 || tx >= right) continue;
                    // Coverage 0..64 to alpha: full coverage gives 251 before the colour's alpha.
                    DWORD a = (static_cast<DWORD>(glyph[at]) * 255 / 65) * alpha / 255;
                    // Full coverage with a colour alpha of 128 gives 251 * 128 / 255 = 125. Empty
                    // texels are not written, so the blank margin of a glyph cannot erase a
                    // neighbour it overlaps.
                    if (a != 0) out[tx] = (a << 24) + rgb;
                }
            }
        }
        // The advance includes the space around the glyph, unlike the width of its bitmap.
        if (!newline && known) penX += gm.gmCellIncX;
    }

    // The box (with the rows newlines added) into the texture at (x, y); a copy, not a blend.
    if (surface != nullptr && !drawing) drawing = SUCCEEDED(surface->LockRect(&locked, nullptr, 0));
    if (drawing) {
        const long long copyWidth = std::min<long long>(boxWidth, surfaceWidth);
        const long long copyHeight = std::min<long long>(box, surfaceHeight);
        for (int row = 0; row < rows && copyWidth > 0 && copyHeight > 0; ++row) {
            for (int col = 0; col < cols; ++col) {
                IDirect3DTexture8* tile = tiles[row * cols + col];
                long long tileLeft = col * kTile, tileTop = row * kTile;
                if (tile == nullptr || !overlaps(tileLeft, tileLeft + kTile, x, x + copyWidth) ||
                    !overlaps(tileTop, tileTop + kTile, y, y + copyHeight)) {
                    continue;
                }
                // The part of this tile that the box covers, in the tile's own texels. A box 100
                // wide at x = 200 covers 200 to 256 in tile 0 and 0 to 44 in tile 1.
                RECT part{static_cast<LONG>(std::max<long long>(x - tileLeft, 0)),
                          static_cast<LONG>(std::max<long long>(y - tileTop, 0)),
                          static_cast<LONG>(std::min<long long>(x + copyWidth - tileLeft, kTile)),
                          static_cast<LONG>(std::min<long long>(y + copyHeight - tileTop, kTile))};
                D3DLOCKED_RECT target{};
                if (FAILED(tile->LockRect(0, &target, &part, 0))) continue;
                // Where this tile's part begins inside the box: 0 for tile 0 in that example and
                // 56 for tile 1.
                const long long sourceX = tileLeft + part.left - x;
                for (LONG k = 0; k < part.bottom - part.top; ++k) {
                    const std::uint32_t* from = texelRow(locked, tileTop + part.top + k - y) + sourceX;
                    // Locking with a rectangle makes the returned pointer start at the part's
                    // corner, so target rows count from 0 while source rows need the full offset.
                    std::memcpy(texelRow(target, k), from, static_cast<std::size_t>(part.right - part.left) * 4);
                }
                tile->UnlockRect(0);
            }
        }
        surface->UnlockRect();
    }

    // The caller's font is taken out of the context before that is deleted; it stays the caller's
    // to free.
    if (font != nullptr) SelectObject(dc, oldFont);
    DeleteDC(dc);
}
