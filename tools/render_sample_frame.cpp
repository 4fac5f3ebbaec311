// Renders one headless frame through the texture manager and the software
// device and writes it to a PNG: a generated background, a generated picture
// (its pure green corners keyed out on load), a turned and enlarged copy of it
// at partial opacity, a half-transparent message window and a line of Japanese
// text in the game's Gothic face.
// Usage: render_sample_frame [out.png]
#include "graphics/TextureManager.h"
#include "graphics/TiledTexture.h"
#include "platform/Direct3D8.h"
#include "platform/FontServices.h"
#include "platform/Headless.h"
#include "platform/ShiftJis.h"
#include "platform/raster/SoftwareDevice.h"
#include "platform/WindowServices.h"
#include "tools/support/HeadlessDevice.h"
#include "tools/support/PngFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

using Pixels = std::vector<std::uint32_t>;

// Appends the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, so together with put16 the four bytes come out little-endian.
void put32(std::string& s, unsigned v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A 24-bit bottom-up BMP of opaque pixels (the alpha byte is dropped).
std::string bmpBytes(const Pixels& pixels, int w, int h)
{
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in
    // 16, while 800 pixels take 2400 and need no padding.
    const unsigned rowBytes = (static_cast<unsigned>(w) * 3 + 3) & ~3u;
    std::string s = "BM";
    // The pixel data starts after the 14-byte file header and the 40-byte info header, hence 54.
    // The 800 x 600 background comes to 54 + 2400 * 600 = 1440054 bytes.
    put32(s, 54 + rowBytes * static_cast<unsigned>(h));
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<unsigned>(w));
    // A positive height declares the rows bottom-up, which is the order the loop below writes them
    // in.
    put32(s, static_cast<unsigned>(h));
    put16(s, 1);
    put16(s, 24);
    // The rest of the info header: no compression, an image size that may stay zero for
    // uncompressed data, two resolutions and two colour counts.
    for (int i = 0; i < 6; ++i) put32(s, 0);
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = pixels[static_cast<size_t>(y) * w + x];
            // A 24-bit BMP stores blue, green, red, which is the order of the word's bytes from
            // the lowest up.
            row += static_cast<char>(c & 0xFF);
            row += static_cast<char>((c >> 8) & 0xFF);
            row += static_cast<char>((c >> 16) & 0xFF);
        }
        row.resize(rowBytes, '\0');
        s += row;
    }
    return s;
}

