// The demo game's program directory, as the build makes it beside dresmul:
// every file the screens and the scripts open is there and readable through
// the game's own readers, and the builder makes the same bytes on every run
// without rewriting files that are already right.
#include "frame/DataFile.h"
#include "platform/FileServices.h"
#include "platform/ImageDecoder.h"
#include "platform/ShiftJis.h"
#include "sound/OggFileReader.h"
#include "sound/WaveFileReader.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The macro must expand to a string literal. The DemoBuilder tests use this tree as the reference
// for a fresh build.
const std::string kProgramDirectory = DEMO_PROGRAM_DIRECTORY;

// The pattern must take exactly one int, since nothing checks it against the argument.
// "IF_bgm_btn_%02d" with 3 gives "IF_bgm_btn_03"; a result longer than 255 characters is cut.
std::string format(const char* pattern, int value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A button is three pictures that differ only in their suffix, so a base of "IF_title_btn_cg"
// stands for IF_title_btn_cg_n.png, IF_title_btn_cg_o.png and IF_title_btn_cg_c.png.
std::vector<std::string> buttonImages(const std::string& base)
{
    return {base + "_n.png", base + "_o.png", base + "_c.png"};
}

// One test parameter. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct FileGroup {
    const char* name;
    std::vector<std::string> files;
};

// GoogleTest finds this overload through the argument's type and uses it to show the parameter;
// without it the raw bytes of the struct would be printed.
void PrintTo(const FileGroup& group, std::ostream* out) { *out << group.name; }

