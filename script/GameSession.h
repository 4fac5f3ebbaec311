// The state of one running game that the script engine and the screens share:
// the pointer, the script stack and variables, the three persisted blocks, the
// backlog, the sound objects, the fonts, the screen controller's mode and step
// and every screen's fields. The game's application object derives from it;
// current() answers the one live session. Every member starts at zero.
#pragma once

#include "frame/DataFile.h"
#include "platform/FontServices.h"
#include "script/BacklogStore.h"
#include "script/GameStateBlock.h"
#include "script/HighlightButtonState.h"
#include "script/MouseState.h"
#include "script/SaveListPage.h"
#include "script/ScreenMode.h"
#include "script/SkipAutoState.h"
#include "script/SoundChannel.h"
#include "script/SystemDataBlock.h"
#include "sound/MultiVoiceSound.h"
#include "sound/SoundDevice.h"
#include "sound/StreamSound.h"

#include <string>
#include <vector>

class CyclicCounter;
class InputManager;
class LayerSet;
class MotionTrackList;
class ScriptContext;
class VariableStore;

class GameSession {
public:
    static constexpr int kRadioLetters = 64;
    static constexpr int kTitleHoverCounts = 16;

    GameSession() = default;
    virtual ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The live session (the game's application object, or one a test made);
    // null when none is registered.
    static GameSession* current();
    static void setCurrent(GameSession* session);

    std::vector<std::string> fontFaces;   // Shift-JIS faces of the enumeration, '@' faces left out
    MouseState mouse{};
    std::vector<ScriptContext*> scriptStack;
    VariableStore* variables = nullptr;
    GameStateBlock gameState{};
    SystemDataBlock systemData{};
    SaveListPage saveListPage{};
    CyclicCounter* backlogCounter = nullptr;
    CyclicCounter* backlogViewCounter = nullptr;
    SoundDevice soundDevice;
    StreamSound soundChannels[CHANNEL_COUNT];
    MultiVoiceSound systemSounds[SYSTEM_SOUND_COUNT];
    DataFile streamFiles[STREAM_FILE_COUNT];
    int dataRootMode = 0;
    std::string programDirectory;
    HFONT saveLabelFont = nullptr;
    HFONT saveCommentFont = nullptr;
    HFONT sampleFont = nullptr;
    HFONT messageFont = nullptr;
    int gothicFaceIndex = 0;
    int minchoFaceIndex = 0;
    int screenMode = 0;   // ScreenMode
    int screenStep = 0;   // ScreenStep
    InputManager* input = nullptr;
    MotionTrackList* motionTracks = nullptr;
    LayerSet* saveListLayers = nullptr;
    LayerSet* sampleTextLayers = nullptr;
    int exitRequest = 0;  // ExitRequest

    // Logo and attention.
    LayerSet* logoLayers = nullptr;
    int logoSequenceIndex = 0;
    LayerSet* attentionLayers = nullptr;
    int attentionSequenceIndex = 0;

    // Title.
    LayerSet* titleLayers = nullptr;
    int titleBuilt = 0;
    int titleSelection = 0;
    int titleHoverCounts[kTitleHoverCounts] = {};
    int titleNextMode = 0;
    int haremStart = 0;

    // Game screen, shared with the interpreter and the runner.
    LayerSet* gameLayers = nullptr;
    LayerSet* interfaceLayers = nullptr;
    int interfaceMode = 0;
    int messageHidden = 0;
    int skipState = 0;  // SkipAutoState
    int autoState = 0;  // SkipAutoState
    int skipIndicatorOn = 0;
    int autoIndicatorOn = 0;
    HighlightButtonState barButtons{};
    int autoWaitCounter = 0;
    int autoVoiceCounter = 0;
    int clickIconFrame = 0;   // -1 hidden, else 0 to 7
    int clickIconTicks = 0;
    int choiceCursor = 0;     // -1 when the mouse decides
    int choiceLast = 0;       // choice lines - 1
    int messageLayer = 0;     // layer id of the last MsgDraw
    int messageMotion = 0;    // track id of the last MsgDraw
    int textBoxLayer = 0;     // game layer holding the text box
    int appliedOpacity = 0;   // opacity of the text box shown
    int sceneReplay = 0;      // 0 normal play, 1 replay, 2 back to the scene room asked
    int afterGameMode = 0;    // ScreenMode after the game screen

    // Backlog.
    BacklogStore backlog{};
    LayerSet* backlogLayers = nullptr;
    LayerSet* backlogTextLayers = nullptr;
    int backlogBottom = 0;
    int backlogNewest = 0;
    int backlogOldest = 0;
    int backlogRowVoice[3] = {};
    int backlogVoicePlaying = 0;
    HighlightButtonState backlogButtons{};
    HighlightButtonState backlogRowButtons{};

    // Load and save screens.
    LayerSet* saveLoadLayers = nullptr;
    int saveLoadBuilt = 0;
    int saveReturnMode = 0;  // ScreenMode
    int savePage = 0;
    int saveSlotCursor = 0;
    HighlightButtonState saveButtons{};
    HighlightButtonState saveSlots{};
    int saveInputDelay = 0;

    // CG room.
    LayerSet* cgRoomLayers = nullptr;
    int cgRoomPageTurn = 0;
    int cgRoomPage = 0;
    int cgRoomViewState = 0;
    int cgRoomVariant = 0;
    HighlightButtonState cgRoomButtons{};
    int cgRoomInputDelay = 0;

    // Scene room.
    LayerSet* sceneLayers = nullptr;
    int scenePage = 0;
    int scenePageTurn = 0;
    int sceneInputDelay = 0;
    HighlightButtonState sceneButtons{};

    // Music room.
    LayerSet* musicRoomLayers = nullptr;
    int musicRoomBuilt = 0;
    int musicRoomSelection = 0;
    int musicRoomHover = 0;
    int musicRoomShownHover = 0;
    int musicRoomPressed = 0;
    int musicRoomShownPressed = 0;
    int musicRoomPlaying = 0;

    // Configuration.
    LayerSet* configLayers = nullptr;
    int configReturnMode = 0;  // ScreenMode
    HighlightButtonState configButtons{};
    int radioLetters[kRadioLetters] = {};  // 'n' or 'c' per button, 58 font letter, 59 opacity
    int configSkipFirstDraw = 0;

    // Shortcut overlay.
    LayerSet* shortcutLayers = nullptr;
    int shortcutBuilt = 0;
    int shortcutHover = 0;
    int shortcutShownHover = 0;
    int shortcutPressed = 0;
    int shortcutShownPressed = 0;
    int shortcutState = 0;  // ShortcutState
    int shortcutOn = 0;
};
