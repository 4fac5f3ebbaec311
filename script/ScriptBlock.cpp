#include "script/ScriptBlock.h"

#include "frame/DataFile.h"
#include "frame/ShiftJisText.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"

#include <cstring>

bool isBlankOrComment(const char* line)
{
    return line[0] == '\0' || line[0] == '\n' || (line[0] == '\r' && line[1] == '\n') ||
           (line[0] == '/' && line[1] == '/');
}

int readLineError(int readResult)
{
    switch (readResult) {
    case DataFile::READ_END: return ERR_END_OF_SCRIPT;
    case DataFile::READ_FULL: return ERR_LINE_TOO_LONG;
    default: return ERR_FILE_NOT_READ;
    }
}

bool readScriptLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error)
{
    line[0] = '\0';
    int result = context.reader == nullptr ? DataFile::READ_NOTHING_LOADED : context.reader->readLine(line, sizeof line);
    ++context.linesRead;
    ++context.lineNumber;
    if (result == DataFile::READ_OK) return true;
    error.raise(context, readLineError(result));
    return false;
}

int readBlockLine(ScriptContext& context, char (&line)[kScriptLineSize], ScriptCallError& error)
{
    for (;;) {
        if (!readScriptLine(context, line, error)) return BLOCK_FAILED;
        if (line[0] == '}' || line[0] == ';') return BLOCK_END;
        if (isBlankOrComment(line)) continue;
        replaceAll(line, "\t", "");
        replaceAll(line, " ", "");
        return BLOCK_LINE;
    }
}
