/*
 * Turns the text of one Shift-JIS argument into a string or a number, replacing bracketed names by
 * variable values on the way. Strings are copied straight into the caller's buffer. Numbers take
 * three passes: the reader fills a TokenList, toPostfix reorders the token positions by
 * precedence, and evaluate computes the value from that order. The caller's cursor is the only
 * state carried from one call to the next, so arguments must be read in the order they stand on
 * the line.
 */
#include "script/ArgumentParser.h"

#include "frame/Truncation.h"
#include "platform/ShiftJis.h"
#include "script/ScriptContext.h"
#include "script/VariableStore.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// Where char is signed, lead bytes are negative, so the cast has to come before the lookup.
bool isLead(char c) { return platform::isSjisLeadByte(static_cast<unsigned char>(c)); }

// Bytes of the character at p: a lead byte takes the byte after it unless the
// line ends there.
int characterLength(const char* p) { return (isLead(p[0]) && p[1] != '\0') ? 2 : 1; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Collects a bracketed name; p is just after the "[". The name runs to the
// next "]" (two-byte characters taken whole); the end of the line or one of
// the two stop characters before it fails. On success *end is on the "]".
bool collectName(char* p, char stopA, char stopB, std::string_view* name, char** end)
{
    char* start = p;
    while (*p != ']') {
        if (*p == '\0' || *p == stopA || *p == stopB) {
            *end = p;
            return false;
        }
        // Whole characters are stepped over because the second byte of a Shift-JIS character can
        // be 0x5D, the code of "]", which would end the name too early.
        p += characterLength(p);
    }
    *name = std::string_view(start, static_cast<std::size_t>(p - start));
    *end = p;
    return true;
}

const VariableStore* storeOf(const ScriptContext* context) { return context != nullptr ? context->variables : nullptr; }

// ---- numeric expressions ----

constexpr int kTokenCapacity = 64;
// One less than the token capacity is enough: the terminator is the last token, so at most 63 come
// before it. If those already fill the output, the terminator is the one position dropped, and
// evaluate also stops at the end of the output.
constexpr int kStackCapacity = 63;

enum TokenType : std::int32_t {
    TOKEN_ADD = 4,
    TOKEN_SUBTRACT = 5,
    TOKEN_MULTIPLY = 6,
    TOKEN_DIVIDE = 7,
    TOKEN_REMAINDER = 8,
    TOKEN_NUMBER = 12,
    TOKEN_TERMINATOR = 15,
    TOKEN_OPEN = 16,
    TOKEN_CLOSE = 17,
};

struct Token {
    std::int32_t type;
    double value;  // the number, or the character code of the operator
};

// Character classes; the class of an operator character is its precedence.
constexpr std::array<std::int8_t, 256> makeClasses()
{
    std::array<std::int8_t, 256> classes{};
    // Characters without a class get -1, below every operator. With "," or ";" as the terminator,
    // this makes toPostfix flush its whole stack.
    for (auto& c : classes) c = -1;
    classes['('] = classes[')'] = 1;
    classes['+'] = classes['-'] = 2;
    classes['*'] = classes['/'] = classes['%'] = 3;
    for (int c = '0'; c <= '9'; ++c) classes[c] = 4;
    classes['.'] = 5;
    classes['['] = classes[']'] = 6;
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] = 7;
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = 7;
    classes['_'] = 7;
    return classes;
}

constexpr std::array<std::int8_t, 256> kClasses = makeClasses();

// Valid only when the token's value is a character code; a number's value may not even fit an int,
// so test the type first.
int precedence(const Token& token) { return kClasses[static_cast<unsigned char>(static_cast<int>(token.value))]; }

struct TokenList {
    Token tokens[kTokenCapacity];
    int count = 0;
    bool overflow = false;

    // A token too many is only flagged, so parseNumberArg still reads on to the closing character
    // before it returns -4.
    void add(std::int32_t type, double value)
    {
        if (count == kTokenCapacity) {
            overflow = true;
            return;
        }
        tokens[count++] = Token{type, value};
    }
    bool lastIsNumber() const { return count > 0 && tokens[count - 1].type == TOKEN_NUMBER; }
};

// A number literal at p: decimal digits, then optionally "." and digits.
// Long digit runs saturate instead of overflowing.
double readLiteral(char** cursor)
{
    char* p = *cursor;
    std::int64_t whole = 0;
    for (; isDigit(*p); ++p) {
        int digit = *p - '0';
        // The limit is tested before multiplying because signed overflow is undefined; once
        // saturated, the value stays at the maximum.
        whole = whole > (std::numeric_limits<std::int64_t>::max() - digit) / 10
                    ? std::numeric_limits<std::int64_t>::max()
                    : whole * 10 + digit;
    }
    double value = static_cast<double>(whole);
    if (p[0] == '.' && isDigit(p[1])) {
        ++p;
        std::uint64_t fraction = 0;
        int digits = 0;
        for (; isDigit(*p); ++p) {
            if (digits < 18) {  // further digits lie below a double's precision
                fraction = fraction * 10 + static_cast<std::uint64_t>(*p - '0');
                ++digits;
            }
        }
        double part = static_cast<double>(fraction);
        // For "2.75" the fraction is 75 with two digits, divided twice to 0.75.
        for (int i = 0; i < digits; ++i) part /= 10.0;
        value += part;
    }
    *cursor = p;
    return value;
}

