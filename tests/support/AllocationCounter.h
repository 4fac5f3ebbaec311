// Counts the calls of the global allocation functions while counting is on.
// A test program that uses it gets this file's operator new (both the throwing
// and the non-throwing form; the array forms go through them) and operator
// delete in place of the library's.
#pragma once

namespace testsupport {

// Starts counting from zero.
void startCountingAllocations();
// Stops counting; the allocations since the start.
long stopCountingAllocations();

}  // namespace testsupport
