// "LabelJump" and "IF", "ELSE", "ENDIF": forward jumps to a label line and the
// one IF state of a context, whose false branches are read and passed over.
#pragma once

class ScriptContext;
struct ScriptCallError;

int runLabelJump(ScriptContext& context, char* arguments, ScriptCallError& error);
int runIf(ScriptContext& context, char* arguments, ScriptCallError& error);
int runElse(ScriptContext& context, char* arguments, ScriptCallError& error);
int runEndIf(ScriptContext& context, char* arguments, ScriptCallError& error);

// The six comparisons of "IF" by the first two bytes of the operator text
// ("<>" is "<", "<==" is "<="); false for any other operator.
bool compareByOperator(double a, const char* op, double b, bool* result);