// Each group lists what it needs in full, even where groups share a file: IF_number_obj.png is in
// both SaveAndLoad and Rooms, so its absence fails both. A picture added to a screen belongs in
// that screen's group.
std::vector<FileGroup> requiredFiles()
{
    const std::string d = "data/if/";
    std::vector<FileGroup> groups;
    auto add = [&](const char* name, std::vector<std::string> files) { groups.push_back({name, std::move(files)}); };
    auto append = [](std::vector<std::string>& to, const std::vector<std::string>& more) {
        to.insert(to.end(), more.begin(), more.end());
    };

    add("LogoAndAttention", {d + "IF_logo_bg.png", d + "IF_attention_bg.png"});

    std::vector<std::string> title = {d + "IF_title_bg.png", d + "IF_title_bg_h.png", "data/bgm/bgm12.ogg"};
    // Three files from the line above and eight buttons of three pictures make 27 files.
    for (const char* word : {"hazime", "tuzuki", "cg", "scene", "bgm", "config", "harem", "end"}) {
        append(title, buttonImages(d + "IF_title_btn_" + word));
    }
    add("Title", title);

    std::vector<std::string> shortcut = {d + "IF_shortcut_bg.png"};
    append(shortcut, buttonImages(d + "IF_shortcut_btn_togame"));
    add("ShortcutOverlay", shortcut);

    std::vector<std::string> music = {d + "IF_bgm_bg.png", "data/dmy/null.png"};
    append(music, buttonImages(d + "IF_bgm_btn_title"));
    // The two-digit format pads the number, so 1 gives bgm01 and 12 gives bgm12. Each turn adds
    // three pictures and one piece of music; with the five files before the loop the group has 53.
    for (int k = 1; k <= 12; ++k) {
        append(music, buttonImages(d + format("IF_bgm_btn_%02d", k)));
        music.push_back(format("data/bgm/bgm%02d.ogg", k));
    }
    add("MusicRoom", music);

    std::vector<std::string> game = {d + "IF_game_click_obj.png", d + "IF_game_btn_null_n.png", "data/dmy/null.png"};
    for (const char* word : {"save", "load", "skip", "auto", "config", "backlog", "voice", "window", "back"}) {
        append(game, buttonImages(d + "IF_game_btn_" + word));
    }
    // The opacity is not padded: the names run from IF_game_textbox_0_obj.png to
    // IF_game_textbox_100_obj.png.
    for (int opacity : {0, 25, 50, 75, 100}) game.push_back(d + format("IF_game_textbox_%d_obj.png", opacity));
    add("GameScreen", game);

    std::vector<std::string> backlog = {d + "IF_backlog_bg.png", d + "IF_backlog_over_obj.png", d + "IF_backlog_voice_obj.png"};
    append(backlog, buttonImages(d + "IF_backlog_btn_togame"));
    for (int k = 1; k <= 6; ++k) append(backlog, buttonImages(d + format("IF_backlog_btn_%02d", k)));
    add("Backlog", backlog);

    std::vector<std::string> saveLoad = {d + "IF_save_bg.png",      d + "IF_load_bg.png",      d + "IF_load_bg_t.png",
                                         d + "IF_save_new_obj.png", d + "IF_load_new_obj.png", d + "IF_number_obj.png"};
    // The two "over" objects come in the three button variants although their names end in "_obj",
    // whereas the "new" objects above are single pictures. Six single files and twelve bases of
    // three make 42.
    for (const char* base : {"IF_save_over_obj", "IF_load_over_obj", "IF_page_btn_l", "IF_page_btn_r", "IF_save_btn_toload",
                             "IF_save_btn_totitle", "IF_save_btn_toend", "IF_save_btn_togame", "IF_load_btn_tosave",
                             "IF_load_btn_totitle", "IF_load_btn_toend", "IF_load_btn_togame"}) {
        append(saveLoad, buttonImages(d + base));
    }
    add("SaveAndLoad", saveLoad);

    // The rooms open the first page's background; the thumbnails of what the
    // scripts mark as seen have their highlight pictures.
    std::vector<std::string> rooms = {d + "IF_cg_bg1.png", d + "IF_scene_bg1.png", d + "IF_cg_bg_minyusyu.png",
                                      d + "IF_number_obj.png"};
    for (const char* base : {"IF_cg_btn_title", "IF_scene_btn_title", "IF_page_btn_l", "IF_page_btn_r"}) {
        append(rooms, buttonImages(d + base));
    }
    add("Rooms", rooms);

    std::vector<std::string> config = {d + "IF_config_bg.png", d + "IF_config_bg_t.png", d + "IF_config_font_gothic_obj.png",
                                       d + "IF_config_font_mintyo_obj.png"};
    // The spellings, "nomal" included, are parts of file names; a changed spelling here would look
    // for a different file.
    for (const char* base : {"title", "toend", "togame", "text_nomal", "text_fast", "text_quick", "auto_slow", "auto_nomal",
                             "auto_fast", "skip_kidoku", "skip_all", "textcolor_on", "textcolor_off", "shadow_on", "shadow_off",
                             "font_l", "font_r", "textwindow_0", "textwindow_25", "textwindow_50", "textwindow_75",
                             "textwindow_100", "volume_0", "volume_1", "volume_2", "volume_3", "volume_4", "volume_5",
                             "screen_full", "screen_window", "effects_on", "effects_off", "choice_run", "choice_stop",
                             "shortcut", "default"}) {
        append(config, buttonImages(d + "IF_config_btn_" + base));
    }
    for (int opacity : {0, 25, 50, 75, 100}) config.push_back(d + format("IF_config_samplebox_%d_obj.png", opacity));
    add("Configuration", config);

    add("SystemSounds", {"data/sysse/sysover.wav", "data/sysse/sysclick.wav"});
    add("Scripts", {"data/scp/layer.txt", "data/scp/action.txt", "data/scp/00_IF.txt", "data/scp/01_IF.txt",
                    "data/scp/AppAccess.txt", "data/scp/AppAccess2.txt"});
    return groups;
}

// Runs the builder on a program directory; true when it succeeds.
bool runBuilder(const std::string& programDirectory)
{
    // The single quotes let both paths contain spaces, but a path must not contain a single quote
    // itself. Only standard output is discarded, so what the builder writes to standard error
    // still appears in the test log.
    const std::string command = std::string("DRESMUL_HEADLESS=1 '") + DEMO_BUILDER + "' '" + programDirectory + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

// Reads through the standard library instead of the game's reader, so archives are not searched. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string readHostFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file below a directory by its relative path.
std::map<std::string, std::string> treeOf(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Keys relative to the root let trees in different places be compared. Directories are not
        // recorded, so an empty one makes no difference to the result.
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = readHostFile(entry.path());
    }
    return files;
}

