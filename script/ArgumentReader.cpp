/*
 * Reads a command's arguments one after another through a single cursor, so the calls must follow
 * the order of the arguments on the line. Each method parses, settles a failure by an error or a
 * fallback, and then records the value it ended up with. The reader keeps only references and
 * pointers, so context, text, record and error must outlive it.
 */
#include "script/ArgumentReader.h"

#include "script/CommandRecord.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"

ArgumentReader::ArgumentReader(ScriptContext& context, char* arguments, CommandRecord* record, ScriptCallError& error)
    : context_(context), cursor_(arguments), record_(record), error_(error)
{
}

bool ArgumentReader::readString(char (&out)[kStringArgSize])
{
    out[0] = '\0';
    int result = parseStringArg(out, &context_, &cursor_, kStringArgSize, '"');
    if (result < 0) {
        error_.raise(context_, stringArgumentError(result));
        return false;
    }
    recordString(&context_, record_, out);
    return true;
}

bool ArgumentReader::readOptionalString(char (&out)[kStringArgSize])
{
    out[0] = '\0';
    int result = parseStringArg(out, &context_, &cursor_, kStringArgSize, '"');
    if (result < 0) {
        out[0] = '\0';
        return false;
    }
    recordString(&context_, record_, out);
    // An empty string has been recorded by now, although the answer is false.
    return out[0] != '\0';
}

void ArgumentReader::readLenientNumber(double* out, double fallback)
{
    if (parseNumberArg(out, &context_, &cursor_, ',') < 0) *out = fallback;
    recordNumber(&context_, record_, *out);
}

bool ArgumentReader::readNumber(double* out, double fallback) { return readNumber(out, &fallback); }

bool ArgumentReader::readRequiredNumber(double* out) { return readNumber(out, nullptr); }

bool ArgumentReader::readNumber(double* out, const double* fallback)
{
    int result = parseNumberArg(out, &context_, &cursor_, ',');
    // Only an absent argument takes the fallback; a malformed one is an error even when it is
    // optional.
    if (result == -1 && fallback != nullptr) {
        *out = *fallback;
    } else if (result < 0) {
        error_.raise(context_, numberArgumentError(result));
        return false;
    }
    recordNumber(&context_, record_, *out);
    return true;
}
