// The per-frame part of a script context: ScriptContext::update.
#include "frame/InputManager.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "graphics/TextLayer.h"
#include "script/ChoiceCommands.h"
#include "script/GameSession.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/SystemMotion.h"

#include <cstring>

namespace {

constexpr int kEnterKey = 0;
constexpr int kCtrlKey = 2;
constexpr const char* kSkipButtonLayer = "lay_if05";
constexpr const char* kSkipButtonHeld = "data/if/IF_game_btn_skip_c.png";
constexpr int kEffectsOff = 6;
constexpr int kShortVoiceExtraFrames = 60;
// The click-wait icon: its place, hit size and strip of eight frames 29 pixels apart.
constexpr double kIconX = 748.0;
constexpr double kIconY = 538.0;
constexpr int kIconHitWidth = 32;
constexpr int kIconHitHeight = 29;
constexpr int kIconFrameWidth = 29;
constexpr int kIconFrames = 8;
constexpr int kIconTicksPerFrame = 6;

// Needs both flags, so a released state without a change does not count.
bool keyReleased(const InputSlot& keys, int key)
{
    return keys.keyChanged[key] != 0 && keys.keyReleased[key] != 0;
}

// These are the waits that a click, skipping or the auto mode can end. waitTime is not among them,
// which is why "WaitTime" cannot be cut short.
bool waitPending(const ScriptContext& context)
{
    return context.waitClicks > 0 || context.inputTimeout > 0.0 || context.textPrinting > 0;
}

void releaseWait(ScriptContext& context)
{
    context.waitClicks = 0;
    context.inputTimeout = 0.0;
    context.textPrinting = 0;
}

void restart(Stopwatch& timer)
{
    timer.start();
    timer.resume();
}

void setSkipFlags(ScriptContext& context, std::uint8_t flag)
{
    if (context.layers == nullptr) return;
    for (ImageLayer* layer : context.layers->layers) layer->skip = flag;
}

// Any id outside the set gives null, so the result of a layer lookup can be passed in unchecked.
ImageLayer* layerIn(LayerSet* set, int id)
{
    if (set == nullptr || id < 0 || id >= set->count()) return nullptr;
    return set->layer(id);
}

// A layer that is not in the set counts as finished.
bool layerFinished(const ScriptContext& context, int id)
{
    ImageLayer* layer = layerIn(context.layers, id);
    return layer == nullptr || layer->isFinished() != 0;
}

ImageLayer* skipButton(GameSession& session)
{
    LayerSet* set = session.interfaceLayers;
    return set != nullptr ? layerIn(set, set->findLayer(kSkipButtonLayer)) : nullptr;
}

void stopVoiceIfStarted(GameSession& session)
{
    if (session.gameState.voiceStarted == 1) session.soundChannels[CHANNEL_VOICE].stop();
}

// With the skip mode on, the first test makes this act once. With the mode off, serveSkip clears
// skipping on each frame, so a held Ctrl key comes through here every time, and the comparison of
// image names avoids loading the same button image again.
void startSkipping(ScriptContext& context, GameSession& session, bool skipButtonHeld)
{
    if (context.skipping == 1) return;
    setSkipFlags(context, 1);
    if (skipButtonHeld) {
        ImageLayer* button = skipButton(session);
        if (button != nullptr && std::strcmp(button->imageName, kSkipButtonHeld) != 0)
            button->loadThroughDataFile(kSkipButtonHeld);
    }
    context.skipping = 1;
    stopVoiceIfStarted(session);
}

// The mode is served first and the Ctrl key second, so a held key wins over a mode that is off.
// SKIP_AUTO_STOPPING matches neither branch and leaves skipping as it is.
void serveSkip(ScriptContext& context, GameSession& session, const InputSlot& keys)
{
    if (session.skipState == SKIP_AUTO_OFF) {
        setSkipFlags(context, 0);
        context.skipping = 0;
    } else if (session.skipState == SKIP_AUTO_ON) {
        startSkipping(context, session, false);
        // inputTimeout is left alone: with waitClicks at 0, step 14 of update ends that wait
        // itself.
        context.textPrinting = 0;
        context.waitClicks = 0;
    }

    // If the skip mode is still on, this release interrupts skipping only until the next frame,
    // when the mode starts it again.
    if (keyReleased(keys, kCtrlKey)) {
        setSkipFlags(context, 0);
        context.skipping = 0;
        session.autoWaitCounter = 0;
        session.autoVoiceCounter = 0;
        if (ImageLayer* button = skipButton(session)) button->loadThroughDataFile(LayerSet::kEmptyImage);
    } else if (keys.keyPressed[kCtrlKey] != 0) {
        startSkipping(context, session, true);
        context.textPrinting = 0;
        context.waitClicks = 0;
    }
}

// The auto limit: the wait setting, shortened six times with effects off.
int autoLimit(const GameSession& session)
{
    // The division drops the remainder: a wait of 100 gives 16 with effects off and 100 otherwise.
    const int divisor = session.systemData.effects == kEffectsOff ? kEffectsOff : 1;
    return session.systemData.autoWait / divisor;
}

// autoWaitCounter at 0 means that counting has not begun; it becomes 1 once the first message
// layer is finished. With voiceStreamKind 1 it then stays at 1, and autoVoiceCounter counts the
// frames after the voice has ended. With the other kinds autoWaitCounter itself goes on counting.
// Both paths return to 0 when the wait is released.
void serveAuto(ScriptContext& context, GameSession& session)
{
    if (session.autoState != SKIP_AUTO_ON && session.autoState != SKIP_AUTO_STOPPING) return;
    if (session.autoWaitCounter == 0) {
        if (layerFinished(context, context.messageLayers[0])) {
            restart(context.autoTimer);
            session.autoWaitCounter = 1;
        }
    } else if (session.gameState.voiceStreamKind == 1) {
        if (session.soundChannels[CHANNEL_VOICE].playing.load() != 0) return;
        // The test comes before the increment: with a limit of 100 the counter needs 101 frames to
        // reach 101, and the wait is released on the next one.
        if (session.autoVoiceCounter > autoLimit(session)) {
            releaseWait(context);
            session.autoWaitCounter = 0;
            session.autoVoiceCounter = 0;
        } else {
            ++session.autoVoiceCounter;
        }
    } else {
        // Kind 2 is not shortened with effects off: a wait of 120 gives 180 frames, where
        // autoLimit would give 20.
        const int limit = session.gameState.voiceStreamKind == 2 ? session.systemData.autoWait + kShortVoiceExtraFrames
                                                                 : autoLimit(session);
        if (++session.autoWaitCounter > limit) {
            releaseWait(context);
            session.autoWaitCounter = 0;
        }
    }
}

// A click during typing shows the rest of the text at once; on a text already
// shown it acknowledges it.
void completeText(ScriptContext& context, GameSession& session)
{
    // The slots are walked in order up to the first one without a motion. Each text layer still
    // running gets its track applied, and the walk goes on; the first finished layer ends it and
    // uses up one click.
    for (int i = 0; i < ScriptContext::kMessageSlots; ++i) {
        if (context.messageMotions[i] == 0) {
            restart(context.autoTimer);
            session.autoWaitCounter = 0;
            return;
        }
        if (layerFinished(context, context.messageLayers[i])) {
            --context.waitClicks;
            context.textPrinting = 0;
            return;
        }
        // Never null here, because layerFinished counts a missing layer as finished and the branch
        // above has returned.
        ImageLayer* layer = layerIn(context.layers, context.messageLayers[i]);
        if (layer->kind == LAYER_TEXT && context.motions != nullptr)
            static_cast<TextLayer*>(layer)->applyTrack(context.motions->track(context.messageMotions[i]), -1);
    }
}

void serveClick(ScriptContext& context, GameSession& session, const MouseState& mouse, const InputSlot& keys)
{
    if (!mouse.leftClicked() && !keyReleased(keys, kEnterKey)) return;
    // Comes before the region test, so a click anywhere asks the skip mode to stop.
    if (session.skipState != SKIP_AUTO_OFF) session.skipState = SKIP_AUTO_STOPPING;
    context.skipping = 0;
    const ClickRegion& region = context.clickRegion;
    // The edges belong to the region. The Enter key is tested against the pointer's place too, so
    // it has no effect while the pointer is outside.
    if (mouse.x < region.x1 || mouse.x > region.x2 || mouse.y < region.y1 || mouse.y > region.y2) return;
    // With nothing pending this still matters: it brings a waitClicks that fell below 0 back to 0.
    if (!waitPending(context)) {
        releaseWait(context);
    } else if (context.textPrinting >= 1) {
        // With textPrinting at 2, the first click only lowers it to 1 and the second one reaches
        // completeText.
        if (--context.textPrinting > 0) return;
        completeText(context, session);
    } else {
        --context.waitClicks;
    }
}

void animateClickIcon(ScriptContext& context, GameSession& session)
{
    if (!waitPending(context)) {
        session.clickIconFrame = -1;
        session.clickIconTicks = 0;
        return;
    }
    ImageLayer* icon = layerIn(session.interfaceLayers, 0);
    if (icon == nullptr) return;
    // Frame -1 marks an icon not yet shown for this wait. It is placed only when the first message
    // layer has finished, so it does not appear while text is being typed.
    if (session.clickIconFrame == -1) {
        if (!layerFinished(context, context.messageLayers[0])) return;
        if (context.motions != nullptr) icon->attach(context.motions->track(SYSMOTION_FADEIN_250MS));
        icon->X = kIconX;
        icon->Y = kIconY;
        icon->hitWidth = kIconHitWidth;
        icon->hitHeight = kIconHitHeight;
        icon->wake();
        session.clickIconTicks = 0;
        session.clickIconFrame = 0;
    } else if (session.clickIconTicks > kIconTicksPerFrame) {
        icon->SX = session.clickIconFrame * kIconFrameWidth;
        icon->wake();
        session.clickIconTicks = 0;
        session.clickIconFrame = (session.clickIconFrame + 1) % kIconFrames;
    }
    ++session.clickIconTicks;
}

int callInterpreter(ScriptContext& context)
{
    // The error has already been reported by then. RUN_ERROR makes later updates return at step 2,
    // so no more lines are read.
    if (runUntilWait(&context) != 0) context.runState = RUN_ERROR;
    return context.runState;
}

}  // namespace