// Appends the token of a bracketed numeric variable (nothing for an unknown
// name); p is on the "[". Returns false for a name without "]".
bool readVariable(char** cursor, const VariableStore* store, char separator, TokenList& list)
{
    std::string_view name;
    char* end = nullptr;
    if (!collectName(*cursor + 1, separator, ';', &name, &end)) {
        *cursor = end;
        return false;
    }
    if (store != nullptr) {
        if (const NumVarRecord* variable = store->findNumber(name)) list.add(TOKEN_NUMBER, variable->value);
    }
    *cursor = end + 1;
    return true;
}

// Postfix order by the operator stack: token positions into output.
int toPostfix(const TokenList& list, int* output, int* outputCount)
{
    // Numbers wait on this stack too, until an operator, ")" or the terminator emits them. In
    // "2+3*4;" the "+" emits 2, the "*" emits 3 and stays above "+", and ";" emits 4, "*" and "+".
    int stack[kStackCapacity];
    int depth = 0;
    int produced = 0;
    auto push = [&](int position) {
        if (depth < kStackCapacity) stack[depth++] = position;
    };
    auto emit = [&](int position) {
        if (produced < kStackCapacity) output[produced++] = position;
    };
    for (int i = 0; i < list.count; ++i) {
        const Token& token = list.tokens[i];
        switch (token.type) {
        case TOKEN_NUMBER:
        case TOKEN_OPEN:
            push(i);
            break;
        case TOKEN_CLOSE:
            for (;;) {
                // Operators never pop a "(", since its class is below theirs, so an empty stack
                // means that no matching one was there.
                if (depth == 0) return -6;
                int top = stack[--depth];
                if (list.tokens[top].type == TOKEN_OPEN) break;
                emit(top);
            }
            break;
        default:  // an operator or the terminator
            while (depth > 0) {
                const Token& top = list.tokens[stack[depth - 1]];
                // Equal precedence is emitted too, which groups from the left: "8-3-2" is (8-3)-2
                // = 3. Numbers have no precedence and are emitted unconditionally.
                if (top.type != TOKEN_NUMBER && precedence(top) < precedence(token)) break;
                emit(stack[--depth]);
            }
            push(i);
            break;
        }
    }
    while (depth > 0) emit(stack[--depth]);
    *outputCount = produced;
    return 0;
}

// Evaluates the postfix output up to the terminator (or its end).
int evaluate(const TokenList& list, const int* output, int outputCount, double* result)
{
    double values[kStackCapacity];
    int depth = 0;
    double a = 0.0;  // an operand an operator finds missing keeps its value from the previous operator
    double b = 0.0;
    for (int k = 0; k < outputCount; ++k) {
        const Token& token = list.tokens[output[k]];
        if (token.type == TOKEN_TERMINATOR) break;
        // A "(" still open at the end is flushed into the output; passing over it lets "(1+2,"
        // give 3 as if it were closed there.
        if (token.type == TOKEN_OPEN || token.type == TOKEN_CLOSE) continue;
        if (token.type == TOKEN_NUMBER) {
            if (depth < kStackCapacity) values[depth++] = token.value;
            continue;
        }
        // The right operand lies on top, so b comes first. In "+5" only b is found, a is still
        // 0.0, and the result is 5.
        if (depth > 0) b = values[--depth];
        if (depth > 0) a = values[--depth];
        double value = 0.0;
        switch (token.type) {
        case TOKEN_ADD: value = a + b; break;
        case TOKEN_SUBTRACT: value = a - b; break;
        case TOKEN_MULTIPLY: value = a * b; break;
        case TOKEN_DIVIDE:
            if (b == 0.0) return -6;
            value = a / b;
            break;
        case TOKEN_REMAINDER: {
            std::int32_t divisor = truncateToInt32(b);
            // Both operands are cut to integers, so a divisor of 0.5 counts as zero, and "7.9%4.2"
            // is 7 % 4 = 3.
            if (b == 0.0 || divisor == 0) return -7;
            std::int32_t dividend = truncateToInt32(a);
            // The smallest int32 % -1 overflows, which is undefined; a remainder by -1 is 0 for
            // every dividend.
            value = divisor == -1 ? 0.0 : static_cast<double>(dividend % divisor);
            break;
        }
        default: break;
        }
        if (depth < kStackCapacity) values[depth++] = value;
    }
    *result = depth > 0 ? values[0] : 0.0;
    return 0;
}

}  // namespace

