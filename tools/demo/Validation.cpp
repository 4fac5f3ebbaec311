// The builder's own checks of what it made: scripts as the interpreter will
// read them, and every picture and sound through the game's own readers.
#include "tools/demo/DemoData.h"
#include "tools/demo/Story.h"

#include "frame/DataFile.h"
#include "platform/ImageDecoder.h"
#include "platform/ShiftJis.h"
#include "sound/OggFileReader.h"
#include "sound/WaveFileReader.h"

#include <cstdint>
#include <cstring>
#include <set>

namespace demo {

namespace {

// The length test comes first, since size() - n would wrap round for a string shorter than the
// suffix.
bool endsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Needs four readable bytes from at. The casts through unsigned char stop bytes of 0x80 and above
// from being sign-extended; 10 27 00 00 in hex reads as 10000.
std::uint32_t le32(const std::string& b, size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The scripts of the tree: loose ones by path, archived ones by the path they
// stand for (data/scp.cab's route2.txt as data/scp/route2.txt).
std::map<std::string, std::string> scripts(const DemoTree& tree, std::vector<std::string>& problems)
{
    // Keyed by path, so when a loose script and an archived one share a path, the one visited
    // later replaces the other.
    std::map<std::string, std::string> out;
    for (const auto& [path, bytes] : tree.files()) {
        if (path.rfind("data/scp/", 0) == 0 && endsWith(path, ".txt")) out[path] = bytes;
        if (endsWith(path, ".cab")) {
            const std::string directory = path.substr(0, path.size() - 4);
            // The header is 12 bytes: the 8-byte signature, then the entry count that is read
            // below.
            if (bytes.size() < 12 || bytes.compare(0, 8, "PackDat1") != 0) {
                problems.push_back(path + ": not a PackDat1 archive");
                continue;
            }
            const std::uint32_t count = le32(bytes, 8);
            for (std::uint32_t i = 0; i < count; ++i) {
                // A table entry takes 72 bytes: 64 for the name, 4 for the offset and 4 for the
                // size. Entry 0 starts at 12 and entry 1 at 84.
                const size_t entry = 12 + 72 * static_cast<size_t>(i);
                const std::string name(bytes.c_str() + entry);
                const std::uint32_t offset = le32(bytes, entry + 64), size = le32(bytes, entry + 68);
                // Offsets count from the start of the archive, not from the end of its table. An
                // entry that overruns is reported and the remaining ones are still read.
                if (offset + static_cast<size_t>(size) > bytes.size()) {
                    problems.push_back(path + ": entry " + name + " runs past the end");
                    continue;
                }
                out[directory + "/" + name] = bytes.substr(offset, size);
            }
        }
    }
    return out;
}

// Lines as the interpreter sees them: split at CR LF.
std::vector<std::string> splitLines(const std::string& bytes, bool& crlfOnly)
{
    std::vector<std::string> lines;
    crlfOnly = true;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        const size_t stop = end == std::string::npos ? bytes.size() : end;
        lines.push_back(bytes.substr(start, stop - start));
        if (end == std::string::npos) crlfOnly = false;
        // Skips the CR LF. Without a terminator stop is the end of the text, so this also ends the
        // loop. A final CR LF adds no empty last line.
        start = stop + 2;
    }
    // A CR or LF still inside a line was not part of a CR LF pair, so the file mixes line endings.
    for (const std::string& l : lines) {
        if (l.find('\r') != std::string::npos || l.find('\n') != std::string::npos) crlfOnly = false;
    }
    return lines;
}

// Every quoted argument that names a file of the data tree.
std::vector<std::string> namedFiles(const std::string& line)
{
    std::vector<std::string> names;
    // q stands on the opening quote, so q + 1 starts both the name and the search for its closing
    // quote. A name without a closing quote is left out.
    for (size_t q = line.find("\"data/"); q != std::string::npos; q = line.find("\"data/", q + 1)) {
        const size_t end = line.find('"', q + 1);
        if (end != std::string::npos) names.push_back(line.substr(q + 1, end - q - 1));
    }
    return names;
}

}  // namespace

// Gathers problems instead of stopping at the first; an empty result means that every check
// passed. The script pass must come before the voice check, because it fills voicesUsed.
std::vector<std::string> validateInMemory(const DemoTree& tree)
{
    std::vector<std::string> problems;
    const std::map<std::string, std::string> all = scripts(tree, problems);
    std::set<std::string> voicesUsed;
    for (const auto& [path, bytes] : all) {
        bool crlfOnly = false;
        const std::vector<std::string> lines = splitLines(bytes, crlfOnly);
        if (!crlfOnly) problems.push_back(path + ": a line does not end in CR LF");
        // Bytes that do not survive the trip to UTF-8 and back unchanged are reported.
        if (platform::utf8ToSjis(platform::sjisToUtf8(bytes)) != bytes) problems.push_back(path + ": not valid Shift-JIS");
        std::string message;
        bool inMessage = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            const std::string where = path + ":" + std::to_string(i + 1);
            // 255 bytes plus the terminating zero fill a 256-byte line buffer like the one
            // validateOnDisk reads into.
            if (l.size() > 255) problems.push_back(where + ": line of " + std::to_string(l.size()) + " bytes");
            for (const std::string& name : namedFiles(l)) {
                // A name may be met by a file of the tree or by a script inside an archive, which
                // the tree itself does not list.
                if (!tree.has(name) && !all.count(name)) problems.push_back(where + ": names " + name + ", which is not built");
                if (name.rfind("data/voice/", 0) == 0) voicesUsed.insert(name);
                if (name.find("_n_1.png") != std::string::npos) {
                    for (const char* other : {"_o_1.png", "_c_1.png"}) {
                        // The 8 characters cut off are "_n_1.png": a name ending in x_n_1.png also
                        // requires x_o_1.png and x_c_1.png.
                        const std::string variant = name.substr(0, name.size() - 8) + other;
                        if (!tree.has(variant)) problems.push_back(where + ": " + variant + " is not built");
                    }
                }
            }
            // Message texts must fit the 256-byte message fields.
            if (l.rfind("#MsgDraw", 0) == 0) {
                // The command line itself is not part of the message. Collecting goes on until a
                // line that starts with } or ;, where the total is checked.
                inMessage = true;
                message.clear();
            } else if (inMessage && (l.rfind("}", 0) == 0 || l.rfind(";", 0) == 0)) {
                inMessage = false;
                if (message.size() > 255) problems.push_back(where + ": message of " + std::to_string(message.size()) + " bytes");
            } else if (inMessage) {
                // The line break counts as a byte: three lines of 48 bytes make a message of 147.
                message += l + "\n";
                // 24 full-width characters of the 29-pixel font fill the box.
                if (l.size() > 48) problems.push_back(where + ": message line wider than the message box");
            }
        }
    }
    // One voice under and one at or over the size at which the game streams
    // a voice in segments.
    bool small = false, large = false;
    // Voices that are not built were reported with the line that names them, so they are passed
    // over here.
    for (const std::string& v : voicesUsed) {
        if (!tree.has(v)) continue;
        (tree.bytes(v).size() < 30000 ? small : large) = true;
    }
    // Exactly 30,000 bytes counts as large. With no voiced lines at all both flags stay false and
    // this is reported too.
    if (!small || !large) problems.push_back("the voiced lines need files both under and over 30,000 bytes");
    for (const auto& [path, bytes] : tree.files()) {
        if (!endsWith(path, ".png")) continue;
        platform::Image image;
        const platform::ImageResult r = platform::decodeImage(bytes.data(), bytes.size(), image);
        if (r != platform::ImageResult::Ok) {
            problems.push_back(path + ": " + platform::imageResultName(r));
            continue;
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Matches only fully opaque pure green; a neighbouring shade or a translucent
                // pixel passes.
                if (image.at(x, y) == 0xFF00FF00u) {
                    problems.push_back(path + ": holds the colour-key green");
                    // Ends the outer loop as well, since break leaves only the inner one; a
                    // picture is reported once, however many such pixels it has.
                    y = image.height();
                    break;
                }
            }
        }
    }
    return problems;
}

