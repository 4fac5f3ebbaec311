// The fifteen motions every screen uses to show, hide and fade layers and to
// play sounds, defined at boot before any script adds its own, so that their
// ids in the motion-track list are 0 to 14 for the life of the process.
#pragma once

#include "script/SystemMotion.h"

class MotionTrackList;

// Appends the system motions, in id order with their keys in order, to the list.
void defineSystemMotions(MotionTrackList& list);
