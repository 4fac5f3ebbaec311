// The parts of the game session the script commands work on, made over a
// window and a device without the game application: the variables, the
// system motions, input, the game and interface layer sets (the interface
// set with the button-bar layers "bar0" to "bar9") and the settings at their
// defaults. Shared by the script tests' harness and the script benchmark.
#pragma once

#include "platform/Direct3D8.h"
#include "platform/WindowServices.h"

class GameSession;

namespace gamedriver {

constexpr int kScriptSessionBarLayers = 10;

// Makes the parts in the session (the blocks are zeroed first).
void openScriptSession(GameSession& session, HWND window, IDirect3DDevice8* device);
// Deletes the contexts on the script stack and what openScriptSession made.
void closeScriptSession(GameSession& session);

}  // namespace gamedriver