// The game's program directory as the current directory, as the game runs.
class DemoDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        char here[1024] = {};
        GetCurrentDirectoryA(sizeof here, here);
        // Saved before the assertion below, because TearDown runs even when SetUp fails and needs
        // a directory to go back to.
        previous_ = here;
        // Checked before the directory changes, so that a relative program path is still resolved
        // from where the test started.
        ASSERT_TRUE(fs::is_directory(kProgramDirectory + "/data")) << "the build makes " << kProgramDirectory << "/data";
        SetCurrentDirectoryA(kProgramDirectory.c_str());
    }
    void TearDown() override { SetCurrentDirectoryA(previous_.c_str()); }

    // The file as the game loads it: loose, or from the archive of a parent directory.
    static bool opens(const std::string& path, std::string* content = nullptr, int* fromArchive = nullptr)
    {
        // The reader lives only for this call, so the bytes are copied out to the caller. When the
        // file does not open, both outputs keep their old values.
        DataFile file;
        if (file.open(path.c_str()) != 0) return false;
        if (content) content->assign(file.data(), file.size());
        if (fromArchive) *fromArchive = file.foundInArchive;
        return true;
    }

private:
    std::string previous_;
};

class RequiredFiles : public DemoDirectory, public ::testing::WithParamInterface<FileGroup> {};

