// Directory searches: FindFirstFileA / FindNextFileA / FindClose over the host
// file system. Names are Windows-style Shift-JIS ("data\bg\room*.png"); the
// last component may hold the wildcards '*' and '?', matched without regard to
// ASCII case like the rest of the name.
#pragma once

#include "platform/WinTypes.h"

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};

// The first entry matching the name, or INVALID_HANDLE_VALUE (GetLastError
// ERROR_FILE_NOT_FOUND) when nothing matches. Fault "FindFirstFileA" fails it.
HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData);
// The next matching entry; FALSE with ERROR_NO_MORE_FILES at the end.
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* findData);
// Ends a search started by FindFirstFileA.
BOOL FindClose(HANDLE find);

constexpr DWORD ERROR_NO_MORE_FILES = 18;
