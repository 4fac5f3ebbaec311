/*
 * Runs the commands that put a message on screen and those that hand the waiting to the frame
 * loop. runWaitTime and runMoveWait just set fields of the context and return COMMAND_RETURN,
 * which ends the call, while runMsgDraw ends with COMMAND_NEXT so that reading goes on. A message
 * passes through the game state (for saving), the backlog, the text layer with its motion, and the
 * voice channel. The context's skipping value, settled halfway through runMsgDraw, decides both
 * how the text appears and whether a voice is started.
 */
#include "script/MessageCommands.h"

#include "frame/DataFile.h"
#include "frame/ShiftJisText.h"
#include "frame/Truncation.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "graphics/TextLayer.h"
#include "platform/ShiftJis.h"
#include "script/ArgumentReader.h"
#include "script/ClickWait.h"
#include "script/CommandRecord.h"
#include "script/CyclicCounter.h"
#include "script/GameSession.h"
#include "script/SavedLayers.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"
#include "script/ScriptLine.h"
#include "script/SystemMotion.h"

#include <cstring>
#include <string>

namespace {

// The skip setting that stops at unread messages and the text-colour setting
// that marks read ones.
constexpr int kSkipReadOnly = 10;
constexpr int kMarkReadText = 12;

void restartTimer(Stopwatch& timer)
{
    timer.start();
    timer.resume();
}

// Guards each index into readFlags: message ids come from the script as plain numbers and may be
// negative or past the table.
bool hasReadFlag(int id)
{
    return id >= 0 && id < SystemDataBlock::kReadFlags;
}

// The message text of the block: each line followed by "\n", cut at a whole
// character to 255 bytes. False after a read failure (the text read so far stays).
bool readMessageText(ScriptContext& context, std::string* text, ScriptCallError& error)
{
    char line[kScriptLineSize];
    bool complete = true;
    for (;;) {
        bool ended = false;
        complete = readBlockLine(context, line, &ended, error);
        // Leaves before the append, so the terminator line never becomes part of the text.
        if (!complete || ended) break;
        text->append(line);
        text->push_back('\n');
    }
    // The buffer has the width of the saved field, so the text shown and the text saved are cut at
    // the same place.
    char field[sizeof GameStateBlock::messageText];
    copyFixedName(field, text->c_str());
    text->assign(field);
    return complete;
}

// The voice of a message on the voice channel, streamed from a temporary copy
// of the file. False when the file cannot be streamed (nothing plays then).
bool startVoice(GameSession& session, const char* voiceFile)
{
    StreamSound& channel = session.soundChannels[CHANNEL_VOICE];
    // The channel lets go of the previous voice before its file object is closed and reused for
    // the new one.
    channel.stop();
    channel.release();
    DataFile& file = session.streamFiles[STREAM_FILE_VOICE];
    file.close();
    if (file.open(voiceFile) != DataFile::OPEN_OK) return false;
    // Chooses the stream layout: 29999 bytes open as 1 segment of 10 seconds (kind 2), 30000 bytes
    // as 30 segments of 2 seconds (kind 1).
    bool longVoice = file.size() >= kLongVoiceBytes;
    if (file.materialize(true) != 0) return false;
    int opened = longVoice ? channel.open(file.name, &session.soundDevice, SOUND_CATEGORY_VOICE, 30, 2)
                           : channel.open(file.name, &session.soundDevice, SOUND_CATEGORY_VOICE, 1, 10);
    if (opened != 1) return false;
    // Set only once the channel is open; after an earlier return it keeps the 0 that runMsgDraw
    // stored.
    session.gameState.voiceStreamKind = longVoice ? 1 : 2;
    channel.play(0, 0);
    channel.setLoop(0);
    return true;
}

}  // namespace

int runInputWait(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    return startClickWait(context, arguments, error);
}