// Compares what the readers deliver with the bytes held in the tree, using the tree's own paths,
// so the files must have been written out before this runs.
std::vector<std::string> validateOnDisk(const DemoTree& tree)
{
    std::vector<std::string> problems;
    // Takes the archive problems that validateInMemory reports from the same scan, so they are not
    // listed twice.
    std::vector<std::string> ignored;
    const std::map<std::string, std::string> all = scripts(tree, ignored);
    // Scripts through the reader, line by line into the interpreter's buffer.
    for (const auto& [path, bytes] : all) {
        DataFile file;
        if (file.open(path.c_str()) != 0) {
            problems.push_back(path + ": the data-file reader does not find it");
            continue;
        }
        if (std::string(file.data(), file.size()) != bytes) problems.push_back(path + ": read back differently");
        // A script that the tree does not hold as a file came out of an archive, so the reader has
        // to say it found it there.
        if (!tree.has(path) && file.foundInArchive != 1) problems.push_back(path + ": not read from its archive");
        char line[256];
        int result = 0, count = 0;
        while ((result = file.readLine(line, sizeof line)) == 0) ++count;
        // The loop stops at the first result other than 0, and 1 is the normal end of the file.
        // With count lines read before it, the failing line is count + 1.
        if (result != 1) problems.push_back(path + ": line " + std::to_string(count + 1) + " does not fit 255 bytes");
    }
    for (const auto& [path, bytes] : tree.files()) {
        if (endsWith(path, ".png")) {
            DataFile file;
            platform::Image image;
            // The order matters: the data is decoded only once open has succeeded.
            if (file.open(path.c_str()) != 0 ||
                platform::decodeImage(file.data(), file.size(), image) != platform::ImageResult::Ok) {
                problems.push_back(path + ": does not load through the data-file reader");
            }
        } else if (endsWith(path, ".wav")) {
            WaveFileReader wave;
            if (wave.open(path.c_str()) != 1) {
                problems.push_back(path + ": the WAVE reader refuses it");
                continue;
            }
            // The chunk size is used only after open has returned 1.
            std::vector<char> data(wave.dataChunk.cksize);
            // Format tag 1 is PCM. The empty test comes before the read, which must deliver the
            // whole chunk; a short count is reported as well.
            if (wave.format->wFormatTag != 1 || data.empty() ||
                wave.read(data.data(), static_cast<DWORD>(data.size())) != static_cast<int>(data.size())) {
                problems.push_back(path + ": no PCM data");
            }
        } else if (endsWith(path, ".ogg")) {
            // As the game opens a stream: through a data file made into a
            // temporary file, then decoded to its end.
            DataFile file;
            OggFileReader reader;
            // Each step needs the one before it, and the chain stops at the first failure: the
            // reader gets file.name only after materialize has succeeded.
            if (file.open(path.c_str()) != 0 || file.materialize(true) != 0 || reader.open(file.name) != 1) {
                problems.push_back(path + ": the Ogg Vorbis reader refuses it");
                continue;
            }
            std::vector<char> block(65536);
            // The body is empty because only the reader's running total matters; each block
            // overwrites the last, until read returns something other than 0.
            while (reader.read(block.data(), static_cast<DWORD>(block.size())) == 0) {
            }
            if (reader.decodedBytes == 0) problems.push_back(path + ": decodes to nothing");
            reader.close();
        }
    }
    return problems;
}

}  // namespace demo
