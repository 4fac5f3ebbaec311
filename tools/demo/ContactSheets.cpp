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

// Turns the decoder's 0xAARRGGBB words, which hold straight alpha, into the canvas's premultiplied
// floats. The result has the image's own size.
Canvas fromImage(const platform::Image& image)
{
    Canvas c(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t v = image.at(x, y);
            const float a = (v >> 24) / 255.0f;
            // Each colour is multiplied by alpha because Canvas::at gives raw premultiplied
            // pixels. The word 0x80FF0000 has a = 128 / 255 = 0.502, so red is stored as 1.0 *
            // 0.502 = 0.502 and not as 1.0.
            c.at(x, y) = Canvas::Pixel{((v >> 16) & 0xFF) / 255.0f * a, ((v >> 8) & 0xFF) / 255.0f * a, (v & 0xFF) / 255.0f * a, a};
        }
    }
    return c;
}

}  // namespace

// Collects the matching paths first, then cuts the list into pages and writes each page before
// starting the next. The tree's map is sorted by path, so the same tree gives the same order on
// the sheets. With no match no file is written and the result is 0.
int writeContactSheets(const DemoTree& tree, const std::string& prefix, const std::string& pathFilter, int cellWidth)
{
    // cellWidth may be at most 1190, since columns is a divisor below. A width of 190 gives 1200 /
    // 200 = 6 columns, the last one running from x 1010 to the sheet's right edge at 1200.
    const int columns = 1200 / (cellWidth + 10);
    const int cellHeight = cellWidth * 3 / 4;
    std::vector<std::string> names;
    for (const auto& [path, bytes] : tree.files()) {
        // The length test comes first because size() - 4 is unsigned and would wrap on a shorter
        // path, which makes compare throw.
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0 && path.find(pathFilter) != std::string::npos) {
            names.push_back(path);
        }
    }
    const int perPage = columns * 4;
    int pages = 0;
    for (size_t first = 0; first < names.size(); first += static_cast<size_t>(perPage), ++pages) {
        const size_t count = std::min(names.size() - first, static_cast<size_t>(perPage));
        // Rounds up, so a last page that is not full gets only the rows it needs: 13 pictures in 6
        // columns give (13 + 5) / 6 = 3 rows.
        const int rows = static_cast<int>((count + columns - 1) / columns);
        // Each row takes the cell height plus 30 pixels for the label and the gap; the extra 10 is
        // the margin at the top.
        Canvas sheet(1200, rows * (cellHeight + 30) + 10, rgb(0x808080));
        for (size_t i = 0; i < count; ++i) {
            const std::string& path = names[first + i];
            const std::string& bytes = tree.bytes(path);
            platform::Image image;
            // A picture that does not decode leaves its cell empty. The others keep their places,
            // because the position comes from i and not from a count of drawn pictures.
            if (platform::decodeImage(bytes.data(), bytes.size(), image) != platform::ImageResult::Ok) continue;
            const Canvas picture = fromImage(image);
            const int cx = 10 + static_cast<int>(i % columns) * (cellWidth + 10);
            const int cy = 10 + static_cast<int>(i / columns) * (cellHeight + 30);
            // The smaller ratio keeps the whole picture inside the cell, and the cap at 1 keeps
            // small pictures at their own size. An 800 x 160 picture in a 200 x 150 cell has
            // ratios 0.25 and 0.9375, so it is drawn at 200 x 40.
            const float scale = std::min(1.0f, std::min(static_cast<float>(cellWidth) / picture.width(),
                                                         static_cast<float>(cellHeight) / picture.height()));
            // A long thin picture could be truncated to a width or height of 0, so each side is
            // kept at 1 pixel or more.
            const int w = std::max(1, static_cast<int>(picture.width() * scale));
            const int h = std::max(1, static_cast<int>(picture.height() * scale));
            sheet.fillRect(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(w), static_cast<float>(h),
                           [](float x, float y) {
                               // The parity of the two square numbers picks the grey: (8, 0) gives
                               // 1 + 0, odd and darker, while (8, 8) gives 1 + 1, even and
                               // lighter.
                               return ((static_cast<int>(x) / 8 + static_cast<int>(y) / 8) & 1) ? rgb(0xC8C8C8) : rgb(0xF0F0F0);
                           });
            sheet.draw(scale < 1 ? picture.scaled(w, h) : picture, cx, cy);
            // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole
            // path becomes the label.
            std::string label = path.substr(path.find_last_of('/') + 1);
            // The label hangs from the bottom of the cell, not of the picture, so labels in a row
            // line up whatever the picture heights are.
            drawText(sheet, label, labelStyle(12), static_cast<float>(cx), static_cast<float>(cy + cellHeight + 4), solid(rgb(0x000000)));
        }
        const std::vector<std::uint32_t> argb = sheet.toArgb();
        char name[512];
        // pages still counts the finished pages here, so the first file is number 01. A name
        // longer than 511 characters would be cut.
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), pages + 1);
        toolsupport::writePngFile(name, sheet.width(), sheet.height(), argb.data(), sheet.width(), false);
    }
    return pages;
}

