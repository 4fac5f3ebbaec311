/*
 * Drives the game as a state machine that moves once per frame. updateFrame runs the shortcut
 * overlay, the boot or the current screen's step, and renderFrame draws the layer sets that belong
 * to the same screenMode. Window messages arrive in between and leave mouse events, commands and
 * flags in shared members; endFrame clears the mouse events once an update has had them. Setup
 * depends on order: the font faces are listed before onCreate makes fonts from them, and the frame
 * is measured while the window is still windowed. At exit the settings are saved before anything
 * is freed.
 */
#include "game/GameApplication.h"

#include "frame/InputManager.h"
#include "game/SystemDataFile.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "platform/DirectSound.h"
#include "platform/FileServices.h"
#include "platform/FontServices.h"
#include "platform/InputMethod.h"
#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"
#include "platform/SystemQueries.h"
#include "script/CyclicCounter.h"
#include "script/ScriptContext.h"
#include "script/VariableStore.h"

#include <cstdio>
#include <cstring>


// Built during static initialisation, before any window or device exists, so the constructor may
// only do work that needs neither.
GameApplication application;

namespace {

// A button going down or up: its event of this frame and its last state.
void storeButton(std::uint8_t& event, std::uint8_t& down, std::uint8_t& up, bool pressed)
{
    // The last message of a frame wins: a press and a release between two updates leave event 1,
    // down 0 and up 1, so the press itself is no longer visible.
    event = 1;
    down = pressed ? 1 : 0;
    up = pressed ? 0 : 1;
}

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
constexpr int kSystemSoundVoices = 10;
constexpr int kFullscreenLetter = 47;
constexpr int kWindowLetter = 48;

const char* gothicFace() { return platform::sjisText("ＭＳ ゴシック"); }
const char* minchoFace() { return platform::sjisText("ＭＳ 明朝"); }

template <typename T>
void deleteAndClear(T*& object)
{
    // Clearing the pointer makes a second call harmless and lets null checks such as the one in
    // drawSet skip the object.
    if (object != nullptr) {
        delete object;
        object = nullptr;
    }
}

}  // namespace

GameApplication::GameApplication()
{
    GameSession::setCurrent(this);
    installScreens();
}

GameApplication::~GameApplication() = default;

// ---- screens ---------------------------------------------------------------

void GameApplication::setScreen(int mode, GameScreen* screen)
{
    // A mode outside the table is dropped here and reads as null in screen(), so callers need only
    // one null test.
    if (mode >= 0 && mode < kScreenModes) screens[mode] = screen;
}

GameScreen* GameApplication::screen(int mode) const
{
    return mode >= 0 && mode < kScreenModes ? screens[mode] : nullptr;
}

void GameApplication::setBootSequence(GameScreen* boot) { bootSequence = boot; }

void GameApplication::setShortcutOverlay(GameScreen* overlay) { shortcutOverlay = overlay; }

// ---- window ----------------------------------------------------------------

