/*
 * Plays a text file of commands against the game and writes a trace of what the game did. The play
 * function turns each line into calls on a GameDriver, which mostly queue input; only "wait" runs
 * frames between the start and the end, so a click shows its effect after a later wait. After the
 * start, after each waited frame and at the end, TraceWriter fetches the driver's records and
 * writes those it has not written yet. A command that cannot be understood ends the run with
 * status 1, while a failed screenshot sets the status and lets the run go on.
 */
#include "tools/playthrough/Playthrough.h"

#include "platform/DirectInput8.h"
#include "platform/MessageBox.h"
#include "tools/driver/FrameDriver.h"
#include "tools/driver/GameDriver.h"
#include "tools/support/PngFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

namespace playthrough {
namespace {

// The two codes of one key: "key" posts the virtual key as a message, while "press" and "release"
// set the scan code that the input slots poll.
struct KeyCodes {
    int virtualKey;
    BYTE scanCode;
};

const std::map<std::string, KeyCodes>& keyNames()
{
    // Built once, on the first call, and shared afterwards.
    static const std::map<std::string, KeyCodes> names = [] {
        std::map<std::string, KeyCodes> n{
            {"RETURN", {VK_RETURN, DIK_RETURN}}, {"ESCAPE", {VK_ESCAPE, DIK_ESCAPE}},
            {"SPACE", {VK_SPACE, DIK_SPACE}},    {"UP", {VK_UP, DIK_UP}},
            {"DOWN", {VK_DOWN, DIK_DOWN}},       {"LEFT", {VK_LEFT, DIK_LEFT}},
            {"RIGHT", {VK_RIGHT, DIK_RIGHT}},    {"CONTROL", {VK_CONTROL, DIK_LCONTROL}},
            {"TAB", {VK_TAB, DIK_TAB}},          {"BACK", {VK_BACK, DIK_BACK}},
        };
        // The letters and letterCodes pair up by index, so both must keep the same order. A
        // letter's virtual key is its capital's character code.
        const char* letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
        const BYTE letterCodes[] = {DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O,
                                    DIK_P, DIK_A, DIK_S, DIK_D, DIK_F, DIK_G, DIK_H, DIK_J, DIK_K,
                                    DIK_L, DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M};
        for (int i = 0; letters[i] != '\0'; ++i) n[std::string(1, letters[i])] = {letters[i], letterCodes[i]};
        // DIK_1 to DIK_9 run on, then DIK_0.
        for (int d = 1; d <= 9; ++d) n[std::to_string(d)] = {'0' + d, static_cast<BYTE>(DIK_1 + d - 1)};
        n["0"] = {'0', DIK_0};
        // F1 to F10 run on from DIK_F1.
        for (int f = 1; f <= 12; ++f) n["F" + std::to_string(f)] = {VK_F1 + f - 1, static_cast<BYTE>(f <= 10 ? DIK_F1 + f - 1 : 0)};
        return n;
    }();
    return names;
}

bool parseInt(const std::string& word, int* value)
{
    // Without this test an empty word would pass as 0, since strtol stops at once on the
    // terminator.
    if (word.empty()) return false;
    char* end = nullptr;
    // Base 0 also takes hexadecimal and octal: "0x1B" is 27 and "010" is 8. The range check keeps
    // the result within an int and refuses the limits strtol returns on overflow; on failure the
    // value is left untouched.
    long v = std::strtol(word.c_str(), &end, 0);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    *value = static_cast<int>(v);
    return true;
}

bool parseKey(const std::string& word, KeyCodes* key)
{
    // Names come before numbers and are case-sensitive, so "7" is the digit key 7, not code 7.
    auto found = keyNames().find(word);
    if (found != keyNames().end()) {
        *key = found->second;
        return key->scanCode != 0 || key->virtualKey != 0;
    }
    int number = 0;
    // A number from 1 to 255 serves as both codes: "13" is virtual key 13 and also scan code 13.
    if (!parseInt(word, &number) || number <= 0 || number > 255) return false;
    *key = {number, static_cast<BYTE>(number)};
    return true;
}

bool parseAnswer(const std::string& word, int* button)
{
    static const std::map<std::string, int> names{{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
    auto found = names.find(word);
    if (found != names.end()) {
        *button = found->second;
        return true;
    }
    // Other buttons can be given by their number.
    return parseInt(word, button);
}

// Keeps a text on one trace line: a line feed becomes the two characters \n, a carriage return is
// dropped, and quotes and backslashes are escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\r') continue;
        out += c;
    }
    return out + "\"";
}

// Writes what happened since the last call: each frame begun with its mode
// and step, then the boxes shown, the sound calls and the script lines of
// that frame. Events of a frame not yet begun wait for it (or for the end).
class TraceWriter {
public:
    TraceWriter(gamedriver::GameDriver& game, std::ostream& out) : game_(game), out_(out) {}