// Each screen starts from its background and is painted back to front, so the order of the draw
// calls matters. The story and interface pictures must already be in the tree: DemoTree::bytes
// throws std::out_of_range for a name it does not hold.
void writeScreenMocks(const DemoTree& tree, const std::string& prefix)
{
    auto load = [&](const std::string& name) {
        platform::Image image;
        const std::string& bytes = tree.bytes(name);
        platform::decodeImage(bytes.data(), bytes.size(), image);
        return fromImage(image);
    };
    // The size is fixed, so a screen passed here must be exactly 800 x 600 for the pixel array to
    // match it.
    auto save = [&](const Canvas& screen, const std::string& name) {
        const std::vector<std::uint32_t> argb = screen.toArgb();
        toolsupport::writePngFile(prefix + "_" + name + ".png", 800, 600, argb.data(), 800, false);
    };
    const std::string d = "data/if/";
    TextStyle message;
    message.face = kGothic;
    message.height = 29;
    message.lineGap = 5;

    // The game screen with a message, the bar and the choice buttons.
    Canvas game = load("data/bg/bg_cafe.png");
    game.draw(load("data/chr/chr_koharu_02.png"), 200, 0);
    game.draw(load(d + "IF_game_textbox_50_obj.png"), 0, 420);
    drawText(game, "【小春】\n「いらっしゃいませ。……あら、ずぶ濡れですね。\n　タオル、持ってきますね」", message, 48, 448,
             solid(rgb(0xFFFFFF)));
    const char* bar[] = {"save", "load", "skip", "auto", "config", "backlog", "voice", "window"};
    // Eight buttons of 100 pixels fill the width. Button 3, auto, uses the _o picture to show the
    // pointer resting on it.
    for (int i = 0; i < 8; ++i) game.draw(load(d + "IF_game_btn_" + bar[i] + (i == 3 ? "_o.png" : "_n.png")), 100 * i, 580);
    // The strip holds eight animation frames side by side, each 29 x 32 (see clickStrip); the crop
    // takes the first.
    game.draw(load(d + "IF_game_click_obj.png").crop(0, 0, 29, 32), 748, 538);
    game.draw(load(d + "IF_sel_tea_n_1.png"), 100, 130);
    game.draw(load(d + "IF_sel_coffee_o_1.png"), 100, 195);
    game.draw(load(d + "IF_sel_ask_n_1.png"), 100, 260);
    save(game, "game");

    // The title with its buttons, the second one under the pointer.
    Canvas title = load(d + "IF_title_bg.png");
    const char* words[] = {"hazime", "tuzuki", "cg", "scene", "bgm", "config", "harem", "end"};
    // The last button starts at 294 + 37 * 7 = 553 and, being 32 high, ends at 585, still on the
    // screen.
    for (int k = 0; k < 8; ++k) title.draw(load(d + "IF_title_btn_" + words[k] + (k == 1 ? "_o.png" : "_n.png")), 15, 294 + 37 * k);
    save(title, "title");

    // The save screen on page 3 with two saved rows and the pointer on a row.
    Canvas saveScreen = load(d + "IF_save_bg.png");
    const Canvas digits = load(d + "IF_number_obj.png");
    saveScreen.draw(digits.crop(0, 0, 16, 29), 676, 9);
    // Digit d lies at y = 29 * d in the column made by digitColumn, so this crop is the 3 of page
    // 03.
    saveScreen.draw(digits.crop(0, 29 * 3, 16, 29), 693, 9);
    saveScreen.draw(load(d + "IF_page_btn_l_n.png"), 643, 8);
    saveScreen.draw(load(d + "IF_page_btn_r_o.png"), 761, 8);
    // Rows begin at y 60 and repeat every 49 pixels, as in saveLoadScreen, so this marks the third
    // row, at y 158.
    saveScreen.draw(load(d + "IF_save_over_obj_o.png"), 0, 60 + 49 * 2);
    saveScreen.draw(load(d + "IF_save_new_obj.png"), 683, 62 + 49 * 1);
    TextStyle label = labelStyle(18);
    label.face = kGothic;
    TextStyle comment = labelStyle(21);
    comment.face = kGothic;
    for (int i = 0; i < 10; ++i) {
        const bool saved = i == 0 || i == 1;
        char text[64];
        // Page 3 of ten rows a page starts at number 21. The second pattern uses only the first
        // argument; printf functions ignore the surplus ones.
        std::snprintf(text, sizeof text, saved ? "No.%02d\n2024/05/1%d 18:2%d:05" : "No.%02d\n----/--/-- --:--:--", 21 + i, i, i);
        drawText(saveScreen, text, label, 28, 62 + 49.0f * i, solid(rgb(0xFFFFFF)));
        drawText(saveScreen, saved ? "【小春】「いらっしゃいませ。……あら" : "記録データがありません", comment, 240, 72 + 49.0f * i,
                 solid(rgb(0xFFFFFF)));
    }
    const char* bottom[] = {"toload", "totitle", "toend", "togame"};
    for (int k = 0; k < 4; ++k) saveScreen.draw(load(d + "IF_save_btn_" + bottom[k] + "_n.png"), 8 + 197 * k, 557);
    save(saveScreen, "save");

    // The configuration screen with its default selections.
    Canvas config = load(d + "IF_config_bg.png");
    const struct {
        const char* base;
        int left, top;
        bool selected;
    } options[] = {{"text_nomal", 189, 107, true},    {"text_fast", 257, 107, false},   {"text_quick", 325, 107, false},
                   {"auto_slow", 189, 145, false},    {"auto_nomal", 257, 145, true},   {"auto_fast", 325, 145, false},
                   {"skip_kidoku", 257, 183, true},   {"skip_all", 325, 183, false},    {"textcolor_on", 257, 221, true},
                   {"textcolor_off", 325, 221, false}, {"font_l", 167, 259, false},     {"font_r", 349, 259, false},
                   {"textwindow_0", 28, 335, false},  {"textwindow_25", 96, 335, false}, {"textwindow_50", 164, 335, true},
                   {"textwindow_75", 232, 335, false}, {"textwindow_100", 300, 335, false}, {"screen_full", 436, 353, false},
                   {"screen_window", 614, 353, true}, {"effects_on", 434, 429, true},   {"effects_off", 502, 429, false},
                   {"choice_run", 434, 505, true},    {"choice_stop", 502, 505, false}, {"shortcut", 65, 470, false},
                   {"default", 145, 511, false}};
    // The _c picture stands for the chosen option, so each group of options in the table has one
    // entry set to true. The arrows, the shortcut and the default button have none.
    for (const auto& o : options) config.draw(load(d + "IF_config_btn_" + o.base + (o.selected ? "_c.png" : "_n.png")), o.left, o.top);
    // The first column is wider because the level 0 button is 54 pixels across; levels 1 to 5 are
    // 24 wide and stand 33 apart.
    const int levelLeft[6] = {548, 619, 652, 685, 718, 751};
    const int rows[4] = {107, 145, 183, 221}, chosen[4] = {4, 4, 4, 5};
    for (int r = 0; r < 4; ++r) {
        for (int l = 0; l < 6; ++l) {
            config.draw(load(d + "IF_config_btn_volume_" + std::to_string(l) + (l == chosen[r] ? "_c.png" : "_n.png")), levelLeft[l], rows[r]);
        }
    }
    // The name is 152 wide and fills the gap between the arrows exactly: the left one ends at 167
    // + 30 = 197 and the right one starts at 197 + 152 = 349.
    config.draw(load(d + "IF_config_font_gothic_obj.png"), 197, 260);
    config.draw(load(d + "IF_config_samplebox_50_obj.png"), 33, 383);
    drawText(config, "サンプルテキスト", message, 77, 394, solid(rgb(0xFFFFFF)));
    save(config, "config");

    // The backlog with three messages, the second one voiced and under the pointer.
    Canvas log = load(d + "IF_backlog_bg.png");
    const char* lines[] = {"放課後の帰り道。\n空はいつの間にか、重たい灰色に変わっていた。", "【？？？】\n「いらっしゃいませ。……あら、ずぶ濡れですね」",
                           "カウンターの奥から顔を出したのは、\n僕と同い年くらいの女の子だった。"};
    for (int i = 0; i < 3; ++i) drawText(log, lines[i], message, 38, 43 + 180.0f * i, solid(rgb(0xFFFFFF)));
    log.draw(load(d + "IF_backlog_over_obj.png"), 36, 35 + 180);
    log.draw(load(d + "IF_backlog_voice_obj.png"), 10, 183);
    // The arrow pictures are numbered from the bottom, so the topmost place takes 06 and the
    // lowest 01.
    for (int k = 0; k < 6; ++k) log.draw(load(d + "IF_backlog_btn_0" + std::to_string(6 - k) + "_n.png"), 766, 115 + 62 * k);
    log.draw(load(d + "IF_backlog_btn_togame_n.png"), 599, 557);
    save(log, "backlog");

    // The CG room: two CGs seen, the rest covered by the placeholder.
    Canvas cg = load(d + "IF_cg_bg1.png");
    const Canvas locked = load(d + "IF_cg_bg_minyusyu.png");
    // Starts at cell 2 so that the first two thumbnails, already part of the background, stay
    // visible. Cell 7 is column 2 of row 1, at (328, 189), the same grid as placeThumbnail.
    for (int t = 2; t < 20; ++t) cg.draw(locked, 18 + 155 * (t % 5), 70 + 119 * (t / 5));
    cg.draw(load(d + "IF_cg_bg_ev02s_o.png"), 173, 70);
    cg.draw(digits.crop(0, 0, 16, 29), 676, 9);
    cg.draw(digits.crop(0, 29, 16, 29), 693, 9);
    cg.draw(load(d + "IF_page_btn_l_n.png"), 643, 8);
    cg.draw(load(d + "IF_page_btn_r_n.png"), 761, 8);
    cg.draw(load(d + "IF_cg_btn_title_n.png"), 599, 557);
    save(cg, "cgroom");
}

}  // namespace demo