int GameApplication::configureWindow()
{
    setWindowNames("classname", platform::sjisText("Velmora【体験版】 - Version1.00"), "winprop");
    setFullscreenFlag(0);
    setFullscreenStyle(WS_POPUP | WS_VISIBLE);
    setWindowedStyle(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    setShowFps(0);
    setClientSize(-1, -1, kClientWidth, kClientHeight);
    setPauseWhenInactive(1);
    setCloseConfirmMode(CLOSE_ASK);
    setHasMenu(0);

    // Works without a window, since it enumerates on the screen's device context; onCreate later
    // turns the list into face indexes.
    collectFontFaces();

    // Each key comes back as WM_COMMAND with its command in the low word of wParam, where
    // handleMessage picks it up. FALT makes Return count only together with Alt. The array may be
    // local because Windows copies it into the table.
    const ACCEL table[] = {
        {FVIRTKEY, static_cast<WORD>(VK_ESCAPE), kCommandQuit},
        {static_cast<BYTE>(FVIRTKEY | FALT), static_cast<WORD>(VK_RETURN), kCommandDisplayMode},
        {FVIRTKEY, static_cast<WORD>('H'), kCommandShortcut},
        {FVIRTKEY, static_cast<WORD>(VK_KANJI), kCommandKanji},
    };
    setAccelerators(CreateAcceleratorTableA(table, static_cast<int>(sizeof table / sizeof table[0])));
    return 0;
}

int GameApplication::enumFontFamilyProc(const LOGFONTA* font, const TEXTMETRICA* /*metrics*/, DWORD /*fontType*/,
                                        LPARAM data)
{
    auto* game = reinterpret_cast<GameApplication*>(data);
    // Names that begin with @ are the vertical-writing twins of ordinary faces and are left out.
    // The length is capped at LF_FACESIZE, so a name that fills its field is not read past the
    // end.
    if (font != nullptr && game != nullptr && font->lfFaceName[0] != '@') {
        game->fontFaces.emplace_back(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
    }
    // A non-zero result asks for the next font; 0 would end the enumeration.
    return 1;
}

void GameApplication::collectFontFaces()
{
    LOGFONTA wanted{};
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    HDC screenContext = GetDC(nullptr);
    EnumFontFamiliesExA(screenContext, &wanted, &GameApplication::enumFontFamilyProc,
                        reinterpret_cast<LPARAM>(this), 0);
    ReleaseDC(nullptr, screenContext);
    ensureOneFace();
}

void GameApplication::ensureOneFace()
{
    // Guarantees that index 0 exists, which createFonts relies on as its fallback.
    if (fontFaces.empty()) fontFaces.emplace_back(gothicFace());
}

void GameApplication::findFaceIndexes()
{
    for (size_t i = 0; i < fontFaces.size(); ++i) {
        // This compares the text, not the addresses. A face that is not installed leaves its index
        // as it was, and createFonts checks the range before using the Gothic one.
        if (fontFaces[i] == gothicFace()) gothicFaceIndex = static_cast<int>(i);
        if (fontFaces[i] == minchoFace()) minchoFaceIndex = static_cast<int>(i);
    }
}

void GameApplication::createFonts()
{
    ensureOneFace();
    // With five faces, indexes 0 to 4 are kept, while -1 or 5 becomes 0. The check has to come
    // first because the subscript below has none of its own.
    if (gothicFaceIndex < 0 || gothicFaceIndex >= static_cast<int>(fontFaces.size())) gothicFaceIndex = 0;
    const char* face = fontFaces[static_cast<size_t>(gothicFaceIndex)].c_str();
    // A positive height asks for the height of the whole character cell, not just of the letters.
    auto make = [face](int height) {
        return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
    };
    saveLabelFont = make(18);
    saveCommentFont = make(21);
    sampleFont = make(29);
}

int GameApplication::onCreate()
{
    // The indexes must be known before the fonts are made, and the window is shown last, when both
    // are ready.
    findFaceIndexes();
    createFonts();
    restoreResources();
    showWindow(SW_SHOW, true);
    return 0;
}

// ---- start -----------------------------------------------------------------

int GameApplication::onStart()
{
    screenMode = SCREEN_START;
    startSound();
    measureFrame();
    return 0;
}

void GameApplication::startSound()
{
    // A failure here or below only ends the sound setup: onStart goes on regardless, and the
    // system sounds are then not created.
    if (FAILED(DirectSoundCreate8(nullptr, &soundDevice.directSound, nullptr))) return;
    if (FAILED(soundDevice.directSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) return;
    soundDevice.caps = DSCAPS{};
    // GetCaps needs the size filled in beforehand, or it refuses the structure.
    soundDevice.caps.dwSize = sizeof(DSCAPS);
    if (FAILED(soundDevice.directSound->GetCaps(&soundDevice.caps))) return;

    soundDevice.masterVolume = 1.0f;
    soundDevice.setCategoryVolume(SOUND_CATEGORY_EFFECT, 0.9f);
    soundDevice.setCategoryVolume(SOUND_CATEGORY_MUSIC, 0.9f);
    soundDevice.setCategoryVolume(SOUND_CATEGORY_SYSTEM, 0.9f);
    soundDevice.setCategoryVolume(SOUND_CATEGORY_VOICE, 1.0f);
    systemSounds[SYSTEM_SOUND_OVER].create(kSystemSoundVoices, &soundDevice, "data/sysse/sysover.wav");
    systemSounds[SYSTEM_SOUND_CLICK].create(kSystemSoundVoices, &soundDevice, "data/sysse/sysclick.wav");
}

void GameApplication::measureFrame()
{
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // The difference is what borders and caption add: an outer 806 x 629 around a client area of
    // 800 x 600 gives 6 x 29. setFullscreen adds it back when it returns to a window.
    frameSize.width = (outer.right - outer.left) - (client.right - client.left);
    frameSize.height = (outer.bottom - outer.top) - (client.bottom - client.top);
}

// ---- frame -----------------------------------------------------------------

int GameApplication::updateFrame()
{
    // While the overlay is open the screen beneath is not run, so it stands still. Before the
    // title the flag has no effect here, and start, boot and the early screens proceed as usual.
    if (shortcutOn != 0 && screenMode >= SCREEN_TITLE) {
        if (shortcutOverlay != nullptr) shortcutOverlay->run(*this);
    } else if (screenMode == SCREEN_START) {
        // Start and boot take an update each: the first only moves to SCREEN_BOOT, the second runs
        // the boot and selects the logo, and the third builds the logo screen. One frame is
        // therefore presented before the boot's work begins.
        screenMode = SCREEN_BOOT;
    } else if (screenMode == SCREEN_BOOT) {
        if (bootSequence != nullptr) bootSequence->run(*this);
        screenMode = SCREEN_LOGO;
        screenStep = STEP_BUILD;
        logoSequenceIndex = 0;
    } else {
        runScreen(screen(screenMode));
    }
    endFrame();
    return fatalError;
}

void GameApplication::runScreen(GameScreen* current)
{
    if (current == nullptr) return;
    // Polled once, ahead of the step, so the whole step works from one reading. The pointer is
    // null until the boot has made the input manager.
    if (input != nullptr) input->poll();
    // The step is read once per frame, so a screen that changes screenStep while running sees the
    // new step in the next frame.
    switch (screenStep) {
    case STEP_LEAVE:
        current->leave(*this);
        break;
    case STEP_RUN:
        current->run(*this);
        break;
    case STEP_BUILD:
        current->build(*this);
        break;
    default:
        break;
    }
    // Comes after the step, so sets that were just built or changed are brought up to date before
    // renderFrame draws them.
    current->updateSets(*this);
}

void GameApplication::endFrame()
{
    if (exitRequest == EXIT_ASK) {
        if (askToQuit()) {
            // askToQuit has set CLOSE_CONFIRMED by now, so the posted WM_CLOSE quits without a
            // second question.
            PostMessageA(window, WM_CLOSE, 0, 0);
        } else {
            // Without this, a No would bring the question back in the next frame.
            exitRequest = EXIT_NONE;
        }
    }
    // Done at the very end, so an event lasts for one update, whichever branch of updateFrame ran.
    mouse.clearFrameEvents();
}

bool GameApplication::askToQuit()
{
    // The message box runs its own message loop, so handleMessage can be entered again while it is
    // open. CLOSE_ASKING keeps a close request arriving then from opening a second box.
    closeConfirmMode = CLOSE_ASKING;
    if (MessageBoxA(window, quitQuestion, quitCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        closeConfirmMode = CLOSE_CONFIRMED;
        return true;
    }
    closeConfirmMode = CLOSE_ASK;
    return false;
}

// ---- drawing ---------------------------------------------------------------

int GameApplication::renderFrame()
{
    if (direct3D == nullptr || device == nullptr) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "Error(%d)", static_cast<int>(GetLastError()));
        MessageBoxA(nullptr, platform::sjisText("エラーが発生しました。"), caption, MB_OK);
        return 0;
    }
    DWORD clearFlags = D3DCLEAR_TARGET;
    // Direct3D rejects a depth clear when there is no depth buffer, so the flag is added only if
    // one was requested.
    if (presentParameters.EnableAutoDepthStencil) clearFlags |= D3DCLEAR_ZBUFFER;
    device->Clear(0, nullptr, clearFlags, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);

    // If the scene cannot begin, drawing and EndScene are both skipped, but Present is still
    // called and its result goes to the caller.
    if (SUCCEEDED(device->BeginScene())) {
        if (drawObserver != nullptr) drawObserver->frameBegun(screenMode, screenStep);
        switch (screenMode) {
        case SCREEN_LOGO:
            drawSet("logoLayers", logoLayers);
            break;
        case SCREEN_ATTENTION:
            drawSet("attentionLayers", attentionLayers);
            break;
        case SCREEN_TITLE:
            drawSet("titleLayers", titleLayers);
            break;
        case SCREEN_GAME:
            drawSet("gameLayers", gameLayers);
            // Sets drawn later cover earlier ones, so the interface lies over the game picture.
            if (interfaceMode >= 1) drawSet("interfaceLayers", interfaceLayers);
            break;
        case SCREEN_LOAD_FROM_TITLE:
        case SCREEN_SAVE:
        case SCREEN_LOAD_FROM_GAME:
            drawSet("saveLoadLayers", saveLoadLayers);
            drawSet("saveListLayers", saveListLayers);
            break;
        case SCREEN_CG:
            if (cgRoomLayers != nullptr) {
                drawSet("cgRoomLayers", cgRoomLayers);
                if (cgRoomViewState == 0) drawStamps("cgRoomLayers", cgRoomLayers, cgRoomPage, systemData.cgFlags);
            }
            break;
        case SCREEN_SCENE:
            if (sceneLayers != nullptr) {
                drawSet("sceneLayers", sceneLayers);
                drawStamps("sceneLayers", sceneLayers, scenePage, systemData.sceneFlags);
            }
            break;
        case SCREEN_BGM:
            drawSet("musicRoomLayers", musicRoomLayers);
            break;
        case SCREEN_CONFIG:
            // The flag holds back the configuration layers for a single draw and is used up by it;
            // the sample text is drawn even then.
            if (configSkipFirstDraw != 0) {
                configSkipFirstDraw = 0;
            } else {
                drawSet("configLayers", configLayers);
            }
            drawSet("sampleTextLayers", sampleTextLayers);
            break;
        case SCREEN_BACKLOG:
            drawSet("backlogLayers", backlogLayers);
            drawSet("backlogTextLayers", backlogTextLayers);
            break;
        default:
            break;
        }
        // Drawn after the screen's own sets, so the overlay stays on top of them.
        if (shortcutOn != 0) drawSet("shortcutLayers", shortcutLayers);
        device->EndScene();
    }
    return device->Present(nullptr, nullptr, nullptr, nullptr);
}

void GameApplication::drawSet(const char* name, LayerSet* set)
{
    if (set == nullptr) return;
    if (drawObserver != nullptr) drawObserver->setDrawn(name, *set);
    set->setUpRenderStates();
    set->drawAll();
}

void GameApplication::drawStamps(const char* name, LayerSet* room, int page,
                                 const std::int32_t (&flags)[SystemDataBlock::kFlagRows][SystemDataBlock::kFlagColumns])
{
    // One layer serves all the thumbnails: it is moved, updated and drawn once per slot within the
    // same frame.
    ImageLayer* placeholder = room->layer(kPlaceholderLayer);
    if (placeholder == nullptr) return;
    // A room that is not open reads as its first page; rows beyond the table
    // count as locked.
    const int shownPage = page < 1 ? 1 : page;
    for (int i = 0; i < kThumbnails; ++i) {
        // Rows count from 1 across the pages: the first slot of page 1 reads row 1, and the first
        // slot of page 2 reads row kThumbnails + 1. Row 0 is not used here.
        const long row = static_cast<long>(shownPage - 1) * kThumbnails + i + 1;
        // The bound is tested first, so the table is not read beyond its end.
        const bool unlocked = row < SystemDataBlock::kFlagRows && flags[row][0] != 0;
        // An unlocked slot gets the hiding track and a locked one the showing track, so the
        // placeholder covers only what is still locked. It is attached for each slot because the
        // previous slot may have left the other track on the layer.
        attachTrack(*placeholder, unlocked ? "sysHide_0ms" : "sysShow_0ms");
        placeholder->X = thumbnailLeft(i);
        placeholder->Y = thumbnailTop(i);
        placeholder->wake();
        // The layer is updated here because updateSets runs once per frame, before drawing, and
        // cannot follow the change from slot to slot.
        placeholder->update();
        if (drawObserver != nullptr) drawObserver->stampDrawn(name, *placeholder);
        placeholder->draw();
    }
}

void GameApplication::attachTrack(ImageLayer& layer, const char* trackName)
{
    if (motionTracks == nullptr) return;
    MotionTrack* track = motionTracks->track(motionTracks->findTrack(trackName));
    // When no track is found, the layer keeps the one it has.
    if (track != nullptr) layer.attach(track);
}

// ---- messages --------------------------------------------------------------

LRESULT GameApplication::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SETFOCUS:
        hasFocus = 1;
        return 0;
    case WM_KILLFOCUS:
        hasFocus = 0;
        return 0;
    case WM_CLOSE:
        // The message is not passed to DefWindowProcA, which would destroy the window; a No
        // therefore leaves everything running. In the other modes the program quits at once.
        if (closeConfirmMode == CLOSE_ASK) {
            if (askToQuit()) PostQuitMessage(0);
        } else {
            PostQuitMessage(0);
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        toggleDisplayMode();
        return 0;
    case WM_KEYDOWN:
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCommandQuit:
        case ID_QUIT:
            if (closeConfirmMode == CLOSE_ASK) {
                if (askToQuit()) PostMessageA(hwnd, WM_CLOSE, 0, 0);
            } else {
                PostMessageA(hwnd, WM_CLOSE, 0, 0);
            }
            break;
        case kCommandDisplayMode:
            toggleDisplayMode();
            break;
        case kCommandShortcut:
            // Opening sets both members, but closing only asks for it: shortcutOn stays 1, so
            // updateFrame keeps running the overlay and it can finish its closing step.
            if (shortcutOn == 0) {
                shortcutState = SHORTCUT_BUILD;
                shortcutOn = 1;
            } else if (shortcutOn == 1) {
                shortcutState = SHORTCUT_CLOSE;
            }
            break;
        // The kanji key's command ends here and does nothing.
        default:
            break;
        }
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_MAXIMIZE) {
            toggleDisplayMode();
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
        // Returning 0 without the default handling refuses the screen saver and the monitor's
        // power saving.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_MOUSEMOVE:
        mouse.x = LOWORD(lParam);
        mouse.y = HIWORD(lParam);
        mouse.moved = 1;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        storeButton(mouse.leftEvent, mouse.leftDown, mouse.leftUp, message == WM_LBUTTONDOWN);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        storeButton(mouse.rightEvent, mouse.rightDown, mouse.rightUp, message == WM_RBUTTONDOWN);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        storeButton(mouse.middleEvent, mouse.middleDown, mouse.middleUp, message == WM_MBUTTONDOWN);
        return 0;
    case WM_MOUSEWHEEL: {
        // The cast keeps the sign: one notch towards the user is -120, which would otherwise read
        // as 65416.
        mouse.wheel = static_cast<SHORT>(HIWORD(wParam));
        // The wheel's point is on the screen; the pointer is kept in client pixels.
        POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        ScreenToClient(hwnd, &point);
        mouse.x = point.x;
        mouse.y = point.y;
        return 0;
    }
    case WM_IME_NOTIFY: {
        HIMC context = ImmGetContext(hwnd);
        // Closes the input method again whenever it reports a change, so it does not stay open
        // after the boot has shut it.
        ImmSetOpenStatus(context, FALSE);
        ImmReleaseContext(hwnd, context);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void GameApplication::toggleDisplayMode()
{
    setFullscreen(fullscreenState == 0 ? 1 : 0);
    displayModeChanged = 1;
    // Read after the switch, so the two radio letters show the new mode and exactly one of them is
    // chosen.
    const bool full = fullscreenState != 0;
    radioLetters[kFullscreenLetter] = full ? settings::kRadioChosen : settings::kRadioNormal;
    radioLetters[kWindowLetter] = full ? settings::kRadioNormal : settings::kRadioChosen;
}

int GameApplication::setFullscreen(int full)
{
    // Asking for the current mode stops here and spares the device from being created again.
    if (full == fullscreenState) return 0;
    // Both members change before createDevice, so the device is made with the new mode already in
    // place.
    fullscreenState = full;
    fullscreen = full;
    createDevice();
    if (full != 0) {
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(fullscreenStyle));
        return 0;
    }
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(windowedStyle));
    const int width = windowedSize.width + frameSize.width;
    const int height = windowedSize.height + frameSize.height;
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // For a client area of 800 x 600 and a frame of 6 x 29, the window is 806 x 629; on a 1280 x
    // 1024 desktop it goes to x 237 and y 197, with halves cut off.
    const int x = ((desktop.right - desktop.left) - width) / 2;
    const int y = ((desktop.bottom - desktop.top) - height) / 2;
    // HWND_NOTOPMOST also takes the window out of the topmost group, should full screen have put
    // it there.
    SetWindowPos(window, HWND_NOTOPMOST, x, y, width, height, SWP_SHOWWINDOW);
    return 0;
}

// ---- exit ------------------------------------------------------------------

int GameApplication::onExit()
{
    // Saved first, while the objects that hold the game's state still exist. The stream files are
    // closed last, after the sound channels have been released.
    saveSystemData();
    releaseResources();
    for (MultiVoiceSound& sound : systemSounds) sound.release();
    for (StreamSound& channel : soundChannels) channel.release();
    deleteEverything();
    for (DataFile& file : streamFiles) file.close();
    return 0;
}

void GameApplication::deleteEverything()
{
    deleteAndClear(backlogLayers);
    deleteAndClear(backlogTextLayers);
    // Counters go through their own delete function, so deleteAndClear is not used for them.
    if (backlogViewCounter != nullptr) {
        deleteCyclicCounter(backlogViewCounter);
        backlogViewCounter = nullptr;
    }
    deleteAndClear(shortcutLayers);
    deleteAndClear(configLayers);
    deleteAndClear(sceneLayers);
    deleteAndClear(musicRoomLayers);
    deleteAndClear(cgRoomLayers);
    deleteAndClear(saveLoadLayers);
    deleteAndClear(gameLayers);
    deleteAndClear(interfaceLayers);
    deleteAndClear(titleLayers);
    deleteAndClear(attentionLayers);
    deleteAndClear(logoLayers);
    deleteAndClear(input);
    deleteAndClear(sampleTextLayers);
    deleteAndClear(saveListLayers);
    deleteAndClear(motionTracks);

    // The loop variable is a reference to the stored pointer, so each entry is null by the time
    // the list is emptied.
    for (ScriptContext*& context : scriptStack) deleteAndClear(context);
    scriptStack.clear();
    deleteAndClear(variables);
    if (backlogCounter != nullptr) {
        deleteCyclicCounter(backlogCounter);
        backlogCounter = nullptr;
    }

    // The fonts go with the rest (the program would leave them to the system).
    for (HFONT* font : {&saveLabelFont, &saveCommentFont, &sampleFont, &messageFont}) {
        if (*font != nullptr) {
            DeleteObject(*font);
            *font = nullptr;
        }
    }
}
