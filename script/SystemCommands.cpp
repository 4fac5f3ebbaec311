/*
 * Apart from the click wait, which is handed on whole, the handlers add a command record, read
 * their arguments and only then act on the window or the session. A failed read therefore returns
 * before any outside effect. Shared game state comes from GameSession::current(), which may be
 * null; the steps that need it are then skipped.
 */
#include "script/SystemCommands.h"

#include "frame/Truncation.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionTrackList.h"
#include "platform/MessageBox.h"
#include "platform/ShiftJis.h"
#include "platform/WindowServices.h"
#include "script/ArgumentReader.h"
#include "script/ClickWait.h"
#include "script/CommandRecord.h"
#include "script/GameSession.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/SystemMotion.h"

namespace {

// The button bar layers that "IFMode" shows and hides; 0, 8 and 9 keep their motions.
constexpr int kFirstBarLayer = 1;
constexpr int kLastBarLayer = 7;
// SystemDataBlock::effects while effects are off.
constexpr int kEffectsOff = 6;

// Reads one required string argument into text after recording the command.
bool readText(ScriptContext& context, char* arguments, int id, ScriptCallError& error, char (&text)[kStringArgSize])
{
    // The record is added before reading because the reader is built on it, so it exists even when
    // the argument turns out to be bad.
    CommandRecord* record = addCommandRecord(&context, id);
    ArgumentReader reader(context, arguments, record, error);
    return reader.readString(text);
}

}  // namespace

int runInputWait2(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    GameSession* session = GameSession::current();
    // This returns before the arguments are looked at. Without a session the wait is started as if
    // effects were on.
    if (session != nullptr && session->systemData.effects == kEffectsOff) return COMMAND_NEXT;
    return startClickWait(context, arguments, error);
}

int runIFMode(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_IF_MODE);
    ArgumentReader reader(context, arguments, record, error);
    double mode = 0.0;
    if (!reader.readRequiredNumber(&mode)) return COMMAND_FAILED;
    if (GameSession* session = GameSession::current()) {
        // The stored mode is truncated while the switch tests the raw number, and the two agree:
        // 0.5 stores 0 and hides the bar, 1.9 stores 1 and shows it.
        session->interfaceMode = truncateToInt32(mode);
        bool on = mode >= 1.0;
        if (!on) session->soundChannels[CHANNEL_VOICE].stop();
        // The session's own list is preferred and the script's is the fallback. The ids used next
        // are fixed positions, valid in a list that begins with the system motions.
        MotionTrackList* tracks = session->motionTracks != nullptr ? session->motionTracks : context.motions;
        MotionTrack* track = tracks != nullptr ? tracks->track(on ? SYSMOTION_SHOW_0MS : SYSMOTION_HIDE_0MS) : nullptr;
        if (session->interfaceLayers != nullptr) {
            for (int id = kFirstBarLayer; id <= kLastBarLayer; ++id)
                if (ImageLayer* layer = session->interfaceLayers->layer(id)) layer->attach(track);
        }
    }
    // This stands outside the session test, so it happens in both modes and without a session.
    context.textPrinting = 0;
    return COMMAND_NEXT;
}

int runMsgBox(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    char text[kStringArgSize];
    if (!readText(context, arguments, CMD_MSG_BOX, error, text)) return COMMAND_FAILED;
    // MessageBoxA returns only when the player closes the box, so the handler holds up the script
    // until then.
    MessageBoxA(nullptr, text, platform::sjisText("情報"), MB_OK);
    return COMMAND_NEXT;
}

int runSetCaption(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    char text[kStringArgSize];
    if (!readText(context, arguments, CMD_SET_CAPTION, error, text)) return COMMAND_FAILED;
    SetWindowTextA(context.window, text);
    ++context.paramsThisCall;
    return COMMAND_NEXT;
}

int runMovieLoad(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_MOVIE_LOAD);
    ArgumentReader reader(context, arguments, record, error);
    char file[kStringArgSize];
    double width = 0.0;
    double height = 0.0;
    // The reads stop at the first failure. The size falls back to 800 by 600, and a bad argument
    // still fails the command although the values go no further.
    if (!reader.readString(file) || !reader.readNumber(&width, 800.0) || !reader.readNumber(&height, 600.0))
        return COMMAND_FAILED;
    return COMMAND_NEXT;
}
