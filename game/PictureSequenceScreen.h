// The logo and the attention notice: one full-screen picture that follows a
// short sequence of system motions (fade in, hold, fade out) and then hands
// over to the next screen; a click or an Enter release skips the rest.
#pragma once

#include "game/GameScreen.h"

class LayerSet;

class PictureSequenceScreen : public GameScreen {
public:
    static constexpr int kSequenceLength = 4;
    // An entry of this or more (or below 0) ends a sequence.
    static constexpr int kEndMarker = 17;

    struct Design {
        LayerSet* GameApplication::* layers;
        int GameApplication::* sequenceIndex;
        const char* image;
        int sequence[kSequenceLength];  // system motion ids, then the end marker
        int nextScreen;
    };

    explicit PictureSequenceScreen(const Design& design) : design_(design) {}

    void build(GameApplication& game) override;
    void run(GameApplication& game) override;
    void leave(GameApplication& game) override;
    void updateSets(GameApplication& game) override;

private:
    const Design& design_;
};

// The two screens, by their data.
GameScreen& logoScreen();
GameScreen& attentionScreen();
