// Font enumeration, substitution of the Windows Japanese faces, fallback for
// unknown faces, and the life of font objects and memory contexts.
#include "tests/platform/fonts/FontTestKit.h"
#include "platform/SystemQueries.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fonttest::FontContext;
using fonttest::sjis;

class FontEnumerationTest : public testsupport::PlatformFixture {};

struct Listed {
    std::string face;  // Shift-JIS
    BYTE charSet;
    DWORD type;
    LONG height;
    UINT emSize;
};

struct Collector {
    std::vector<Listed> faces;
    int stopAfter = -1;
};

int collect(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD type, LPARAM data)
{
    auto* c = reinterpret_cast<Collector*>(data);
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(logFont);
    const auto* ntm = reinterpret_cast<const NEWTEXTMETRICEXA*>(metrics);
    c->faces.push_back({full->elfLogFont.lfFaceName, full->elfLogFont.lfCharSet, type, ntm->ntmTm.tmHeight,
                        ntm->ntmTm.ntmSizeEM});
    if (c->stopAfter >= 0 && static_cast<int>(c->faces.size()) >= c->stopAfter) return 0;
    return 1;
}

std::vector<Listed> enumerate(BYTE charSet, const char* faceUtf8 = "", int* result = nullptr, int stopAfter = -1)
{
    LOGFONTA lf{};
    lf.lfCharSet = charSet;
    std::string face = sjis(faceUtf8);
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    Collector c;
    c.stopAfter = stopAfter;
    HDC screen = GetDC(nullptr);
    int r = EnumFontFamiliesExA(screen, &lf, collect, reinterpret_cast<LPARAM>(&c), 0);
    ReleaseDC(nullptr, screen);
    if (result != nullptr) *result = r;
    return c.faces;
}

bool contains(const std::vector<Listed>& faces, const char* utf8)
{
    std::string name = sjis(utf8);
    return std::any_of(faces.begin(), faces.end(), [&](const Listed& l) { return l.face == name; });
}

// The game's own walk: every name not starting with '@', and the indexes of the two faces it wants.
TEST_F(FontEnumerationTest, ShiftJisEnumerationListsTheSubstituteNames)
{
    int result = 0;
    std::vector<Listed> faces = enumerate(SHIFTJIS_CHARSET, "", &result);
    EXPECT_EQ(result, 1);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(contains(faces, "ＭＳ ゴシック"));
    EXPECT_TRUE(contains(faces, "ＭＳ 明朝"));
    EXPECT_TRUE(contains(faces, "@ＭＳ ゴシック"));  // the vertical form, which the game skips
    EXPECT_TRUE(contains(faces, "IPAゴシック"));     // the installed faces under their Japanese names
    EXPECT_FALSE(contains(faces, "MS Gothic"));      // English names are understood, not listed
    for (const Listed& l : faces) {
        EXPECT_EQ(l.charSet, SHIFTJIS_CHARSET) << platform::sjisToUtf8(l.face);
        EXPECT_EQ(l.type, TRUETYPE_FONTTYPE);
        EXPECT_GT(l.height, 0);
        EXPECT_GT(l.emSize, 0u);
        EXPECT_LT(l.face.size(), static_cast<size_t>(LF_FACESIZE));
    }
    // Substitute names come first, as the faces of the system itself.
    EXPECT_EQ(faces.front().face, sjis("ＭＳ ゴシック"));
    // Every listed name makes a font that resolves to a Japanese face.
    for (const Listed& l : faces) {
        HFONT f = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, l.face.c_str());
        ASSERT_NE(f, nullptr);
        platform::fonts::FontDescription d;
        ASSERT_TRUE(platform::fonts::describeFont(f, &d));
        EXPECT_FALSE(d.fellBack) << platform::sjisToUtf8(l.face);
        EXPECT_TRUE(DeleteObject(f));
    }
}

TEST_F(FontEnumerationTest, SubstitutesResolveToTheIpaFaces)
{
    struct Case {
        const char* asked;
        const char* family;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},    {"MS Gothic", "IPAGothic"},
        {"ms gothic", "IPAGothic"},     {"@ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"IPAゴシック", "IPAGothic"},   {"IPAMincho", "IPAMincho"},
    };
    for (const Case& c : cases) {
        HFONT f = fonttest::makeFont(c.asked, 24);
        ASSERT_NE(f, nullptr) << c.asked;
        platform::fonts::FontDescription d;
        ASSERT_TRUE(platform::fonts::describeFont(f, &d));
        EXPECT_EQ(d.family, c.family) << c.asked;
        EXPECT_FALSE(d.fellBack) << c.asked;
        EXPECT_EQ(d.requested, sjis(c.asked));
        DeleteObject(f);
    }
}

