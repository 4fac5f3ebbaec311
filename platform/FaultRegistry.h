// Test control: make a named stand-in call fail.
//
// Every stand-in call whose failure the program handles asks hit() with its
// point name (usually the Windows function name, e.g. "ReadFile"). A test arms
// a point to fail its n-th call from now, or every call, optionally with a
// code the stand-in interprets (an HRESULT to return, a short byte count...).
#pragma once

#include <string>

namespace platform::faults {

constexpr long kDefaultCode = -1;

// Fail the nth call (1 = the next one) of the point, counted from now.
void failNth(const std::string& point, int nth, long code = kDefaultCode);
// Fail every call of the point until cleared.
void failAlways(const std::string& point, long code = kDefaultCode);
// Forget one point's arming.
void clear(const std::string& point);
// Forget every arming and every call count.
void clearAll();
// Calls of the point since the last clearAll (counted only while any point is armed
// or counting is on).
int calls(const std::string& point);
// Count calls of every point even when nothing is armed.
void setCounting(bool on);

// Asked by the stand-ins: true when this call is to fail; code receives the armed code.
bool hit(const char* point, long* code = nullptr);

}  // namespace platform::faults
