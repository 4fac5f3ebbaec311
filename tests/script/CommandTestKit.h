// Fixture of the layer, motion and message command tests: the script harness
// with a backlog counter, small pictures, and readers of the saved-layer tables.
#pragma once

#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "script/CyclicCounter.h"
#include "script/ScriptContext.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/ScriptHarness.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace commandtest {

// Gives command tests a script harness whose session also owns a backlog counter, and takes it
// down in reverse: fonts and counter go first, the harness last. Tests write pictures into the
// scratch directory, look up live layers and motion tracks by name, and read saved layer names,
// motions and images through the current session. A session must therefore be registered while the
// saved-table readers run.
class CommandFixture : public testsupport::ScriptHarness {
protected:
    void SetUp() override
    {
        ScriptHarness::SetUp();
        session().backlogCounter = new CyclicCounter(100, 0, 0, 3);
    }

    void TearDown() override
    {
        // The fonts the message motions made, each once.
        std::set<HFONT> fonts;
        // motions() is reached only when the session has a track list; tests that made none skip
        // the loop.
        if (session().motionTracks != nullptr)
            for (const auto& track : motions().tracks)
                if (track->font != nullptr) fonts.insert(track->font);
        // The message font may be the same handle as a track's font, so it goes through the same
        // set and DeleteObject sees it once.
        if (session().messageFont != nullptr) fonts.insert(session().messageFont);
        for (HFONT font : fonts) DeleteObject(font);
        session().messageFont = nullptr;
        deleteCyclicCounter(session().backlogCounter);
        session().backlogCounter = nullptr;
        ScriptHarness::TearDown();
    }

    void writePicture(const std::string& path, int width = 8, int height = 8)
    {
        scratch().write(path, testsupport::writePng(testsupport::patternPicture(width, height, false)));
    }

    ImageLayer* layerNamed(const char* name) { return gameLayers().layer(gameLayers().findLayer(name)); }
    MotionTrack* trackNamed(const char* name) { return motions().track(motions().findTrack(name)); }

    std::string savedName(int k) const { return field(session_().gameState.layerNames[k]); }
    std::string savedMotion(int k) const { return field(session_().gameState.layerMotions[k]); }
    std::string savedImage(int k) const { return field(session_().gameState.layerImages[k]); }

private:
    // Taking the array by reference keeps its size, so strnlen stops at the field's end even when
    // a name fills it without a terminator.
    static std::string field(const char (&text)[GameStateBlock::kNameLength])
    {
        return std::string(text, strnlen(text, sizeof text));
    }
    const GameSession& session_() const { return *GameSession::current(); }
};

}  // namespace commandtest
