// The numbered script errors, the first error of one interpreter call, and
// the error report: a message box captioned "スクリプトエラー" whose text is the
// line number followed by the error's message.
#pragma once

#include <string>
#include <string_view>

class ScriptContext;

enum ScriptError : int {
    ERR_NONE = 0,
    ERR_END_OF_SCRIPT = 1,
    ERR_LINE_TOO_LONG = 2,
    ERR_FILE_NOT_READ = 3,
    ERR_INVALID_COMMAND = 4,
    ERR_STRING_NOT_FOUND = 5,
    ERR_QUOTE_NOT_CLOSED = 6,
    ERR_BUFFER_OVER = 7,
    ERR_STACK_OVER = 8,
    ERR_STACK_UNDER = 9,
    ERR_BAD_EXPRESSION = 10,
    ERR_PARAM_NOT_FOUND = 11,
    ERR_PARAM_UNPARSABLE = 12,
    ERR_NO_PARAM = 13,
    ERR_DIV_ZERO = 14,
    ERR_UNDEFINED_VARIABLE = 15,
    ERR_VARIABLE_DEFINED = 16,
    ERR_VARIABLE_UNDEFINED = 17,
    ERR_FORMAT = 18,
    ERR_LAYER_DEFINED = 19,
    ERR_LAYER_UNDEFINED = 20,
    ERR_MOTION_DEFINED = 21,
    ERR_MOTION_UNDEFINED = 22,
    ERR_EMPTY = 9998,
    ERR_ABNORMAL_END = 9999,
};

// The first error found during one interpreter call; later ones are ignored.
struct ScriptCallError {
    int lineNumber = 0;
    int code = ERR_NONE;
    std::string name;  // the variable named by the messages of codes 16 and 17

    // Records the error at the context's current line unless one is recorded.
    void raise(const ScriptContext& context, int errorCode, std::string_view variableName = {});
    bool failed() const { return code != ERR_NONE; }
    void clear();
};

// The report text in Shift-JIS: the line number in decimal, then the message
// (for codes 16 and 17 its first part, the name and its second part).
std::string scriptErrorText(const ScriptCallError& error);
// Shows the report with no owner window and only an OK button.
void reportScriptError(const ScriptCallError& error);

// The script error of a string parser result (-1 to -4), or ERR_NONE.
int stringArgumentError(int result);
// The script error of a numeric parser result (-1 absent where required, -2 to -7), or ERR_NONE.
int numberArgumentError(int result);
