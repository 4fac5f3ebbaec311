// A playthrough: the game on a program directory, driven by an input file,
// writing a trace of every frame and, on request, frames as PNG files.
//
// Input file: one command a line; blank lines and lines starting with '#' are
// skipped.
//   wait N            run N frames
//   move X Y          the pointer to a client point
//   click X Y         left button down and up at a client point
//   rclick X Y        right button down and up at a client point
//   wheel DELTA [X Y] a wheel turn (120 a notch; negative towards the user)
//   key NAME          a key press through the window (RETURN, ESCAPE, SPACE,
//                     UP, DOWN, LEFT, RIGHT, F1 to F12, A to Z, 0 to 9, or a
//                     virtual-key number)
//   press NAME        a key of the input slots held down (the same names;
//                     CONTROL is the left Ctrl)
//   release NAME      that key let go
//   ctrl down|up      the left Ctrl held or let go
//   answer BUTTON     the answer of the next message box (ok, cancel, yes,
//                     no, or a number)
//   close             a close request (as the window's close box)
//   shot NAME         the current frame to NAME.png in the shot directory
//   end               stop reading the file
// After the file the game is asked to quit; a program that ended on its own
// ends the playthrough early.
#pragma once

#include <iosfwd>
#include <string>

namespace playthrough {

struct Options {
    std::string programDirectory;  // the game's directory (data/, save/, config/)
    std::string inputPath;         // the input file
    std::string shotDirectory;     // where "shot" writes
};

// Plays the input file and writes the trace to `trace`. Returns 0 when every
// command ran, 1 on an unreadable input or a bad line (reported on `errors`).
int play(const Options& options, std::ostream& trace, std::ostream& errors);

}  // namespace playthrough
