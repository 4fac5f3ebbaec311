// The two readers of command arguments. Each takes a cursor into the line
// (spaces and tabs already removed), reads one argument and leaves the cursor
// behind what it consumed. Bracketed names are replaced by the values of the
// context's variables.
#pragma once

class ScriptContext;

// Size of the output buffer of parseStringArg.
constexpr int kStringArgSize = 256;

// Reads the next double-quoted argument into out (size bytes, NUL-terminated).
// Returns its length, 0 when no text is left, -1 no opening quote, -2 not
// closed, -3 too long for size, -4 "[" without "]"; out is empty on failure.
int parseStringArg(char* out, ScriptContext* context, char** cursor, int size, char quote);

// Reads the next numeric argument, an expression opened by separator and
// closed by separator or ';' (the cursor stays on the closing character).
// Returns 0, 1 or 2 for a value that is zero (or not a number), positive or
// negative; -1 absent, -2 not terminated, -4 "[" without "]" or an expression
// too long for the tables, -6 division by zero or ")" without "(", -7
// remainder by zero. out is written only on success.
int parseNumberArg(double* out, ScriptContext* context, char** cursor, char separator);