// Children are updated before this context's own state is tested, so a parent that is not active
// still drives them. A finished SCRIPT_CHILD sets the parent to RUN_ACTIVE, which lets it go on
// within the same update.
int ScriptContext::update()
{
    // 1. Children in start order.
    for (std::size_t i = 0; i < children.size();) {
        ScriptContext* child = children[i];
        if (child->runState == RUN_DELETE) {
            delete child;
            // The next child moves into place i, so the index must not advance.
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (child->runState == RUN_ACTIVE || child->runState == RUN_SUSPENDED) {
            child->update();
            if (child->runState == RUN_FINISHED) {
                if (child->kind == SCRIPT_CHILD) {
                    child->runState = RUN_DELETE;
                    delete child;
                    children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
                    runState = RUN_ACTIVE;
                    continue;
                }
                if (child->kind == SCRIPT_RESTART) {
                    // A flag left at kStopReading would finish the child again at step 10 of its
                    // next update.
                    child->stopFlag = 0;
                    child->paramsThisCall = 0;
                    child->runState = RUN_ACTIVE;
                }
            }
        }
        ++i;
    }

    // 2.
    if (runState != RUN_ACTIVE) return runState;

    GameSession* session = GameSession::current();
    static const InputSlot kNoKeys{};
    const InputSlot& keys = input != nullptr ? input->slots[0] : kNoKeys;
    static const MouseState kNoMouse{};
    const MouseState& pointer = mouse != nullptr ? *mouse : kNoMouse;

    if (session != nullptr) {
        if (choiceActive == 1) {
            // 3. An open menu: no skip, auto or click waits.
            runChoiceStep(*this);
        } else {
            serveSkip(*this, *session, keys);                         // 4, 5
            serveAuto(*this, *session);                               // 6
            if (session->gameState.choicePending == 1) releaseWait(*this);  // 7
            serveClick(*this, *session, pointer, keys);               // 8
        }
        animateClickIcon(*this, *session);  // 9
    }

    // 10.
    if (stopFlag == kStopReading) {
        runState = RUN_FINISHED;
        return runState;
    }
    // 11.
    if (choiceActive == 1) return runState;
    // 12. "WaitTime" runs its full time, skipping or not.
    if (waitTime > 0.0) {
        // Returns even on the frame where the time runs out; the script goes on with the next
        // update.
        if (waitTimer.sinceStart() >= waitTime) waitTime = 0.0;
        return runState;
    }
    // 13.
    if (textPrinting >= 1) return runState;
    // 14. A click wait with a time-out.
    if (inputTimeout > 0.0) {
        // Clicks or skipping have ended the wait. The layers are marked finished because
        // runUntilWait would otherwise read nothing while their motions run.
        if (waitClicks <= 0) {
            inputTimeout = 0.0;
            waitClicks = 0;
            if (layers != nullptr)
                for (ImageLayer* layer : layers->layers) layer->finished = 1;
            return callInterpreter(*this);
        }
        // On a time-out the layers are not marked finished, so motions still running can hold the
        // script back on the next update.
        if (waitTimer.sinceStart() >= inputTimeout) {
            waitClicks = 0;
            inputTimeout = 0.0;
        }
        return runState;
    }
    // 15.
    if (waitClicks >= 1) return runState;
    return callInterpreter(*this);
}
