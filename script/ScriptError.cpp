/*
 * Holds the first error of an interpreter call and turns it into the text of a message box.
 * Commands and argument readers raise a code; the text is put together later from the code, the
 * stored line number and, for two codes, a variable name. The two functions at the end translate
 * the negative results of argument parsing into these codes.
 */
#include "script/ScriptError.h"

#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"
#include "script/ScriptContext.h"

#include <cstdio>

namespace {

// Messages in UTF-8; codes 16 and 17 put the variable's name between head and tail.
struct ErrorMessage {
    int code;
    const char* head;
    const char* tail;
};

// Each head begins with the words that follow a line number, so it reads correctly only behind the
// number that scriptErrorText puts first.
constexpr ErrorMessage kMessages[] = {
    {ERR_END_OF_SCRIPT, "行目：スクリプトの終端に達しました。\n", ""},
    {ERR_LINE_TOO_LONG, "行目：バッファオーバーです(命令が長すぎます)。\n", ""},
    {ERR_FILE_NOT_READ, "行目：ファイルが正常に読み込まれていません。\n", ""},
    {ERR_INVALID_COMMAND, "行目：有効な命令ではありません。命令を確認して下さい。\n", ""},
    {ERR_STRING_NOT_FOUND, "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります\n", ""},
    {ERR_QUOTE_NOT_CLOSED, "行目：「\"」が閉じられていない可能性があります。\n", ""},
    {ERR_BUFFER_OVER, "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。\n", ""},
    {ERR_STACK_OVER, "行目：スタックオーバーが発生しました。\n", ""},
    {ERR_STACK_UNDER, "行目：スタックアンダーが発生しました。\n", ""},
    {ERR_BAD_EXPRESSION, "行目：式が間違っています。\n", ""},
    {ERR_PARAM_NOT_FOUND, "行目：パラメータが見つかりません\n", ""},
    {ERR_PARAM_UNPARSABLE, "行目：パラメータを解析できません。\n", ""},
    {ERR_NO_PARAM, "行目：パラメータがありません。\n", ""},
    {ERR_DIV_ZERO, "行目：(DIV/0)が発生しました。(０で割ることはできません)\n", ""},
    {ERR_UNDEFINED_VARIABLE, "行目：定義されていない変数は使用できません\n", ""},
    {ERR_VARIABLE_DEFINED, "行目：すでに定義済みの変数(", ")です、再定義はできません\n"},
    {ERR_VARIABLE_UNDEFINED, "行目：定義されていない変数(", ")は使用できません\n"},
    {ERR_FORMAT, "行目：書式が間違っています\n", ""},
    {ERR_LAYER_DEFINED, "行目：すでに定義されているレイヤーです\n", ""},
    {ERR_LAYER_UNDEFINED, "行目：レイヤーが定義されていません\n", ""},
    {ERR_MOTION_DEFINED, "行目：すでに定義されているモーションです\n", ""},
    {ERR_MOTION_UNDEFINED, "行目：モーションが定義されていません\n", ""},
    {ERR_EMPTY, "行目：\n", ""},
    {ERR_ABNORMAL_END, "行目：原因不明で異常終了しました。\n", ""},
};

const ErrorMessage* findMessage(int code)
{
    for (const ErrorMessage& message : kMessages)
        if (message.code == code) return &message;
    return nullptr;
}

}  // namespace

void ScriptCallError::raise(const ScriptContext& context, int errorCode, std::string_view variableName)
{
    // The first error wins: a caller that raises a more general one on the way out does not
    // replace the cause or its line.
    if (failed()) return;
    lineNumber = context.lineNumber;
    code = errorCode;
    name.assign(variableName);
}

void ScriptCallError::clear()
{
    lineNumber = 0;
    code = ERR_NONE;
    name.clear();
}

std::string scriptErrorText(const ScriptCallError& error)
{
    char number[16];
    // Sixteen bytes are enough for any 32-bit number: the longest, -2147483648, takes 11
    // characters and the terminator.
    std::snprintf(number, sizeof number, "%d", error.lineNumber);
    std::string text = number;
    const ErrorMessage* message = findMessage(error.code);
    // A code without a row gets the abnormal-end text, so message is not null below.
    if (message == nullptr) message = findMessage(ERR_ABNORMAL_END);
    text += platform::sjisText(message->head);
    if (error.code == ERR_VARIABLE_DEFINED || error.code == ERR_VARIABLE_UNDEFINED) {
        text += error.name;
        text += platform::sjisText(message->tail);
    }
    return text;
}

void reportScriptError(const ScriptCallError& error)
{
    std::string text = scriptErrorText(error);
    // Blocks the calling thread until the box is closed.
    MessageBoxA(nullptr, text.c_str(), platform::sjisText("スクリプトエラー"), MB_OK);
}

// The same number means different things here and in numberArgumentError: -3 is a buffer overrun
// for a string but a missing parameter for a number. Zero and positive results are no error in
// either.
int stringArgumentError(int result)
{
    switch (result) {
    case -1: return ERR_STRING_NOT_FOUND;
    case -2: return ERR_QUOTE_NOT_CLOSED;
    case -3: return ERR_BUFFER_OVER;
    case -4: return ERR_FORMAT;
    default: return ERR_NONE;
    }
}

int numberArgumentError(int result)
{
    switch (result) {
    case -1: return ERR_PARAM_NOT_FOUND;
    case -2: return ERR_PARAM_UNPARSABLE;
    case -3: return ERR_NO_PARAM;
    case -4: return ERR_STACK_OVER;
    case -5: return ERR_STACK_UNDER;
    case -6: return ERR_BAD_EXPRESSION;
    case -7: return ERR_DIV_ZERO;
    default: return ERR_NONE;
    }
}