int parseStringArg(char* out, ScriptContext* context, char** cursor, int size, char quote)
{
    if (size <= 0) return -3;
    out[0] = '\0';
    char* p = *cursor;
    if (*p == '\0') return 0;

    const VariableStore* store = storeOf(context);
    bool open = false;
    bool closed = false;
    int length = 0;
    bool plainNext = false;  // the character after a substitution is plain text
    auto fail = [&](int result) {
        *cursor = p;
        out[0] = '\0';
        return result;
    };
    auto append = [&](const char* bytes, std::size_t count) {
        // The extra one keeps room for the NUL: with size 256 at most 255 bytes fit. Text that
        // does not fit is refused, not cut.
        if (static_cast<std::size_t>(length) + count + 1 > static_cast<std::size_t>(size)) return false;
        std::memcpy(out + length, bytes, count);
        length += static_cast<int>(count);
        return true;
    };

    while (*p != '\0') {
        // For one character after a name these tests are left out, so inside the quotes a space
        // there is copied instead of dropped. The closing test further down still applies, so a
        // quote may follow "]" directly.
        if (!plainNext) {
            if (*p == quote && !open) {
                ++p;
                open = true;
                continue;
            }
            if (*p == ' ') {
                ++p;
                continue;
            }
            if (*p == '[') {
                std::string_view name;
                char* end = nullptr;
                if (!collectName(p + 1, quote, ';', &name, &end)) {
                    p = end;
                    return fail(-4);
                }
                p = end;  // on the "]"
                plainNext = true;
                const StrVarRecord* text = store != nullptr ? store->findString(name) : nullptr;
                const NumVarRecord* number = store != nullptr && text == nullptr ? store->findNumber(name) : nullptr;
                if (text != nullptr) {
                    if (!append(text->value.data(), text->value.size())) return fail(-3);
                    ++p;
                } else if (number != nullptr) {
                    char formatted[400];  // any double fits "%2.3f"
                    int count = std::snprintf(formatted, sizeof formatted, "%2.3f", number->value);
                    if (count < 0 || count >= static_cast<int>(sizeof formatted) ||
                        !append(formatted, static_cast<std::size_t>(count)))
                        return fail(-3);
                    ++p;
                }
                continue;
            }
        }
        plainNext = false;
        int count = characterLength(p);
        if (!open) {
            p += count;
            continue;
        }
        if (*p == quote || *p == ';') {
            ++p;
            closed = true;
            break;
        }
        if (!append(p, static_cast<std::size_t>(count))) return fail(-3);
        p += count;
    }
    *cursor = p;
    if (!open) return fail(-1);
    if (!closed) return fail(-2);
    out[length] = '\0';
    return length;
}

// First looks for the opening separator, then collects tokens up to the closing one, which also
// opens the next argument. With "," as separator and the line ",1,2;", the first call reads 1 and
// stops on the second ",", the next reads 2 and stops on ";", and a third finds no "," and returns
// -1.
int parseNumberArg(double* out, ScriptContext* context, char** cursor, char separator)
{
    char* p = *cursor;
    if (*p == '\0') return -1;
    const VariableStore* store = storeOf(context);
    TokenList list;

    // Up to the opening separator only bracketed names count.
    while (*p != separator) {
        if (*p == '\0') {
            *cursor = p;
            return -1;
        }
        if (*p == '[') {
            if (!readVariable(&p, store, separator, list)) {
                *cursor = p;
                return -4;
            }
            continue;
        }
        p += characterLength(p);
    }
    ++p;

    double sign = 1.0;  // a unary minus waits for the next literal
    for (bool ended = false; !ended;) {
        char c = *p;
        if (c == '\0') {
            *cursor = p;
            return -2;
        }
        if (isDigit(c)) {
            // The sign becomes part of the literal: "3--2" gives the tokens 3, subtract and -2,
            // and the result 5.
            list.add(TOKEN_NUMBER, readLiteral(&p) * sign);
            sign = 1.0;
            continue;
        }
        switch (c) {
        case '(': list.add(TOKEN_OPEN, c); break;
        case ')': list.add(TOKEN_CLOSE, c); break;
        case '+': list.add(TOKEN_ADD, c); break;
        case '*': list.add(TOKEN_MULTIPLY, c); break;
        case '/': list.add(TOKEN_DIVIDE, c); break;
        case '%': list.add(TOKEN_REMAINDER, c); break;
        case '-':
            if (list.lastIsNumber())
                list.add(TOKEN_SUBTRACT, c);
            else
                sign = -1.0;
            break;
        case '[':
            if (!readVariable(&p, store, separator, list)) {
                *cursor = p;
                return -4;
            }
            continue;
        default:
            // The operators are matched before this test, so a separator that is itself an
            // operator character would never close the expression.
            if (c == ';' || c == separator) {
                list.add(TOKEN_TERMINATOR, c);
                ended = true;
                continue;  // the cursor stays on the closing character
            }
            p += characterLength(p);  // ignored, a two-byte character whole
            continue;
        }
        ++p;
    }
    *cursor = p;
    if (list.overflow) return -4;

    int output[kStackCapacity];
    int outputCount = 0;
    if (int result = toPostfix(list, output, &outputCount); result < 0) return result;
    double value = 0.0;
    if (int result = evaluate(list, output, outputCount, &value); result < 0) return result;
    *out = value;
    if (value > 0.0) return 1;
    if (value < 0.0) return 2;
    return 0;
}
