// The maker's logo, the first picture after boot.
#include "game/GameApplication.h"
#include "game/PictureSequenceScreen.h"
#include "game/SystemMotions.h"

namespace {

// The end marker fills the fourth entry, so three motions play before the screen hands over to
// SCREEN_ATTENTION.
const PictureSequenceScreen::Design kLogo = {
    &GameApplication::logoLayers,
    &GameApplication::logoSequenceIndex,
    "data/if/IF_logo_bg.png",
    {SYSMOTION_FADEIN_250MS, SYSMOTION_TIME_WAIT_3000MS, SYSMOTION_FADEOUT_250MS, PictureSequenceScreen::kEndMarker},
    SCREEN_ATTENTION,
};

}  // namespace

GameScreen& logoScreen()
{
    // Built on the first call and shared by later ones.
    static PictureSequenceScreen screen(kLogo);
    return screen;
}
