// A system that has the Mincho face but not the Gothic one. These tests run
// in their own process with a font configuration that holds only IPA Mincho
// (see tests.cmake); in the ordinary run they are skipped.
#include "tests/platform/fonts/FontTestKit.h"
#include "platform/SystemQueries.h"
#include "tests/support/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class WithoutGothic : public testsupport::PlatformFixture {
protected:
    void SetUp() override
    {
        testsupport::PlatformFixture::SetUp();
        const char* flag = std::getenv("DRESMUL_FONTS_WITHOUT_GOTHIC");
        if (flag == nullptr || std::string(flag) != "1") GTEST_SKIP() << "needs the Mincho-only font configuration";
    }
};

int collect(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD, LPARAM data)
{
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(logFont->lfFaceName);
    return 1;
}

TEST_F(WithoutGothic, SubstituteNameListedOnlyWhenItsFaceIsInstalled)
{
    LOGFONTA lf{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::vector<std::string> faces;
    EnumFontFamiliesExA(GetDC(nullptr), &lf, collect, reinterpret_cast<LPARAM>(&faces), 0);
    auto listed = [&](const char* utf8) {
        std::string name = fonttest::sjis(utf8);
        for (const std::string& f : faces) {
            if (f == name) return true;
        }
        return false;
    };
    EXPECT_TRUE(listed("ＭＳ 明朝"));
    EXPECT_TRUE(listed("IPA明朝"));
    EXPECT_FALSE(listed("ＭＳ ゴシック"));
    EXPECT_FALSE(listed("ＭＳ Ｐゴシック"));
    EXPECT_TRUE(listed("ＭＳ Ｐ明朝"));  // its face lies beside IPA Mincho
    EXPECT_FALSE(listed("IPAゴシック"));
}

TEST_F(WithoutGothic, GothicFallsBackToAnInstalledJapaneseFace)
{
    fonttest::FontContext f("ＭＳ ゴシック", 24);
    ASSERT_TRUE(f.ok());
    platform::fonts::FontDescription d;
    ASSERT_TRUE(platform::fonts::describeFont(f.font(), &d));
    EXPECT_TRUE(d.fellBack);
    EXPECT_FALSE(d.substituted);
    EXPECT_NE(d.family.find("Mincho"), std::string::npos) << d.family;
    EXPECT_EQ(f.metrics().tmHeight, 24);
    GLYPHMETRICS gm{};
    EXPECT_FALSE(f.gray8(fonttest::code("あ"), &gm).empty());
}

}  // namespace
