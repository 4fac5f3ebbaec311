// One display device as the DxDiag provider describes it (texts in Shift-JIS).
#pragma once

struct DisplayDeviceInfo {
    char chipType[128] = {};
    char displayMemory[128] = {};
    // The DDI version text, or the DDI version number alone when there is no text.
    char ddiVersion[128] = {};
    char deviceIdentifier[256] = {};
    char driverVersion[128] = {};
    // 3-D acceleration enabled and present.
    int accelerated = 0;
    // AGP enabled, present and its presence known.
    int agp = 0;
};
