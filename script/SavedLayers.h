// The saved-layer tables of the game state: for the layer of id k (0 to 31)
// its name, the motion applied to it last and the picture loaded into it
// last. The layer commands keep them as they run; a loaded game rebuilds the
// picture from them.
#pragma once

struct GameStateBlock;
class LayerSet;
class MotionTrackList;

// The name of the system motion that hides a layer at once, as the tables record it.
constexpr const char* kHideMotionName = "sysHide_0ms";

// The game state of the live session, or null.
GameStateBlock* liveGameState();

// Entry id of a table := text, cut at a whole character to 63 bytes; ids
// outside 0 to 31 (and a null state) record nothing.
void recordLayerName(GameStateBlock* state, int id, const char* name);
void recordLayerMotion(GameStateBlock* state, int id, const char* motion);
void recordLayerImage(GameStateBlock* state, int id, const char* image);

// Puts every saved layer back: for each entry up to the first empty name, the
// layer of that name (passed over when it no longer exists) loads its saved
// picture and, when its saved motion still exists, follows it from the first
// step; a choice button follows the hiding motion instead. Every entry is read
// bounded to its 64 bytes.
void restoreSavedLayers(const GameStateBlock& state, LayerSet& layers, MotionTrackList& motions);
