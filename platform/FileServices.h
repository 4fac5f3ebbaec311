// Files and paths. Own code passes Windows-style Shift-JIS names ("data\scp\a.txt");
// the layer maps them to host paths and opens files only through these calls.
#pragma once

#include "platform/WinTypes.h"

#include <cstdio>
#include <string>

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                   HANDLE templateFile);
// Fault "ReadFile"/"WriteFile": code -1 fails the call, code n >= 0 transfers at most n bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void* overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD high);
DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method);
BOOL FlushFileBuffers(HANDLE file);
BOOL DeleteFileA(LPCSTR name);
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
DWORD GetFileAttributesA(LPCSTR name);
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
// The system temporary directory with a trailing separator.
DWORD GetTempPathA(DWORD capacity, LPSTR buffer);
// Creates an empty file with a unique name of the prefix in the directory (mkstemp).
UINT GetTempFileNameA(LPCSTR directory, LPCSTR prefix, UINT unique, LPSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD capacity);
DWORD GetCurrentDirectoryA(DWORD capacity, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

// The host path for a Windows-style Shift-JIS name: '\' (outside two-byte
// characters) becomes '/', the name is converted to UTF-8, and components that
// do not exist with that spelling are matched without regard to ASCII case.
std::string hostPath(const char* windowsName);

// The C library's fopen for own code, over hostPath; a file without write
// permission refuses the modes that write (EACCES). Fault "fopen" fails it;
// fault "fclose" makes closeFile report a failure (the stream is closed anyway).
FILE* openFile(const char* windowsName, const char* mode);
int closeFile(FILE* stream);

// Whole-file replacement: writes a temporary file beside the target, flushes and
// syncs it and renames it over the target. Any failure leaves the old file
// untouched and the temporary file removed; a target without write permission
// (read-only) is not replaced (kCreateFailed). Results: kReplaced, or the step
// that failed. Faults: "WriteFile" (short write or failure), "FlushFileBuffers",
// "CloseHandle", "MoveFileExA".
enum ReplaceResult { kReplaced = 0, kCreateFailed = 1, kWriteFailed = 2, kCommitFailed = 3 };
ReplaceResult replaceFileAtomically(const char* windowsName, const void* data, size_t size);

// Heap block for file contents (fault "allocate" makes it fail).
void* allocate(size_t size);
void release(void* block);

}  // namespace platform
