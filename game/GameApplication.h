// The game program's one application object: the window and its accelerators,
// the fonts, the sound start with the two system sounds, the screen controller,
// the drawing of each screen's layer sets, the window messages and the display
// switch, and on exit the settings file and the release of everything. The
// state shared with the script engine and the screens lives in GameSession.
#pragma once

#include "frame/Direct3DApplication.h"
#include "game/GameScreen.h"
#include "script/GameSession.h"

class GameApplication : public Direct3DApplication, public GameSession {
public:
    // Modes the controller knows (0 to SCREEN_BACKLOG).
    static constexpr int kScreenModes = SCREEN_BACKLOG + 1;
    // Accelerator command ids.
    static constexpr WORD kCommandQuit = 0;
    static constexpr WORD kCommandDisplayMode = 1;
    static constexpr WORD kCommandShortcut = 3;
    static constexpr WORD kCommandKanji = 6;

    GameApplication();
    ~GameApplication() override;

    int configureWindow() override;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int onCreate() override;
    int onStart() override;
    int updateFrame() override;
    int renderFrame() override;
    int onExit() override;

    // Windowed (0) or full screen (1); 0.
    int setFullscreen(int fullscreen);
    // The whole settings block to "config/conf.dat", replacing the file in one
    // step; a failed write leaves the old file.
    int saveSystemData();

    // The screen run in a mode (not owned; null runs nothing).
    void setScreen(int mode, GameScreen* screen);
    GameScreen* screen(int mode) const;
    // The boot's work before it hands over to the logo.
    void setBootSequence(GameScreen* boot);
    void setShortcutOverlay(GameScreen* overlay);

    // The font enumeration's callback: appends each face but the '@' faces.
    static int enumFontFamilyProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);

private:
    void toggleDisplayMode();
    void askQuitAndClose();
    void closeWindowConfirmed();
    void drawSet(LayerSet* set);
    void drawThumbnailStamps(LayerSet* room, int page, const std::int32_t (*flags)[SystemDataBlock::kFlagColumns]);
    void runScreen(GameScreen* current);

    GameScreen* screens[kScreenModes] = {};
    GameScreen* bootSequence = nullptr;
    GameScreen* shortcutOverlay = nullptr;
};

// The one application object.
extern GameApplication application;