    void flush(bool atEnd)
    {
        // Each call fetches the whole records, and the counters below mark the first entry not yet
        // written. The records may therefore only grow while the writer is in use; clearing them
        // would leave the counters too high.
        std::vector<gamedriver::DrawnFrame> frames = game_.frames();
        std::vector<gamedriver::SoundCallRecord> sounds = game_.soundCalls();
        std::vector<gamedriver::ScriptLineRecord> lines = game_.scriptLines();
        std::vector<platform::msgbox::Entry> boxes = platform::msgbox::log();
        // What ran before the first frame.
        if (!startWritten_) {
            out_ << "start\n";
            startWritten_ = true;
        }
        while (true) {
            // An event carries the number of frames begun before it. With two new frames this
            // writes events 0, "frame 1", events 1, "frame 2", events 2. Writing before the test
            // lets a later flush add events that came after the last heading.
            writeEvents(sounds, lines, nextFrame_);
            if (nextFrame_ >= frames.size()) break;
            const gamedriver::DrawnFrame& frame = frames[nextFrame_];
            out_ << "frame " << nextFrame_ + 1 << " mode " << frame.screenMode << " step " << frame.screenStep << '\n';
            ++nextFrame_;
        }
        // Boxes are written without a frame number, after all frames of this flush, so they stay
        // with their own frame only if the caller flushes after each one.
        for (; boxesWritten_ < boxes.size(); ++boxesWritten_) {
            const platform::msgbox::Entry& box = boxes[boxesWritten_];
            out_ << "  box " << quoted(box.caption) << ' ' << quoted(box.text) << " flags " << box.flags << " answer "
                 << box.answer << '\n';
        }
        if (atEnd) {
            out_ << "end result " << game_.result() << '\n';
        }
        out_.flush();
    }

private:
    void writeEvents(const std::vector<gamedriver::SoundCallRecord>& sounds,
                     const std::vector<gamedriver::ScriptLineRecord>& lines, std::size_t frame)
    {
        // Sounds come before script lines within a frame, so the trace does not show the order
        // between the two kinds.
        for (; soundsWritten_ < sounds.size() && sounds[soundsWritten_].frame <= frame; ++soundsWritten_) {
            const gamedriver::SoundCallRecord& s = sounds[soundsWritten_];
            out_ << "  sound " << s.operation << ' ' << s.target;
            if (s.operation == "open") out_ << ' ' << quoted(s.path);
            if (s.operation == "play") out_ << " volume " << s.volume << " pan " << s.pan;
            if (s.operation == "volume") out_ << " volume " << s.volume;
            if (s.operation == "category volume") out_ << " category " << s.volume << " factor " << s.factor;
            out_ << '\n';
        }
        for (; linesWritten_ < lines.size() && lines[linesWritten_].frame <= frame; ++linesWritten_) {
            const gamedriver::ScriptLineRecord& l = lines[linesWritten_];
            out_ << "  line " << l.script << ':' << l.lineNumber << ' ' << l.text << '\n';
        }
    }

