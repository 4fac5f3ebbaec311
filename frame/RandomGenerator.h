// The program's one source of random numbers: a linear congruential generator
// whose state starts at 1 and is never reseeded, so every run draws the same
// sequence. Values lie in 0..32767.
#pragma once

#include <cstdint>

class RandomGenerator {
public:
    static constexpr int kMaximum = 0x7FFF;

    // Advances the state and returns the next value (0..32767).
    int next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }

    std::uint32_t state = 1;
};

// The generator shared by the whole program (window's thread only).
RandomGenerator& sharedRandomGenerator();

// The next value of the shared generator (0..32767).
int randomNumber();
