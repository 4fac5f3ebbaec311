// The checker's facts until its own gathering is in place: the record the
// game gathers too, and a DirectX check that passes.
#pragma once

#include "frame/SystemInfo.h"

class PendingSystemInfo : public SystemInfo {
public:
    PendingSystemInfo() { gather(); }
    int checkDirectX(int /*major*/, int /*minor*/, char /*letter*/) { return 0; }
};
