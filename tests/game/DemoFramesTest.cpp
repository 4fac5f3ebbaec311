// The first screens on the demo data that the build makes beside the
// programs (bin/data): the logo and the attention notice while they hold, and
// the title with its first button under the pointer, each written as a PNG to
// bin/../demo-frames and checked for the picture it should show. Skipped when
// the demo data has not been built.
#include "platform/SoftwareDevice.h"
#include "platform/SoftwareSurface.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path binDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

class DemoFramesTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        testsupport::GameFixture::SetUp();
        const fs::path data = binDirectory() / "data";
        if (!fs::exists(data / "if" / "IF_title_bg.png")) GTEST_SKIP() << "no demo data in " << data;
        fs::create_directory_symlink(data, fs::path(harness().directory().path()) / "data");
        out_ = binDirectory().parent_path() / "demo-frames";
        fs::create_directories(out_);
    }

    // The frame last drawn, as a picture.
    testsupport::Picture backBuffer()
    {
        auto* device = static_cast<platform::SoftwareDevice*>(game().device);
        const platform::SoftwareSurface& back = *device->backBuffer();
        testsupport::Picture picture(static_cast<int>(back.width()), static_cast<int>(back.height()));
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.at(x, y) = back.pixels()[static_cast<size_t>(y) * back.width() + x] | 0xFF000000u;
            }
        }
        return picture;
    }

    testsupport::Picture save(const char* name)
    {
        testsupport::Picture picture = backBuffer();
        std::ofstream(out_ / name, std::ios::binary) << testsupport::writePng(picture);
        return picture;
    }

    // Frames until the screen's picture holds (a second into its time wait).
    void runUntilHold(int mode, int GameApplication::* sequenceIndex)
    {
        for (int i = 0; i < 600; ++i) {
            ASSERT_TRUE(harness().runFrames(1));
            if (game().screenMode == mode && game().*sequenceIndex == 1) {
                ASSERT_TRUE(harness().runFrames(60));
                ASSERT_EQ(game().screenMode, mode);
                return;
            }
        }
        FAIL() << "the picture of mode " << mode << " never held";
    }

    static int distinctColours(const testsupport::Picture& picture)
    {
        std::vector<std::uint32_t> seen;
        for (int y = 0; y < picture.height; y += 7) {
            for (int x = 0; x < picture.width; x += 7) {
                const std::uint32_t c = picture.at(x, y);
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
                if (seen.size() > 64) return 64;
            }
        }
        return static_cast<int>(seen.size());
    }

    fs::path out_;
};

TEST_F(DemoFramesTest, LogoAttentionAndTitleShowTheirPictures)
{
    harness().start();
    ASSERT_TRUE(harness().runFrames(3));
    runUntilHold(SCREEN_LOGO, &GameApplication::logoSequenceIndex);
    const testsupport::Picture logo = save("logo.png");
    EXPECT_GT(distinctColours(logo), 2);

    while (game().screenMode == SCREEN_LOGO) ASSERT_TRUE(harness().runFrames(1));
    runUntilHold(SCREEN_ATTENTION, &GameApplication::attentionSequenceIndex);
    const testsupport::Picture attention = save("attention.png");
    EXPECT_GT(distinctColours(attention), 2);
    EXPECT_NE(logo.pixels, attention.pixels);

    while (game().screenMode != SCREEN_TITLE || game().screenStep != STEP_RUN) {
        ASSERT_TRUE(harness().runFrames(1));
    }
    ASSERT_TRUE(harness().runFrames(2));
    const testsupport::Picture title = save("title.png");
    harness().mouseMove(120, 294 + 37 + 12);  // on "tuzuki"
    ASSERT_TRUE(harness().runFrames(2));
    const testsupport::Picture hovered = save("title_hover.png");
    // Only the hovered button's place changes.
    int changedOutside = 0;
    int changedInside = 0;
    for (int y = 0; y < title.height; ++y) {
        for (int x = 0; x < title.width; ++x) {
            if (title.at(x, y) == hovered.at(x, y)) continue;
            const bool inside = x >= 15 && x <= 325 && y >= 331 && y <= 363;
            (inside ? changedInside : changedOutside) += 1;
        }
    }
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(changedOutside, 0);
}

}  // namespace