TEST_P(RequiredFiles, OpenThroughTheDataFileReader)
{
    for (const std::string& path : GetParam().files) {
        std::string bytes;
        // A missing file ends the test for its group, while an empty or undecodable one is
        // reported and the loop goes on to the next path.
        ASSERT_TRUE(opens(path, &bytes)) << path << " is missing";
        EXPECT_FALSE(bytes.empty()) << path;
        // The length test comes first because size() - 4 would wrap around for a shorter path and
        // compare would throw. Other kinds of file only have to be non-empty here; sounds and
        // scripts have their own tests below.
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
            platform::Image image;
            EXPECT_EQ(platform::decodeImage(bytes.data(), bytes.size(), image), platform::ImageResult::Ok) << path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DemoData, RequiredFiles, ::testing::ValuesIn(requiredFiles()),
                         [](const ::testing::TestParamInfo<FileGroup>& info) { return std::string(info.param.name); });

// Sizes the screens rely on: strips and columns addressed by source offsets,
// pictures drawn at fixed places.
struct PictureSize {
    const char* path;
    int width, height;
};

void PrintTo(const PictureSize& size, std::ostream* out) { *out << size.path; }

class PictureSizes : public DemoDirectory, public ::testing::WithParamInterface<PictureSize> {};

// A picture that is missing or cannot be decoded stops the test before its size is compared.
TEST_P(PictureSizes, MatchTheScreens)
{
    std::string bytes;
    ASSERT_TRUE(opens(GetParam().path, &bytes)) << GetParam().path;
    platform::Image image;
    ASSERT_EQ(platform::decodeImage(bytes.data(), bytes.size(), image), platform::ImageResult::Ok);
    EXPECT_EQ(image.width(), GetParam().width);
    EXPECT_EQ(image.height(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    DemoData, PictureSizes,
    ::testing::Values(PictureSize{"data/if/IF_game_click_obj.png", 8 * 29, 32}, PictureSize{"data/if/IF_number_obj.png", 16, 290},
                      PictureSize{"data/if/IF_title_btn_hazime_n.png", 310, 32}, PictureSize{"data/if/IF_game_btn_save_n.png", 100, 20},
                      PictureSize{"data/if/IF_bgm_btn_01_o.png", 540, 35}, PictureSize{"data/if/IF_backlog_btn_01_n.png", 26, 60},
                      PictureSize{"data/if/IF_backlog_over_obj.png", 705, 133}, PictureSize{"data/if/IF_backlog_voice_obj.png", 99, 28},
                      PictureSize{"data/if/IF_save_over_obj_o.png", 800, 45}, PictureSize{"data/if/IF_save_new_obj.png", 116, 41},
                      PictureSize{"data/if/IF_page_btn_l_n.png", 31, 31}, PictureSize{"data/if/IF_cg_bg_minyusyu.png", 145, 109},
                      PictureSize{"data/if/IF_config_btn_textwindow_100_c.png", 79, 30},
                      PictureSize{"data/if/IF_config_btn_volume_3_n.png", 24, 30},
                      PictureSize{"data/if/IF_config_font_gothic_obj.png", 152, 28},
                      PictureSize{"data/if/IF_config_samplebox_75_obj.png", 341, 54},
                      PictureSize{"data/if/IF_shortcut_bg.png", 800, 600}, PictureSize{"data/if/IF_title_bg_h.png", 800, 600}),
    [](const ::testing::TestParamInfo<PictureSize>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names. The stem drops
        // directory and extension, so "data/if/IF_number_obj.png" becomes "IF_number_obj"; two
        // entries with the same stem would clash.
        std::string name = fs::path(info.param.path).stem().string();
        // The cast matters because isalnum is undefined for negative char values.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// The scripts, found as the game finds them, starting from the entry scripts
// and following every script they call.
std::map<std::string, std::string> reachableScripts(std::vector<std::string>& unreadable)
{
    std::map<std::string, std::string> scripts;
    std::vector<std::string> pending = {"data/scp/layer.txt",  "data/scp/action.txt",    "data/scp/00_IF.txt",
                                        "data/scp/01_IF.txt",  "data/scp/AppAccess.txt", "data/scp/AppAccess2.txt",
                                        "data/scp/sceview01.txt", "data/scp/sceview02.txt"};
    while (!pending.empty()) {
        // Copied, not referenced, because pop_back destroys the element.
        const std::string path = pending.back();
        pending.pop_back();
        // Scripts may call each other; skipping those already read is what ends the loop.
        if (scripts.count(path)) continue;
        DataFile file;
        if (file.open(path.c_str()) != 0) {
            // An unreadable script does not enter the map, so it is listed again for each further
            // call that names it.
            unreadable.push_back(path);
            continue;
        }
        scripts[path].assign(file.data(), file.size());
        const std::string& text = scripts[path];
        // A plain text search that evaluates no conditions, so calls in branches that a run would
        // skip are followed as well.
        for (size_t at = text.find("#ScpCall"); at != std::string::npos; at = text.find("#ScpCall", at + 1)) {
            // The script's path is the first quoted string after the command. With the opening
            // quote at 9 and the closing one at 27, substr takes 17 characters from 10, the length
            // of "data/scp/sc01.txt".
            const size_t open = text.find('"', at), close = text.find('"', open + 1);
            pending.push_back(text.substr(open + 1, close - open - 1));
        }
    }
    return scripts;
}

TEST_F(DemoDirectory, ScriptsReadAsTheInterpreterReadsThem)
{
    std::vector<std::string> unreadable;
    const std::map<std::string, std::string> scripts = reachableScripts(unreadable);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(unreadable.empty()) << unreadable.front();
    for (const auto& [path, bytes] : scripts) {
        // Bytes that have no exact counterpart in UTF-8 do not survive the way there and back, so
        // the comparison finds them.
        EXPECT_EQ(platform::utf8ToSjis(platform::sjisToUtf8(bytes)), bytes) << path << " is not clean Shift-JIS";
        DataFile file;
        ASSERT_EQ(file.open(path.c_str()), 0);
        char line[256];
        int result = 0, lines = 0;
        // A result of 0 means a line was read and 1 means the end of the file. The loop stops on
        // both the end and a line that does not fit, which is why the result is checked
        // afterwards; the failing line is then lines + 1.
        while ((result = file.readLine(line, sizeof line)) == 0) {
            ++lines;
            EXPECT_EQ(std::string(line).find_first_of("\r\n"), std::string::npos) << path << ":" << lines << " has a bare CR or LF";
        }
        EXPECT_EQ(result, 1) << path << ":" << lines + 1 << " is longer than 255 bytes";
    }
    // The scenario scripts the entry scripts call, one of them from data/scp.cab.
    EXPECT_TRUE(scripts.count("data/scp/sc01.txt"));
    int fromArchive = 0;
    ASSERT_TRUE(opens("data/scp/route2.txt", nullptr, &fromArchive));
    EXPECT_EQ(fromArchive, 1);
    // Together with the archive flag this shows that the script exists only in the archive, so the
    // archive path is really exercised.
    EXPECT_FALSE(fs::exists("data/scp/route2.txt"));
}

TEST_F(DemoDirectory, ScriptsNameOnlyFilesThatOpen)
{
    std::vector<std::string> unreadable;
    const std::map<std::string, std::string> scripts = reachableScripts(unreadable);
    std::set<std::string> voices;
    std::set<std::string> commands;
    for (const auto& [path, bytes] : scripts) {
        // q stands on the opening quote. For "data/se/se_rain.ogg" with q at 10 the closing quote
        // is at 30, and 30 - 10 - 1 gives the 19 characters of the name.
        for (size_t q = bytes.find("\"data/"); q != std::string::npos; q = bytes.find("\"data/", q + 1)) {
            const std::string name = bytes.substr(q + 1, bytes.find('"', q + 1) - q - 1);
            EXPECT_TRUE(opens(name)) << path << " names " << name;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. The set keeps a voice used by several scripts once.
            if (name.rfind("data/voice/", 0) == 0) voices.insert(name);
            // A choice button's other two images are formed from its name.
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "_n_1.png") == 0) {
                EXPECT_TRUE(opens(name.substr(0, name.size() - 8) + "_o_1.png")) << name;
                EXPECT_TRUE(opens(name.substr(0, name.size() - 8) + "_c_1.png")) << name;
            }
        }
        // Only a '#' directly after a line end counts as a command. h + 3 steps over CR, LF and
        // '#' to the first letter of the name.
        for (size_t h = bytes.find("\r\n#"); h != std::string::npos; h = bytes.find("\r\n#", h + 1)) {
            const size_t end = bytes.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_", h + 3);
            // If the name runs to the end of the file, end is npos and the count is huge; substr
            // then simply takes the rest.
            commands.insert(bytes.substr(h + 3, end - h - 3));
        }
    }
    // The voiced lines cover both ways the game streams a voice.
    size_t small = 0, large = 0;
    for (const std::string& v : voices) {
        std::string bytes;
        ASSERT_TRUE(opens(v, &bytes));
        (bytes.size() < 30000 ? small : large)++;
    }
    EXPECT_GT(small, 0u);
    EXPECT_GT(large, 0u);
    // The story uses the commands the demo is meant to show.
    for (const char* c : {"MsgDraw", "InputWait", "WaitTime", "MoveWait", "Layer", "SelLayer", "TextLayer", "LayerLoad",
                          "TextLayerLoad", "LayerDraw", "TextLayerDraw", "Move", "MsgMove", "BGMLoad", "BGMDraw", "SELoad",
                          "SEDraw", "SelectWait", "LabelJump", "IF", "ENDIF", "VarNum", "VarSet", "CGFlag", "SCEFlag", "HlmFlag",
                          "ScpCall", "ExitScp", "IFMode", "TitleBack"}) {
        EXPECT_TRUE(commands.count(c)) << c;
    }
}

TEST_F(DemoDirectory, SoundsReadThroughTheGamesReaders)
{
    for (const char* path : {"data/sysse/sysover.wav", "data/sysse/sysclick.wav"}) {
        WaveFileReader wave;
        // The sound readers report success with 1, whereas DataFile::open does so with 0.
        ASSERT_EQ(wave.open(path), 1) << path;
        // Format tag 1 is uncompressed PCM.
        EXPECT_EQ(wave.format->wFormatTag, 1) << path;
        EXPECT_GT(wave.dataChunk.cksize, 1000u) << path;
    }
    // Walks the files on disk, so a new .ogg is covered without being listed here, but one that
    // lies only in an archive is not visited.
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        if (entry.path().extension() != ".ogg") continue;
        OggFileReader reader;
        ASSERT_EQ(reader.open(entry.path().string().c_str()), 1) << entry.path();
        std::vector<char> block(1 << 16);
        // The block is overwritten on each turn, as only the running total matters. The loop ends
        // on any non-zero result, so the total checked below is what exposes a stream that stops
        // almost at once.
        while (reader.read(block.data(), static_cast<DWORD>(block.size())) == 0) {
        }
        EXPECT_GT(reader.decodedBytes, 8000u) << entry.path();
    }
}

// Decodes a whole stream to 16-bit samples.
std::vector<std::int16_t> decodeAll(const std::string& path, int& channels)
{
    OggFileReader reader;
    std::vector<std::int16_t> samples;
    // On failure channels keeps the caller's 0, which the caller's first assertion then catches.
    if (reader.open(path.c_str()) != 1) return samples;
    channels = reader.info->channels;
    std::vector<char> block(1 << 16);
    int ended = 0;
    while (ended == 0) {
        const std::uint32_t before = reader.decodedBytes;
        ended = reader.read(block.data(), static_cast<DWORD>(block.size()));
        // read returns only whether to go on, so the amount comes from the growth of decodedBytes.
        // Two bytes make a sample: growth of 65,536 gives 32,768 samples, with the channels
        // interleaved.
        const size_t got = (reader.decodedBytes - before) / 2;
        const auto* s = reinterpret_cast<const std::int16_t*>(block.data());
        // Appended before the loop condition is tested, so that data delivered along with the end
        // of the stream is kept.
        samples.insert(samples.end(), s, s + got);
    }
    return samples;
}

// Music and the looping rain have no seam: the last sample leads into the
// first as smoothly as the samples around it follow each other, and neither
// side of the loop point falls silent (a piece cut without its tails folded
// back starts from nothing, one cut short of its end stops dead).
class LoopingStreams : public DemoDirectory, public ::testing::WithParamInterface<std::string> {};

TEST_P(LoopingStreams, JoinWithoutASeam)
{
    int channels = 0;
    const std::vector<std::int16_t> s = decodeAll(GetParam(), channels);
    ASSERT_GT(channels, 0);
    const size_t frames = s.size() / static_cast<size_t>(channels);
    // Five seconds at 44,100 frames per second, or 220,500 frames. This also keeps the
    // subtractions of 4000 and of the window below from wrapping around.
    ASSERT_GT(frames, 44100u * 5);
    for (int c = 0; c < channels; ++c) {
        // Reads one channel and wraps at the end, so at(frames) is the first sample again. In a
        // stereo stream, frame 2 of channel 1 is s[5].
        auto at = [&](size_t frame) { return static_cast<double>(s[(frame % frames) * channels + static_cast<size_t>(c)]); };
        double largestStep = 0;
        for (size_t i = frames - 4000; i < frames + 4000; ++i) {
            // At i == frames the step is the join itself. Counted here, it would raise the limit
            // it is measured against, and the check below could not fail.
            if (i % frames == 0) continue;
            largestStep = std::max(largestStep, std::fabs(at(i) - at(i - 1)));
        }
        // The join may be 64 sample units larger than the largest ordinary step within 4000 frames
        // on either side. If that step is 300, a jump of 364 passes and 365 fails.
        EXPECT_LE(std::fabs(at(0) - at(frames - 1)), largestStep + 64) << GetParam() << " channel " << c;
        double whole = 0, before = 0, after = 0;
        for (size_t i = 0; i < frames; ++i) whole += at(i) * at(i);
        // A tenth of a second at 44,100 frames per second.
        const size_t window = 4410;
        for (size_t i = 0; i < window; ++i) {
            after += at(i) * at(i);
            // Counts backwards from the last frame, so both windows touch the loop point.
            before += at(frames - 1 - i) * at(frames - 1 - i);
        }
        // Mean squares: each side at least a fifth of the piece's level.
        whole /= static_cast<double>(frames);
        // Squares are compared, so a fifth of the level becomes a twenty-fifth. A piece with a
        // mean square of 1,000,000, a level of 1000, needs more than 40,000 here, a level of 200.
        EXPECT_GT(after / window, whole / 25) << GetParam() << " starts from silence after the loop point";
        EXPECT_GT(before / window, whole / 25) << GetParam() << " ends in silence before the loop point";
    }
}

std::vector<std::string> loopingStreams()
{
    std::vector<std::string> files = {"data/se/se_rain.ogg"};
    // With the rain this makes thirteen streams, each a test of its own named after its file.
    for (int k = 1; k <= 12; ++k) files.push_back(format("data/bgm/bgm%02d.ogg", k));
    return files;
}

INSTANTIATE_TEST_SUITE_P(DemoData, LoopingStreams, ::testing::ValuesIn(loopingStreams()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return fs::path(info.param).stem().string(); });

TEST(DemoBuilder, MakesTheSameTreeOnEveryRun)
{
    testsupport::ScratchDirectory scratch;
    ASSERT_TRUE(runBuilder(scratch.path() + "/program"));
    const std::map<std::string, std::string> fresh = treeOf(scratch.path() + "/program/data");
    const std::map<std::string, std::string> built = treeOf(kProgramDirectory + "/data");
    // Equal sizes, and each fresh path found in the built tree, together mean that neither tree
    // has an extra file.
    ASSERT_EQ(fresh.size(), built.size());
    for (const auto& [path, bytes] : fresh) {
        ASSERT_TRUE(built.count(path)) << path;
        // Compared inside EXPECT_TRUE so that a failure prints the path and not the whole contents
        // of two binary files.
        EXPECT_TRUE(built.at(path) == bytes) << path << " differs between two builds";
    }
    // Both directories lie outside data, so the tree comparison above does not cover them.
    EXPECT_TRUE(fs::is_directory(scratch.path() + "/program/config"));
    EXPECT_TRUE(fs::is_directory(scratch.path() + "/program/save"));
    EXPECT_TRUE(fs::is_empty(scratch.path() + "/program/save"));
}

TEST(DemoBuilder, RebuildTouchesOnlyWhatIsWrong)
{
    testsupport::ScratchDirectory scratch;
    const fs::path program = scratch.path() + "/program";
    ASSERT_TRUE(runBuilder(program.string()));
    // Everything dated long ago; one file damaged, one stale, one save made.
    const fs::path damaged = program / "data/scp/AppAccess.txt";
    // Taken before the damage, as the contents the second run has to bring back.
    const std::string good = readHostFile(damaged);
    for (const auto& entry : fs::recursive_directory_iterator(program)) {
        if (!entry.is_regular_file()) continue;
        // Sets access and modification time to a moment in January 1970, so any file written
        // afterwards stands out by its date.
        struct utimbuf old = {1000000, 1000000};
        ASSERT_EQ(utime(entry.path().c_str(), &old), 0);
    }
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the builder runs. The same holds for the two writes below.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "#TitleBack;\r\n";
    fs::create_directories(program / "data/old");
    std::ofstream(program / "data/old/left_over.png") << "x";
    // Stands for a player's saved game, which a rebuild must leave byte for byte as it is.
    std::ofstream(program / "save/save01.dat", std::ios::binary) << std::string(7000, '\1');

    ASSERT_TRUE(runBuilder(program.string()));
    EXPECT_EQ(readHostFile(damaged), good);
    // The whole directory has to go, not just the stale file in it.
    EXPECT_FALSE(fs::exists(program / "data/old"));
    EXPECT_EQ(readHostFile(program / "save/save01.dat"), std::string(7000, '\1'));
    int rewritten = 0;
    for (const auto& entry : fs::recursive_directory_iterator(program / "data")) {
        // The damaged file is left out because it had to be rewritten; each other file must still
        // carry the old date.
        if (!entry.is_regular_file() || entry.path() == damaged) continue;
        struct stat info {};
        ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
        if (info.st_mtime != 1000000) ++rewritten;
    }
    EXPECT_EQ(rewritten, 0);
}

}  // namespace
