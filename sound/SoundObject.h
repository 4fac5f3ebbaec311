// Base of every sound: one that owns a DirectSound buffer registers with the
// SoundDevice. Volumes are hundredths of a decibel, -9600 (silent) to 0 (full),
// given unmapped; pan is -10000 (left) to 10000 (right). Results: 1 success, 0 failure.
#pragma once

class SoundObject {
public:
    SoundObject() = default;
    SoundObject(const SoundObject&) = delete;
    SoundObject& operator=(const SoundObject&) = delete;
    virtual ~SoundObject() = default;

    virtual void release() {}
    virtual int play(int /*volume*/, int /*pan*/) { return 1; }
    virtual int stop() { return 1; }
    virtual int setVolume(int /*volume*/) { return 1; }
    virtual int setPan(int /*pan*/) { return 1; }
};
