// The arguments of one command, read in their fixed order from the text after
// the command name. Every argument read, or the default used in its place, is
// recorded in the command's record; a parser failure becomes the call's error.
#pragma once

#include "script/ArgumentParser.h"

class ScriptContext;
struct CommandRecord;
struct ScriptCallError;

class ArgumentReader {
public:
    ArgumentReader(ScriptContext& context, char* arguments, CommandRecord* record, ScriptCallError& error);

    // A required string argument; false after an error (5, 6, 7 or 18). No
    // text left on the line gives the empty string.
    bool readString(char (&out)[kStringArgSize]);
    // An optional string: true when it parsed and is not empty. A failure is
    // not reported (out is then empty).
    bool readOptionalString(char (&out)[kStringArgSize]);
    // An optional number: an absent one gives fallback. False after an error.
    bool readNumber(double* out, double fallback);
    // A required number: an absent one is error 11. False after an error.
    bool readRequiredNumber(double* out);
    // A number whose failure is not reported: absent or unparsable gives fallback.
    void readLenientNumber(double* out, double fallback);

private:
    bool readNumber(double* out, const double* fallback);

    ScriptContext& context_;
    char* cursor_;
    CommandRecord* record_;
    ScriptCallError& error_;
};
