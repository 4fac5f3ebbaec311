/*
 * Reads the process's current directory and keeps it ending in a separator, so a file name can be
 * appended directly. A failed query leaves the path empty, and an empty path gets no separator,
 * since a lone '/' would name the root.
 */
#include "platform/GameKit.h"

#include "platform/FileServices.h"
#include "platform/ShiftJis.h"

#include <vector>

namespace gamekit {

std::string withTrailingSeparator(const std::string& directory)
{
    if (directory.empty()) return directory;  // no directory: nothing to end
    // The last whole character decides.
    if (sjis::lastSeparator(directory, sjis::Separators::BackslashOrSlash) == directory.size() - 1) return directory;
    return directory + '/';
}

void CurrentDirectory::refresh()
{
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    std::vector<char> text(needed + 1, '\0');
    if (needed == 0 || GetCurrentDirectoryA(static_cast<DWORD>(text.size()), text.data()) == 0) {
        path_.clear();
        return;
    }
    path_ = withTrailingSeparator(text.data());
}

CurrentDirectory& currentDirectory()
{
    static auto* instance = new CurrentDirectory;
    return *instance;
}

}  // namespace gamekit
