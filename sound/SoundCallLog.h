// An optional observer of the sound operations the program calls: opening a
// sound (a stream, or the voices of a WAVE sound), play, stop and the volumes
// (a sound's own and a category's). Nothing is recorded while no observer is
// set. Calls are reported on the calling thread, before the operation runs.
#pragma once

#include <string>

namespace soundlog {

enum class Operation { Open, Play, Stop, Volume, CategoryVolume };

struct Call {
    Operation operation;
    const void* sound;     // the sound object, or the device for a category volume
    std::string path;      // the file opened (Open)
    int volume = 0;        // Play and Volume; the category for CategoryVolume
    int pan = 0;           // Play
    float factor = 0.0f;   // CategoryVolume
};

using Observer = void (*)(const Call& call);
void setObserver(Observer observer);
void record(const Call& call);
bool observing();

}  // namespace soundlog