TEST_F(FontEnumerationTest, MissingFaceFallsBackToAJapaneseFace)
{
    FontContext f("存在しない書体", 24);
    ASSERT_TRUE(f.ok());
    platform::fonts::FontDescription d;
    ASSERT_TRUE(platform::fonts::describeFont(f.font(), &d));
    EXPECT_TRUE(d.fellBack);
    EXPECT_FALSE(d.substituted);
    EXPECT_FALSE(d.file.empty());
    // It still draws Japanese text at the asked size.
    EXPECT_EQ(f.metrics().tmHeight, 24);
    EXPECT_EQ(f.metrics().tmCharSet, SHIFTJIS_CHARSET);
    GLYPHMETRICS gm{};
    EXPECT_GT(f.gray8(fonttest::code("あ"), &gm).size(), 0u);
    // GetTextFaceA gives back the name as asked.
    char name[LF_FACESIZE] = {};
    EXPECT_EQ(GetTextFaceA(f.dc(), sizeof name, name), static_cast<int>(sjis("存在しない書体").size()));
    EXPECT_EQ(std::string(name), sjis("存在しない書体"));
    // An empty name is served the same way.
    FontContext empty("", 24);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.metrics().tmCharSet, SHIFTJIS_CHARSET);
}

TEST_F(FontEnumerationTest, FaceNameLimitsAndCallbackStops)
{
    std::vector<Listed> one = enumerate(SHIFTJIS_CHARSET, "ＭＳ 明朝");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].face, sjis("ＭＳ 明朝"));
    EXPECT_TRUE(enumerate(SHIFTJIS_CHARSET, "存在しない書体").empty());
    int result = -1;
    std::vector<Listed> stopped = enumerate(SHIFTJIS_CHARSET, "", &result, 2);
    EXPECT_EQ(stopped.size(), 2u);
    EXPECT_EQ(result, 0);
    // Nothing listed: the callback never ran.
    enumerate(SHIFTJIS_CHARSET, "存在しない書体", &result);
    EXPECT_EQ(result, 1);
}

TEST_F(FontEnumerationTest, OtherCharacterSets)
{
    std::vector<Listed> latin = enumerate(ANSI_CHARSET);
    EXPECT_FALSE(contains(latin, "ＭＳ ゴシック"));
    for (const Listed& l : latin) {
        EXPECT_EQ(l.charSet, ANSI_CHARSET);
        EXPECT_NE(l.face[0], '@');
    }
    std::vector<Listed> all = enumerate(DEFAULT_CHARSET);
    EXPECT_TRUE(contains(all, "ＭＳ ゴシック"));
    EXPECT_GE(all.size(), enumerate(SHIFTJIS_CHARSET).size());
}

TEST_F(FontEnumerationTest, ContextsAndSelection)
{
    const int fonts = platform::fonts::liveFonts();
    const int contexts = platform::fonts::liveContexts();
    HFONT a = fonttest::makeFont("ＭＳ ゴシック", 18);
    HFONT b = fonttest::makeFont("ＭＳ 明朝", 21);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    HDC dc = CreateCompatibleDC(GetDC(nullptr));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(platform::fonts::liveFonts(), fonts + 2);
    EXPECT_EQ(platform::fonts::liveContexts(), contexts + 1);

    // A fresh context draws with the system font.
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    HGDIOBJ system = SelectObject(dc, a);
    EXPECT_EQ(system, GetStockObject(SYSTEM_FONT));
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 18);
    EXPECT_EQ(SelectObject(dc, b), a);
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 21);
    // A font in use is not deleted; once replaced it is.
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_FALSE(DeleteObject(a));
    EXPECT_EQ(SelectObject(dc, a), nullptr);  // gone
    EXPECT_EQ(SelectObject(dc, system), b);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteObject(system));  // stock objects stay
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(platform::fonts::liveFonts(), fonts);
    EXPECT_EQ(platform::fonts::liveContexts(), contexts);

    // Deleting a context lets go of its font.
    HFONT c = fonttest::makeFont("ＭＳ ゴシック", 18);
    HDC other = CreateCompatibleDC(nullptr);
    SelectObject(other, c);
    EXPECT_FALSE(DeleteObject(c));
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(c));

    // The screen's context takes text calls too.
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(GetTextMetricsA(screen, &tm));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(screen, "A", 1, &size));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetStockObject(12345), nullptr);
}

}  // namespace
