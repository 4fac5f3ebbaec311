// The attention notice shown after the logo, before the title.
#include "game/GameApplication.h"
#include "game/PictureSequenceScreen.h"
#include "game/SystemMotions.h"

namespace {

const PictureSequenceScreen::Design kAttention = {
    &GameApplication::attentionLayers,
    &GameApplication::attentionSequenceIndex,
    "data/if/IF_attention_bg.png",
    {SYSMOTION_FADEIN_250MS, SYSMOTION_TIME_WAIT_3000MS, SYSMOTION_FADEOUT_500MS, PictureSequenceScreen::kEndMarker},
    SCREEN_TITLE,
};

}  // namespace

GameScreen& attentionScreen()
{
    static PictureSequenceScreen screen(kAttention);
    return screen;
}
