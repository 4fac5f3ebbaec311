// Every motion track of the game, numbered in creation order: a track's id is
// its index in the list. Names need not be unique; lookups find the first.
#pragma once

#include "graphics/MotionTrack.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class MotionTrackList {
public:
    MotionTrackList() = default;
    ~MotionTrackList();
    MotionTrackList(const MotionTrackList&) = delete;
    MotionTrackList& operator=(const MotionTrackList&) = delete;

    // Appends a new empty track with the next id; an existing name is not checked.
    MotionTrack* createTrack(std::string_view name);
    // Id of the first track whose name equals the given one exactly, or -1.
    int findTrack(std::string_view name) const;
    // The track with this id, or null when the id is outside the list.
    MotionTrack* track(int id) const;
    int count() const { return static_cast<int>(tracks.size()); }

    std::int32_t nextId = 0;
    std::vector<std::unique_ptr<MotionTrack>> tracks;  // owned, index = id
};
