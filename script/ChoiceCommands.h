// "SelectWait" opens a menu of up to five buttons, one per choice line of its
// block (layer, label, two numbers, text); the choice step, run by the
// per-frame runner while the menu is open, highlights, swaps the button
// pictures, plays the button sounds and, once a button is taken, leaves the
// jump to its label to the interpreter.
#pragma once

class ScriptContext;
struct ScriptCallError;

// Button pictures end in a suffix of this many bytes ("_n_1.png").
constexpr int kButtonSuffixBytes = 8;
// Radio letter of the choice setting; 'c' stops skip and auto at a choice.
constexpr int kChoiceStopLetter = 54;

int runSelectWait(ScriptContext& context, char* arguments, ScriptCallError& error);

// One frame of an open menu.
void runChoiceStep(ScriptContext& context);
