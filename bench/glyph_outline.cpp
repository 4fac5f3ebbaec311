// GetGlyphOutlineA for a 24-pixel Japanese character, as text layers fetch
// every character: the size first, then the bitmap.
#include "platform/FontServices.h"
#include "platform/ShiftJis.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times glyph lookups and text measuring through the GDI calls, each benchmark building its own
// 24-pixel font and device context. Two benchmarks repeat one character, with and without the size
// query, so their difference is the price of that query. A third walks through many different
// characters, and the last measures a whole line. All glyph calls share this matrix, whose FIXED
// entries are {fraction, integer}, so {0, 1} is 1.0.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

struct Context {
    HFONT font;
    HDC dc;
    explicit Context(int height)
    {
        std::string face = platform::utf8ToSjis("ＭＳ ゴシック");
        // The Shift-JIS charset makes the A functions read codes such as 0x8ABF as one double-byte
        // character.
        font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                           face.c_str());
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font);
    }
    ~Context()
    {
        // A font must not be deleted while selected, so a stock font takes its place first.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc);
        DeleteObject(font);
    }
};

// One cached glyph, size and bitmap.
void BM_GlyphOutlineCached(benchmark::State& state)
{
    Context c(24);
    const UINT code = 0x8ABF;  // 漢
    GLYPHMETRICS gm{};
    std::vector<unsigned char> buffer(4096);
    // Keeps the first lookup of this character out of the timed loop.
    GetGlyphOutlineA(c.dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity);
    for (auto _ : state) {
        DWORD size = GetGlyphOutlineA(c.dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity);
        DWORD done = GetGlyphOutlineA(c.dc, code, GGO_GRAY8_BITMAP, &gm, size, buffer.data(), &kIdentity);
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("size + bitmap, per character");
}
BENCHMARK(BM_GlyphOutlineCached);

// The bitmap call alone.
void BM_GlyphOutlineCachedBitmapOnly(benchmark::State& state)
{
    Context c(24);
    const UINT code = 0x8ABF;
    GLYPHMETRICS gm{};
    std::vector<unsigned char> buffer(4096);
    // Font, character and matrix stay the same, so one size serves every iteration.
    DWORD size = GetGlyphOutlineA(c.dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity);
    for (auto _ : state) {
        DWORD done = GetGlyphOutlineA(c.dc, code, GGO_GRAY8_BITMAP, &gm, size, buffer.data(), &kIdentity);
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlyphOutlineCachedBitmapOnly);

// First use of each character: FreeType loads, hints and renders it.
void BM_GlyphOutlineFirstUse(benchmark::State& state)
{
    Context c(24);
    std::vector<UINT> codes;  // the first level of kanji, 0x889F onwards
    for (UINT lead = 0x88; lead <= 0x97; ++lead) {
        for (UINT trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC; ++trail) {
            // 0x7F is never a Shift-JIS trail byte. Lead 0x88 gives 94 codes and the other 15
            // leads 188 each, 2914 in all.
            if (trail != 0x7F) codes.push_back((lead << 8) | trail);
        }
    }
    GLYPHMETRICS gm{};
    std::vector<unsigned char> buffer(4096);
    size_t i = 0;
    for (auto _ : state) {
        UINT code = codes[i++ % codes.size()];
        DWORD size = GetGlyphOutlineA(c.dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &kIdentity);
        // GDI_ERROR is 0xFFFFFFFF; passed on as a size, it would overstate the 4096-byte buffer.
        if (size != GDI_ERROR) GetGlyphOutlineA(c.dc, code, GGO_GRAY8_BITMAP, &gm, size, buffer.data(), &kIdentity);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
}
// 2500 stays below the 2914 codes, so no character comes round twice within a run.
BENCHMARK(BM_GlyphOutlineFirstUse)->Iterations(2500);

// A line of message text measured as text layers measure every character.
void BM_TextExtentLine(benchmark::State& state)
{
    Context c(24);
    std::string line = platform::utf8ToSjis("今日は良い天気ですね。ABC、ｶﾀｶﾅ混じりの一行です。");
    SIZE size{};
    for (auto _ : state) {
        // The length counts bytes: two for a full-width character, one for ASCII or half-width
        // katakana.
        GetTextExtentPoint32A(c.dc, line.c_str(), static_cast<int>(line.size()), &size);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(line.size()));
}
BENCHMARK(BM_TextExtentLine);

}  // namespace

BENCHMARK_MAIN();
