// The game program's one application object: the window and its accelerators,
// the fonts, the sound start with the two system sounds, the screen controller,
// the drawing of each screen's layer sets, the window messages and the display
// switch, and on exit the settings file and the release of everything. The
// state shared with the script engine and the screens lives in GameSession.
#pragma once

#include "frame/Direct3DApplication.h"
#include "game/GameScreen.h"
#include "script/GameSession.h"

#include <cstdint>

class ImageLayer;

// Told what each frame draws (used by the test harness; null in the program).
class DrawObserver {
public:
    virtual ~DrawObserver() = default;
    // At the start of each drawn frame, with the screen it shows.
    virtual void frameBegun(int screenMode, int screenStep) = 0;
    // A layer set about to be drawn, by its member name.
    virtual void setDrawn(const char* setName, const LayerSet& set) = 0;
    // One placeholder stamp of a room about to be drawn.
    virtual void stampDrawn(const char* setName, const ImageLayer& layer) = 0;
};

class GameApplication : public Direct3DApplication, public GameSession {
public:
    // Modes the controller knows (0 to SCREEN_BACKLOG).
    static constexpr int kScreenModes = SCREEN_BACKLOG + 1;
    // Accelerator command ids.
    static constexpr WORD kCommandQuit = 0;
    static constexpr WORD kCommandDisplayMode = 1;
    static constexpr WORD kCommandShortcut = 3;
    static constexpr WORD kCommandKanji = 6;
    // The room layer drawn over the thumbnails not yet unlocked.
    static constexpr int kPlaceholderLayer = 6;
    static constexpr int kThumbnails = 20;
    // The twenty thumbnail places of the CG and scene rooms (column i mod 5, row i div 5).
    static int thumbnailLeft(int thumbnail) { return 18 + 155 * (thumbnail % 5); }
    static int thumbnailTop(int thumbnail) { return 70 + 119 * (thumbnail / 5); }
    static constexpr int kThumbnailWidth = 145;
    static constexpr int kThumbnailHeight = 109;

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
    // step, and only when the file does not already hold exactly these bytes;
    // a failed write leaves the old file and is not reported. 0.
    int saveSystemData();
    // The block from "config/conf.dat" (read only: a shorter file leaves the
    // rest zero, a longer one is cut), out-of-range settings repaired; a
    // missing file is created with the defaults.
    void loadSystemData();
    // radioLetters from the block: 'c' at each radio group's button, 'n'
    // elsewhere, the font letter at 58 and the window opacity at 59.
    void buildRadioLetters();
    // The four category volumes of the sound device from the block.
    void applySoundLevels();

    // The font enumeration's callback: appends each face but the '@' faces to
    // the application given as data; always 1.
    static int enumFontFamilyProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
    // The enumeration of the Shift-JIS faces into fontFaces, then ensureOneFace.
    void collectFontFaces();
    // An empty face list gets the Gothic face as its one entry, so that the
    // face indexes stay valid (the fonts then come from the substitution table).
    void ensureOneFace();
    // gothicFaceIndex and minchoFaceIndex from fontFaces (a later equal face wins).
    void findFaceIndexes();
    // The save-label, save-comment and sample fonts on the Gothic face.
    void createFonts();

    // The screen run in a mode (not owned; null runs nothing).
    void setScreen(int mode, GameScreen* screen);
    GameScreen* screen(int mode) const;
    // The boot's work before it hands over to the logo (not owned).
    void setBootSequence(GameScreen* boot);
    // The shortcut overlay, run in place of the screens from the title on (not owned).
    void setShortcutOverlay(GameScreen* overlay);

    DrawObserver* drawObserver = nullptr;
    // Non-zero once the game cannot go on (a boot object could not be made):
    // the frame returns it and the main loop ends the program with its error.
    int fatalError = 0;

private:
    void installScreens();
    void startSound();
    void measureFrame();
    void toggleDisplayMode();
    // The quit question of a close request; true on Yes.
    bool askToQuit();
    void runScreen(GameScreen* current);
    void endFrame();
    void drawSet(const char* name, LayerSet* set);
    void drawStamps(const char* name, LayerSet* room, int page,
                    const std::int32_t (&flags)[SystemDataBlock::kFlagRows][SystemDataBlock::kFlagColumns]);
    void attachTrack(ImageLayer& layer, const char* trackName);
    void deleteEverything();

    GameScreen* screens[kScreenModes] = {};
    GameScreen* bootSequence = nullptr;
    GameScreen* shortcutOverlay = nullptr;
};

// The one application object.
extern GameApplication application;
