/*
 * Creates the game's tracks and finds them by name or by id.
 */
#include "graphics/MotionTrackList.h"

MotionTrackList::~MotionTrackList()
{
    for (auto& t : tracks) {
        if (t) t->freeKeys();
    }
    tracks.clear();
}

MotionTrack* MotionTrackList::createTrack(std::string_view name)
{
    auto created = std::make_unique<MotionTrack>(name);
    // The id equals the index only because nextId and the vector grow together here; removing or
    // reordering entries would break track().
    created->id = nextId;
    ++nextId;
    tracks.push_back(std::move(created));
    return tracks.back().get();
}

int MotionTrackList::findTrack(std::string_view name) const
{
    for (const auto& t : tracks) {
        if (t->name == name) return t->id;
    }
    return -1;
}

MotionTrack* MotionTrackList::track(int id) const
{
    if (id < 0 || id >= count()) return nullptr;
    return tracks[static_cast<std::size_t>(id)].get();
}
