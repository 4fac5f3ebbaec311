#include "platform/GameKit.h"

#include "platform/FileServices.h"
#include "platform/ShiftJis.h"

#include <vector>

namespace gamekit {

std::string withTrailingSeparator(const std::string& directory)
{
    if (directory.empty()) return directory;  // no directory: nothing to end
    // The last whole character decides.
    size_t last = 0;
    for (size_t i = 0; i < directory.size();) {
        last = i;
        bool pair = platform::isSjisLeadByte(static_cast<unsigned char>(directory[i])) && i + 1 < directory.size();
        i += pair ? 2 : 1;
    }
    bool single = last + 1 == directory.size();
    if (single && (directory[last] == '/' || directory[last] == '\\')) return directory;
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
