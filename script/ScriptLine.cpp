#include "script/ScriptLine.h"

#include "frame/DataFile.h"
#include "frame/ShiftJisText.h"
#include "platform/ShiftJis.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"

#include <cstddef>
#include <cstring>

bool readScriptLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error)
{
    line[0] = '\0';
    int result = context.reader != nullptr ? context.reader->readLine(line, kScriptLineSize)
                                           : static_cast<int>(DataFile::READ_NOTHING_LOADED);
    ++context.linesRead;
    ++context.lineNumber;
    switch (result) {
    case DataFile::READ_OK: return true;
    case DataFile::READ_END: error.raise(context, ERR_END_OF_SCRIPT); break;
    case DataFile::READ_FULL: error.raise(context, ERR_LINE_TOO_LONG); break;
    default: error.raise(context, ERR_FILE_NOT_READ); break;
    }
    line[0] = '\0';
    return false;
}

bool isBlankOrComment(const char* line)
{
    return line[0] == '\0' || line[0] == '\n' || (line[0] == '\r' && line[1] == '\n') ||
           (line[0] == '/' && line[1] == '/');
}

bool endsBlock(const char* line) { return line[0] == '}' || line[0] == ';'; }

void removeSpaces(char* line)
{
    // In place and in one pass, what replacing every tab and then every space
    // by nothing does (replaceAll): whole characters are looked at, a lead byte
    // (up to 0xFC) taking the next byte along unless it is the last, and
    // dropping a one-byte character leaves the boundaries of the others as
    // they were.
    const std::size_t length = std::strlen(line);
    std::size_t out = 0;
    for (std::size_t i = 0; i < length;) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (sjis::isCharacterLead(byte) && i + 1 < length) {
            line[out++] = line[i];
            line[out++] = line[i + 1];
            i += 2;
            continue;
        }
        if (byte != '\t' && byte != ' ') line[out++] = line[i];
        ++i;
    }
    line[out] = '\0';
}

bool scanLineName(ScriptContext& context, char* line, std::string_view* name, char** rest, ScriptCallError& error)
{
    char* start = line + 1;
    char* end = start;
    while (isAlphanumeric(*end) || *end == '_') ++end;
    if (*end == '\0') {
        error.raise(context, ERR_INVALID_COMMAND);
        return false;
    }
    *name = std::string_view(start, static_cast<std::size_t>(end - start));
    *rest = end;
    return true;
}

bool readBlockLine(ScriptContext& context, char (&line)[kScriptLineSize], bool* ended, ScriptCallError& error)
{
    *ended = false;
    for (;;) {
        if (!readScriptLine(context, line, error)) return false;
        if (isBlankOrComment(line)) continue;
        if (endsBlock(line)) {
            *ended = true;
            return true;
        }
        removeSpaces(line);
        return true;
    }
}