// Builds an opaque 0xAARRGGBB word. Each channel is limited to 0 to 255 first, so an excess cannot
// spill into its neighbour: rgb(300, -5, 10) gives 0xFFFF000A.
std::uint32_t rgb(int r, int g, int b)
{
    auto clamp = [](int v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return 0xFF000000u | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// Evening sky over two ranges of hills.
Pixels background()
{
    Pixels p(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // t goes from 0 on the top row to 599/600 on the bottom one, so the sky shifts from
            // (40, 60, 140) to nearly (240, 150, 80).
            double t = y / static_cast<double>(kHeight);
            std::uint32_t c = rgb(static_cast<int>(40 + 200 * t), static_cast<int>(60 + 90 * t),
                                  static_cast<int>(140 - 60 * t));
            // The sines are ridge heights in rows from the top: the far ridge stays within 325 to
            // 435 and the near one within 420 to 480. The near hill is tested last, so it covers
            // the far one where they overlap.
            double far = 380 + 40 * std::sin(x / 90.0) + 15 * std::sin(x / 23.0);
            double nearHill = 450 + 30 * std::sin(x / 140.0 + 1.3);
            if (y > far) c = rgb(70, 80, 110);
            // The remainder adds 0 to 8 to green, a fine grain that is the same on every run.
            if (y > nearHill) c = rgb(30, 70 + (x * 7 + y * 3) % 9, 45);
            p[static_cast<size_t>(y) * kWidth + x] = c;
        }
    return p;
}

// A 240 x 180 emblem: rings and a checkered band on a card whose corners are pure green.
Pixels emblem(int w, int h)
{
    Pixels p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = x - w / 2.0, dy = y - h / 2.0;
            double d = std::sqrt(dx * dx + dy * dy);
            std::uint32_t c = rgb(245, 235, 210);
            // The integer division makes rings 12 pixels wide: distances 0 to 11 are red, 12 to 23
            // keep the card colour, and so on. The last red ring, starting at 72, is cut off at
            // 80.
            if (static_cast<int>(d) / 12 % 2 == 0 && d < 80) c = rgb(200, 40, 60);
            // The band is painted over the rings and the border over the band, so the order of
            // these tests decides what is on top.
            if (std::fabs(dy) < 10 && ((x / 10 + y / 10) % 2 == 0)) c = rgb(20, 30, 90);
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) c = rgb(90, 60, 30);
            // Within each 24-pixel corner square, pixels further than 24 from the square's inner
            // corner are cut away, which rounds the card. At (0, 0) the distance is about 33.9, so
            // it is green; at (23, 23) it is about 1.4, so it stays.
            bool corner = (x < 24 || x >= w - 24) && (y < 24 || y >= h - 24) &&
                          std::hypot(x < 24 ? 24 - x : x - (w - 24), y < 24 ? 24 - y : y - (h - 24)) > 24;
            if (corner) c = 0xFF00FF00u;  // keyed out when loaded from memory
            p[static_cast<size_t>(y) * w + x] = c;
        }
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* out = argc > 1 ? argv[1] : "sample_frame.png";
    platform::setHeadless(true);

    // The class has to be registered before a window of it can be created.
    if (!toolsupport::registerWindowClass("sampleFrame")) return 1;
    HWND window = toolsupport::createWindow("sampleFrame", "sample", true);
    IDirect3D8* direct3D = nullptr;
    IDirect3DDevice8* device = nullptr;
    if (window == nullptr || FAILED(toolsupport::createDevice(window, &direct3D, &device))) return 1;

    // The face name is passed in Shift-JIS to go with the character set requested here.
    HFONT font = CreateFontA(30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN,
                             platform::sjisText("ＭＳ ゴシック"));
    platform::fonts::FontDescription described;
    if (font != nullptr && platform::fonts::describeFont(font, &described)) {
        std::printf("text face: %s (%s)\n", described.family.c_str(), described.file.c_str());
    }

    // The inner block ends the manager's lifetime before the device it was given is released
    // below.
    int status = 0;
    {
        TextureManager manager(device, kWidth, kHeight);
        TiledTexture* sky = manager.createTiledTexture(kWidth, kHeight);
        std::string skyBytes = bmpBytes(background(), kWidth, kHeight);
        RECT whole{0, 0, 0, 0};
        sky->loadMemory(&whole, skyBytes.data(), static_cast<unsigned>(skyBytes.size()));

        const int ew = 240, eh = 180;
        TiledTexture* picture = manager.createTiledTexture(ew, eh);
        std::string emblemBytes = bmpBytes(emblem(ew, eh), ew, eh);
        RECT pictureRect{0, 0, ew, eh};
        picture->loadMemory(&pictureRect, emblemBytes.data(), static_cast<unsigned>(emblemBytes.size()));

        TiledTexture* window_ = manager.createTiledTexture(760, 120);
        // The fill itself is opaque. The see-through look comes from the draw colour 0xBFFFFFFF
        // further down, whose alpha of 191 is about 75 %.
        window_->fill(0xFF000000u | 0x101838u);

        TiledTexture* text = manager.createTiledTexture(760, 64);
        // Colour 0 has zero alpha, so the texture starts out transparent before the glyphs are
        // drawn into it.
        text->fill(0);
        // The literal is UTF-8 and is converted to match the Shift-JIS font.
        const std::string line = platform::utf8ToSjis("夕暮れの丘に風が吹く。ひらがなとｶﾀｶﾅ ABC 123");
        // drawText reports the size of the line here; both text draws below use it as their source
        // size, leaving out the unused part of the 760 x 64 texture.
        SIZE extent{};
        text->drawText(line.c_str(), 0, 0, 0xFFFFFFFF, font, 0, 0, &extent, 0, 0);
        std::printf("text extent: %ld x %ld\n", static_cast<long>(extent.cx), static_cast<long>(extent.cy));

        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
        device->BeginScene();
        manager.setUpRenderStates();
        // The draws go from back to front: sky, pictures, message window, then text.
        sky->drawTransformed(0, 0, kWidth, kHeight, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0, 0);
        picture->drawTransformed(0, 0, ew, eh, 0xFFFFFFFF, 60, 50, 1, 1, 0, 0, 0);
        // The copy: a twelfth of a turn clockwise, 1.4 times larger, about its centre, 80 % opaque.
        picture->drawTransformed(0, 0, ew, eh, 0xCCFFFFFF, 560, 210, 1.4, 1.4, 1.0 / 12, 1, 1);
        window_->drawTransformed(0, 0, 760, 120, 0xBFFFFFFF, 400, 580, 1, 1, 0, 1, 2);
        text->drawTransformed(0, 0, extent.cx, extent.cy, 0xFFFFFFFF, 40, 490, 1, 1, 0, 0, 0);
        // The same text tinted yellow, half transparent, above the window.
        text->drawTransformed(0, 0, extent.cx, extent.cy, 0x80FFE040, 40, 420, 1, 1, 0, 0, 0);
        device->EndScene();

        // The cast is unchecked. It holds only as long as the device made in headless mode is a
        // SoftwareDevice.
        auto* software = static_cast<platform::SoftwareDevice*>(device);
        std::printf("draw calls: %llu\n", static_cast<unsigned long long>(software->drawCalls()));
        // The frame is read straight from the back buffer, without a Present. The pixels belong to
        // the device, so the file is written before the device is released.
        const platform::SoftwareSurface& back = *software->backBuffer();
        if (!toolsupport::writePngFile(out, static_cast<int>(back.width()), static_cast<int>(back.height()), back.pixels(),
                                       static_cast<int>(back.width()), false)) {
            std::fprintf(stderr, "cannot write %s\n", out);
            // The failure is recorded instead of returned, so that the clean-up below still runs.
            status = 1;
        } else {
            std::printf("wrote %s\n", out);
        }
    }
    if (font != nullptr) DeleteObject(font);
    // The device goes before the Direct3D object that made it, and the window they drew on goes
    // last.
    device->Release();
    direct3D->Release();
    DestroyWindow(window);
    return status;
}