    gamedriver::GameDriver& game_;
    std::ostream& out_;
    bool startWritten_ = false;
    std::size_t nextFrame_ = 0;
    std::size_t soundsWritten_ = 0;
    std::size_t linesWritten_ = 0;
    std::size_t boxesWritten_ = 0;
};

bool writeShot(const std::string& path)
{
    platform::SoftwareSurface* buffer = gamedriver::FrameDriver::backBuffer();
    // No back buffer means there is no picture to write.
    if (buffer == nullptr) return false;
    // The pitch is in bytes and the writer wants pixels: 3200 / 4 = 800.
    return toolsupport::writePngFile(path, static_cast<int>(buffer->width()), static_cast<int>(buffer->height()),
                                     buffer->pixels(), buffer->pitch() / 4, false);
}

}  // namespace

int play(const Options& options, std::ostream& trace, std::ostream& errors)
{
    // Opened before the game is started, because the program directory is the current directory
    // while the game runs and a relative path would then lead elsewhere.
    std::ifstream input(options.inputPath);
    if (!input) {
        errors << "playthrough: cannot read the input file " << options.inputPath << '\n';
        return 1;
    }
    // The log is shared by the process and the writer counts from 0, so boxes of an earlier run
    // would show up in this trace.
    platform::msgbox::clearLog();
    gamedriver::GameDriver game(options.programDirectory);
    TraceWriter writer(game, trace);
    game.start();
    writer.flush(false);

    int status = 0;
    std::string text;
    int lineNumber = 0;
    // The game is tested first, so once it has ended the remaining commands are left unread.
    while (!game.finished() && std::getline(input, text)) {
        ++lineNumber;
        // Takes off the carriage return of a CRLF file, which would otherwise be echoed into the
        // trace.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        std::string command;
        // Blank lines and comments are skipped but have been counted, so the line numbers in
        // messages match the file.
        if (!(words >> command) || command[0] == '#') continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        auto bad = [&] {
            errors << "playthrough: " << options.inputPath << ':' << lineNumber << ": cannot do \"" << text << "\"\n";
            status = 1;
        };
        int x = 0, y = 0, n = 0;
        KeyCodes key{};
        // Echoed before it is tried, so a refused command also appears in the trace, and the
        // effects follow their command.
        trace << "> " << text << '\n';
        if (command == "end" && args.empty()) {
            break;
        } else if (command == "wait" && args.size() == 1 && parseInt(args[0], &n) && n >= 0) {
            // Runs one frame at a time so that each flush can put the boxes under their frame, and
            // stops early if the game ends.
            for (int i = 0; i < n && !game.finished(); ++i) {
                game.runFrames(1);
                writer.flush(false);
            }
        } else if ((command == "move" || command == "click" || command == "rclick") && args.size() == 2 &&
                   parseInt(args[0], &x) && parseInt(args[1], &y)) {
            // The pointer is moved for all three commands; a click then queues press and release
            // together, both handled before the next frame.
            game.mouseMove(x, y);
            if (command == "click") {
                game.leftDown(x, y);
                game.leftUp(x, y);
            } else if (command == "rclick") {
                game.rightDown(x, y);
                game.rightUp(x, y);
            }
        } else if (command == "wheel" && (args.size() == 1 || args.size() == 3) && parseInt(args[0], &n) &&
                   (args.size() == 1 || (parseInt(args[1], &x) && parseInt(args[2], &y)))) {
            // With the turn alone, x and y are still 0, so the pointer counts as being at the
            // client origin.
            game.wheel(n, x, y);
        } else if (command == "key" && args.size() == 1 && parseKey(args[0], &key)) {
            game.keyDown(key.virtualKey);
        } else if ((command == "press" || command == "release") && args.size() == 1 && parseKey(args[0], &key)) {
            // The key stays down over the following frames until it is released.
            game.setKey(key.scanCode, command == "press");
        } else if (command == "ctrl" && args.size() == 1 && (args[0] == "down" || args[0] == "up")) {
            game.setKey(DIK_LCONTROL, args[0] == "down");
        } else if (command == "answer" && args.size() == 1 && parseAnswer(args[0], &n)) {
            game.answer(n);
        } else if (command == "close" && args.empty()) {
            game.close();
        } else if (command == "shot" && args.size() == 1 && args[0].find('/') == std::string::npos) {
            // A name with a slash is refused by the condition above, so pictures go directly into
            // the shot directory: "title" becomes title.png.
            std::string path = (std::filesystem::path(options.shotDirectory) / (args[0] + ".png")).string();
            if (!writeShot(path)) {
                errors << "playthrough: cannot write the frame to " << path << '\n';
                status = 1;
            } else {
                trace << "  shot " << path << '\n';
            }
        } else {
            bad();
            break;
        }
    }
    // When the commands run out first, the game is asked to quit, so that the last flush has a
    // result to write and includes what happened during the shutdown.
    if (!game.finished()) game.finish();
    writer.flush(true);
    return status;
}

}  // namespace playthrough
