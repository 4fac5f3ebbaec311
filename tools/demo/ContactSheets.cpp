// Contact sheets of the pictures, for looking at the data: every PNG of the
// tree decoded by the game's own image decoder and laid out on pages, over a
// checkerboard so that transparency shows.
#include "tools/demo/ContactSheets.h"

#include "platform/ImageDecoder.h"
#include "tools/demo/TextPainter.h"
#include "tools/support/PngFile.h"

#include <cstdio>

namespace demo {

namespace {

Canvas fromImage(const platform::Image& image)
{
    Canvas c(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t v = image.at(x, y);
            const float a = (v >> 24) / 255.0f;
            c.at(x, y) = Canvas::Pixel{((v >> 16) & 0xFF) / 255.0f * a, ((v >> 8) & 0xFF) / 255.0f * a, (v & 0xFF) / 255.0f * a, a};
        }
    }
    return c;
}

}  // namespace

int writeContactSheets(const DemoTree& tree, const std::string& prefix, const std::string& pathFilter, int cellWidth)
{
    const int columns = 1200 / (cellWidth + 10);
    const int cellHeight = cellWidth * 3 / 4;
    std::vector<std::string> names;
    for (const auto& [path, bytes] : tree.files()) {
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0 && path.find(pathFilter) != std::string::npos) {
            names.push_back(path);
        }
    }
    const int perPage = columns * 4;
    int pages = 0;
    for (size_t first = 0; first < names.size(); first += static_cast<size_t>(perPage), ++pages) {
        const size_t count = std::min(names.size() - first, static_cast<size_t>(perPage));
        const int rows = static_cast<int>((count + columns - 1) / columns);
        Canvas sheet(1200, rows * (cellHeight + 30) + 10, rgb(0x808080));
        for (size_t i = 0; i < count; ++i) {
            const std::string& path = names[first + i];
            const std::string& bytes = tree.bytes(path);
            platform::Image image;
            if (platform::decodeImage(bytes.data(), bytes.size(), image) != platform::ImageResult::Ok) continue;
            const Canvas picture = fromImage(image);
            const int cx = 10 + static_cast<int>(i % columns) * (cellWidth + 10);
            const int cy = 10 + static_cast<int>(i / columns) * (cellHeight + 30);
            const float scale = std::min(1.0f, std::min(static_cast<float>(cellWidth) / picture.width(),
                                                         static_cast<float>(cellHeight) / picture.height()));
            const int w = std::max(1, static_cast<int>(picture.width() * scale));
            const int h = std::max(1, static_cast<int>(picture.height() * scale));
            sheet.fillRect(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(w), static_cast<float>(h),
                           [](float x, float y) {
                               return ((static_cast<int>(x) / 8 + static_cast<int>(y) / 8) & 1) ? rgb(0xC8C8C8) : rgb(0xF0F0F0);
                           });
            sheet.draw(scale < 1 ? picture.scaled(w, h) : picture, cx, cy);
            std::string label = path.substr(path.find_last_of('/') + 1);
            drawText(sheet, label, labelStyle(12), static_cast<float>(cx), static_cast<float>(cy + cellHeight + 4), solid(rgb(0x000000)));
        }
        const std::vector<std::uint32_t> argb = sheet.toArgb();
        char name[512];
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), pages + 1);
        toolsupport::writePngFile(name, sheet.width(), sheet.height(), argb.data(), sheet.width(), false);
    }
    return pages;
}

void writeScreenMock(const DemoTree& tree, const std::string& path)
{
    auto load = [&](const std::string& name) {
        platform::Image image;
        const std::string& bytes = tree.bytes(name);
        platform::decodeImage(bytes.data(), bytes.size(), image);
        return fromImage(image);
    };
    Canvas screen = load("data/bg/bg_cafe.png");
    screen.draw(load("data/chr/chr_koharu_02.png"), 200, 0);
    screen.draw(load("data/if/IF_game_textbox_50_obj.png"), 0, 420);
    TextStyle message;
    message.face = kGothic;
    message.height = 29;
    message.lineGap = 5;
    drawText(screen, "【小春】\n「いらっしゃいませ。……あら、ずぶ濡れですね。\n　タオル、持ってきますね」", message, 48, 448,
             solid(rgb(0xFFFFFF)));
    const char* bar[] = {"save", "load", "skip", "auto", "config", "backlog", "voice", "window"};
    for (int i = 0; i < 8; ++i) {
        screen.draw(load(std::string("data/if/IF_game_btn_") + bar[i] + (i == 3 ? "_o.png" : "_n.png")), 100 * i, 580);
    }
    screen.draw(load("data/if/IF_game_click_obj.png").crop(0, 0, 29, 32), 748, 538);
    screen.draw(load("data/if/IF_sel_tea_n_1.png"), 100, 130);
    screen.draw(load("data/if/IF_sel_coffee_o_1.png"), 100, 190);
    screen.draw(load("data/if/IF_sel_ask_n_1.png"), 100, 250);
    const std::vector<std::uint32_t> argb = screen.toArgb();
    toolsupport::writePngFile(path, 800, 600, argb.data(), 800, false);
}

}  // namespace demo
