/*
 * Builds and tears down by hand the members of a GameSession; opening overwrites the pointers
 * without looking at them, so a session must be fresh or closed before it is opened.
 */
#include "tools/driver/ScriptSession.h"

#include "frame/InputManager.h"
#include "game/SystemMotions.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "script/GameSession.h"
#include "script/ScriptContext.h"
#include "script/VariableStore.h"

#include <cstdio>
#include <cstring>

namespace gamedriver {

void openScriptSession(GameSession& s, HWND window, IDirect3DDevice8* device)
{
    s.variables = new VariableStore;
    s.motionTracks = new MotionTrackList;
    defineSystemMotions(*s.motionTracks);
    s.input = new InputManager(window);
    // Both sets get a pointer to the session's own mouse member, so the session should stay in
    // place until it is closed.
    s.gameLayers = new LayerSet(device, 800, 600, &s.mouse, 0);
    s.interfaceLayers = new LayerSet(device, 800, 600, &s.mouse, 0);
    for (int i = 0; i < kScriptSessionBarLayers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "bar%d", i);
        s.interfaceLayers->createImageLayer(name, 32, 32);
    }
    std::memset(&s.gameState, 0, sizeof s.gameState);
    std::memset(&s.systemData, 0, sizeof s.systemData);
    // The defaults go in last, since the zeroing above would wipe them.
    s.systemData.setSettingDefaults();
}

void closeScriptSession(GameSession& s)
{
    for (ScriptContext* context : s.scriptStack) delete context;
    s.scriptStack.clear();
    delete s.gameLayers;
    delete s.interfaceLayers;
    delete s.input;
    delete s.motionTracks;
    delete s.variables;
    // With the pointers null and the stack empty, a second close deletes nothing.
    s.gameLayers = nullptr;
    s.interfaceLayers = nullptr;
    s.input = nullptr;
    s.motionTracks = nullptr;
    s.variables = nullptr;
}

}  // namespace gamedriver