int runWaitTime(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_WAIT_TIME);
    ArgumentReader reader(context, arguments, record, error);
    double seconds = 0.0;
    // A bad argument leaves the wait time and the timer as they were.
    if (!reader.readNumber(&seconds, 1.0)) return COMMAND_FAILED;
    context.waitTime = seconds;
    restartTimer(context.waitTimer);
    return COMMAND_RETURN;
}

int runReset(ScriptContext& context, char*, ScriptCallError&)
{
    context.waitTime = 0.0;
    if (context.layers != nullptr)
        for (ImageLayer* layer : context.layers->layers) layer->skip = 0;
    if (GameSession* session = GameSession::current()) {
        session->skipState = SKIP_AUTO_STOPPING;
        session->autoState = SKIP_AUTO_STOPPING;
    }
    context.skipping = 0;
    return COMMAND_RETURN;
}

int runMoveWait(ScriptContext& context, char*, ScriptCallError&)
{
    context.busy = 1;
    return COMMAND_RETURN;
}

// Works in a fixed order: arguments, block text, backlog and game state, lookup of layer and
// motion, skip decision, drawing, voice. The state and the backlog are written before the lookup,
// so they hold the message even when the layer or motion turns out to be undefined.
int runMsgDraw(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_MSG_DRAW);
    ArgumentReader reader(context, arguments, record, error);
    GameSession* session = GameSession::current();
    GameStateBlock* state = liveGameState();

    double idValue = 0.0;
    if (!reader.readNumber(&idValue, 1.0)) return COMMAND_FAILED;
    const std::int32_t id = truncateToInt32(idValue);
    if (state != nullptr) {
        // Taken before the block is read, so the saved count leaves out the message's own text
        // lines; continueLoadedGame reads exactly this many lines.
        state->lineCount = context.linesRead;
        state->messageId = id;
    }
    char layerName[kStringArgSize];
    char motionName[kStringArgSize];
    if (!reader.readString(layerName)) return COMMAND_FAILED;
    if (state != nullptr) copyFixedName(state->messageLayer, layerName);
    if (!reader.readString(motionName)) return COMMAND_FAILED;
    if (state != nullptr) copyFixedName(state->messageMotion, motionName);
    char voiceArgument[kStringArgSize];
    reader.readOptionalString(voiceArgument);
    char voice[GameStateBlock::kNameLength];
    copyFixedName(voice, voiceArgument);

    // Without the interface the block is left to the interpreter, which passes its lines over.
    std::string text;
    // A failed block read does not end the command here: the text read so far is still shown, and
    // the failure is returned at the very end.
    bool blockRead = true;
    if (session != nullptr && session->interfaceMode == 0) {
        text = "\n";
        context.textPrinting = 0;
    } else {
        blockRead = readMessageText(context, &text, error);
    }

    // True only with a session and a counter, which is why storeVoice below may dereference both
    // without testing them again.
    const bool backlogged = session != nullptr && session->backlogCounter != nullptr &&
                            session->backlog.storeText(*session->backlogCounter, text.c_str());
    if (state != nullptr) copyFixedName(state->messageText, text.c_str());

    const int layerId = context.layers == nullptr ? -1 : context.layers->findLayer(layerName);
    const int motionId = context.motions == nullptr ? -1 : context.motions->findTrack(motionName);
    // The context takes the ids even when they are -1, whereas the session keeps its last valid
    // ones.
    context.messageLayers[0] = layerId;
    context.messageMotions[0] = motionId;
    if (session != nullptr) {
        if (layerId >= 0) session->messageLayer = layerId;
        if (motionId >= 0) session->messageMotion = motionId;
    }

    // An unread message ends a skip of read messages.
    if (session != nullptr && session->systemData.skipButton == kSkipReadOnly &&
        (!hasReadFlag(id) || session->systemData.readFlags[id] == 0)) {
        // An id outside the flag table counts as unread. If skipping was 1, the state becomes
        // SKIP_AUTO_STOPPING and not SKIP_AUTO_OFF, so skipOff below is false and this message is
        // still put up at once.
        session->skipState = context.skipping == 1 ? SKIP_AUTO_STOPPING : SKIP_AUTO_OFF;
        context.skipping = 0;
    }

    ImageLayer* found = context.layers == nullptr ? nullptr : context.layers->layer(layerId);
    // The kind is tested before the cast; a layer of another kind is reported as undefined, just
    // like an unknown name.
    TextLayer* layer = found != nullptr && found->kind == LAYER_TEXT ? static_cast<TextLayer*>(found) : nullptr;
    if (layer == nullptr) {
        error.raise(context, ERR_LAYER_UNDEFINED);
        return COMMAND_FAILED;
    }
    MotionTrack* track = context.motions == nullptr ? nullptr : context.motions->track(motionId);
    if (track == nullptr) {
        error.raise(context, ERR_MOTION_UNDEFINED);
        return COMMAND_FAILED;
    }
    layer->attach(track);
    layer->setText(text.c_str());

    const bool skipOff = session == nullptr || session->skipState == SKIP_AUTO_OFF;
    if (context.skipping == 0 && skipOff) {
        // A pending choice also has the message put up at once, with -1 in place of the text
        // speed. choicePending stays 1 here and is cleared only in the branch for skipping below.
        if (state != nullptr && state->choicePending == 1) {
            context.skipping = 1;
            layer->applyTrack(track, -1);
            context.textPrinting = 0;
        } else {
            layer->applyTrack(track, session == nullptr ? 0 : session->systemData.textSpeed);
            context.textPrinting = 1;
        }
    } else {
        context.skipping = 1;
        layer->applyTrack(track, -1);
        context.textPrinting = 0;
        if (state != nullptr) state->choicePending = 0;
    }

    // Message 5 shown for the first time has flag 0: it gets the unread colour and the flag
    // becomes 1. The next time it gets the read colour, provided the setting is kMarkReadText. Ids
    // of 0 and below are never marked.
    std::uint32_t colour = kUnreadTextColour;
    if (id > 0 && session != nullptr && hasReadFlag(id)) {
        std::int32_t& flag = session->systemData.readFlags[id];
        if (flag == 1 && session->systemData.textColourButton == kMarkReadText) colour = kReadTextColour;
        else flag = 1;
    }
    layer->layoutGlyphs(colour);

    if (session != nullptr) {
        session->gameState.voiceStreamKind = 0;
        // While skipping, no voice is started and the channel is left alone. Otherwise a message
        // without a playable voice silences the previous one, and the state records which of the
        // two happened.
        if (context.skipping == 0) {
            if (voice[0] != '\0' && startVoice(*session, voice)) {
                session->gameState.voiceStarted = 1;
                copyFixedName(session->gameState.voiceMotion, "sysSndPlay2");
            } else {
                StreamSound& channel = session->soundChannels[CHANNEL_VOICE];
                channel.stop();
                channel.release();
                session->gameState.voiceStreamKind = 0;
                copyFixedName(session->gameState.voiceMotion, "sysSndStop");
                session->gameState.voiceStarted = 0;
            }
        }
        // For a text the backlog does not count as an entry, the saved voice name stays that of an
        // earlier message.
        if (BacklogStore::holdsEntry(text.c_str())) {
            copyFixedName(session->gameState.voiceFile, voice);
            if (backlogged) session->backlog.storeVoice(*session->backlogCounter, voice);
        }
        // Both auto-mode counters start again with this message.
        session->autoWaitCounter = 0;
        session->autoVoiceCounter = 0;
        if (session->interfaceLayers != nullptr && context.motions != nullptr)
            if (ImageLayer* icon = session->interfaceLayers->layer(0)) icon->attach(context.motions->track(SYSMOTION_HIDE_0MS));
    }
    // Overrides the branches above: a message under this motion never counts as being typed out.
    if (std::strcmp(motionName, "HideMsg") == 0) context.textPrinting = 0;
    return blockRead ? COMMAND_NEXT : COMMAND_FAILED;
}
