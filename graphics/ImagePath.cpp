/*
 * Turns a picture name into the path of an existing file by trying a fixed list of endings, first
 * on the name as given, then beside the program. Existence is asked of the Windows directory
 * search, and path splitting is passed on to the sjis helpers.
 */
#include "graphics/ImagePath.h"

#include "platform/FileServices.h"
#include "platform/FindFiles.h"
#include "platform/ShiftJis.h"

#include <array>

namespace {

// Order is priority: with both a.png and a.jpg present, "a" gives a.png. The empty ending comes
// first so that a name with its extension is taken as it stands.
constexpr std::array<const char*, 6> kImageExtensions = {"", ".png", ".jpg", ".jpeg", ".bmp", ".gif"};

// The first base + extension that exists, or empty.
std::string firstExisting(const std::string& base)
{
    for (const char* extension : kImageExtensions) {
        std::string candidate = base + extension;
        if (fileExists(candidate)) return candidate;
    }
    return std::string();
}

}  // namespace

bool isInsideDoubleByte(const std::string& text, int position)
{
    if (position < 0) return false;
    const std::size_t pos = static_cast<std::size_t>(position);
    if (pos >= text.size()) return false;
    std::size_t i = 0;
    // Characters must be walked from the start, because a trail byte can have the value of an
    // ordinary character. For bytes 83 5C and position 1, the step at 0 is 2, so 5C is a trail
    // byte, not a backslash.
    while (i < text.size()) {
        std::size_t step = sjis::isCharacterLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i < pos && pos < i + step) return true;
        if (i >= pos) return false;
        i += step;
    }
    return false;
}

int reverseFind(const std::string& text, const std::string& pattern)
{
    if (pattern.empty() || pattern.size() > text.size()) return -1;
    // Starts one past the last possible place, and the test decrements before the body runs: 5
    // bytes with a pattern of 2 try 3, 2, 1, 0.
    for (std::size_t pos = text.size() - pattern.size() + 1; pos-- > 0;) {
        if (text.compare(pos, pattern.size(), pattern) == 0 && !isInsideDoubleByte(text, static_cast<int>(pos))) {
            return static_cast<int>(pos);
        }
    }
    return -1;
}

std::string directoryPart(const std::string& path) { return sjis::directoryPart(path); }

std::string fileNamePart(const std::string& path) { return sjis::fileNamePart(path); }

std::string moduleDirectory() { return sjis::programDirectory(); }

bool fileExists(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

std::string resolveImagePath(const std::string& name)
{
    std::string found = firstExisting(name);
    if (!found.empty()) return found;
    // The name's own directory is dropped here.
    return firstExisting(moduleDirectory() + fileNamePart(name));
}
