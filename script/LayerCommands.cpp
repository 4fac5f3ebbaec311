/*
 * Turns script commands that define, load, draw and move layers into changes to the context's
 * layer set and motion tracks. Each command appends its log record first, reads its arguments
 * through a reader tied to that record, and finds layers and tracks by name. Drawing attaches a
 * track that must already exist, so the Move or MsgMove that creates it has to run earlier. Names,
 * images and motions are also noted in the live game state under the layer's id, and a change to
 * one side usually needs the other.
 */
#include "script/LayerCommands.h"

#include "frame/Truncation.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "graphics/MotionParameter.h"
#include "graphics/MotionTrackList.h"
#include "graphics/TextLayer.h"
#include "platform/FontServices.h"
#include "script/ArgumentReader.h"
#include "script/CommandRecord.h"
#include "script/GameSession.h"
#include "script/SavedLayers.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"
#include "script/ScriptError.h"
#include "script/ScriptLine.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kLayerDrawNumbers = 16;

// The layer named, or null after error 20.
ImageLayer* existingLayer(ScriptContext& context, const char* name, ScriptCallError& error)
{
    // The id from findLayer goes straight into layer(), and a null layer is what raises the error,
    // so both an absent layer set and an unknown name end up here.
    ImageLayer* layer = context.layers == nullptr ? nullptr : context.layers->layer(context.layers->findLayer(name));
    if (layer == nullptr) error.raise(context, ERR_LAYER_UNDEFINED);
    return layer;
}

// The track named, or null after error 22.
MotionTrack* existingTrack(ScriptContext& context, const char* name, ScriptCallError& error)
{
    MotionTrack* track = context.motions == nullptr ? nullptr : context.motions->track(context.motions->findTrack(name));
    if (track == nullptr) error.raise(context, ERR_MOTION_UNDEFINED);
    return track;
}

// The name of a new layer and its two numbers (defaults 800 and 600); false
// after an argument error and after error 19 for a name the set has.
bool readDefinition(ScriptContext& context, ArgumentReader& reader, char (&name)[kStringArgSize], double* first,
                    double* second, ScriptCallError& error)
{
    // The reads run in argument order and stop at the first failure, so the name is examined only
    // once all three arguments have been read.
    if (!reader.readString(name) || !reader.readNumber(first, 800.0) || !reader.readNumber(second, 600.0))
        return false;
    // This returns false without raising an error. Callers therefore ask error.failed() instead of
    // treating false as a failure, and the script carries on without the layer.
    if (context.layers == nullptr) return false;
    if (context.layers->findLayer(name) >= 0) {
        error.raise(context, ERR_LAYER_DEFINED);
        return false;
    }
    return true;
}

// "Layer" and "SelLayer": an image layer of a new name, recorded.
ImageLayer* defineImageLayer(ScriptContext& context, char* arguments, ScriptCallError& error, int id)
{
    CommandRecord* record = addCommandRecord(&context, id);
    ArgumentReader reader(context, arguments, record, error);
    char name[kStringArgSize];
    double width = 0.0;
    double height = 0.0;
    if (!readDefinition(context, reader, name, &width, &height, error)) return nullptr;
    ImageLayer* layer = context.layers->createImageLayer(name, truncateToInt32(width), truncateToInt32(height));
    // The entry is filed under the id the set gave the layer, the same id later used to record its
    // image and motion.
    if (layer != nullptr) recordLayerName(liveGameState(), layer->id, name);
    return layer;
}

// The layer named by the first string argument and the second string; null
// after an argument error and after error 20 for a layer the set lacks.
ImageLayer* readLayerAndString(ScriptContext& context, ArgumentReader& reader, char (&second)[kStringArgSize],
                               ScriptCallError& error)
{
    char name[kStringArgSize];
    // Both strings are read before the lookup, so a bad second argument is reported ahead of an
    // undefined layer.
    if (!reader.readString(name) || !reader.readString(second)) return nullptr;
    return existingLayer(context, name, error);
}

// The key lines of a "Move" or "MsgMove" block, added to the track; whole
// keeps whole-number values only.
int readKeyBlock(ScriptContext& context, CommandRecord* record, MotionTrack* track, bool whole, ScriptCallError& error)
{
    char line[kScriptLineSize];
    for (;;) {
        // Each line gets its own reader but shares the block's record, so the parameters of all
        // key lines collect under the one Move or MsgMove. Keys added before a failing line stay
        // on the track.
        bool ended = false;
        if (!readBlockLine(context, line, &ended, error)) return COMMAND_FAILED;
        if (ended) return COMMAND_NEXT;
        ArgumentReader reader(context, line, record, error);
        double step = 0.0;
        char parameter[kStringArgSize];
        double value = 0.0;
        if (!reader.readRequiredNumber(&step) || !reader.readString(parameter) || !reader.readRequiredNumber(&value))
            return COMMAND_FAILED;
        // A value of 2.9 is stored as 2 for MsgMove, while Move keeps 2.9.
        if (whole) value = truncateToInt32(value);
        // Without a track the lines are still read and checked, which keeps the block's key lines
        // from being taken as commands afterwards.
        if (track != nullptr) track->addKey(truncateToInt32(step), findMotionParameter(parameter), value);
    }
}

// The track of the name, made when there is none yet (an existing one keeps its keys).
MotionTrack* findOrCreateTrack(ScriptContext& context, const char* name)
{
    if (context.motions == nullptr) return nullptr;
    int id = context.motions->findTrack(name);
    // The new track is looked up again by name because the id is what track() takes; a failed
    // creation passes on -1.
    if (id < 0) id = context.motions->createTrack(name) != nullptr ? context.motions->findTrack(name) : -1;
    return context.motions->track(id);
}

// Tells whether a font handle is still in use, so that runMsgMove can decide about deleting it.
// Empty slots in the track list are passed over.
bool fontHeldByTrack(const MotionTrackList* motions, HFONT font)
{
    if (motions == nullptr) return false;
    for (const auto& track : motions->tracks)
        if (track != nullptr && track->font == font) return true;
    return false;
}

// The message font on the face of the font setting: Gothic for 'g', else Mincho.
HFONT createMessageFont(const GameSession* session)
{
    const char* face = "";
    if (session != nullptr) {
        int index = session->systemData.font == 'g' ? session->gothicFaceIndex : session->minchoFaceIndex;
        // The index is checked because the enumeration may have found fewer faces than it assumes;
        // an index outside the list leaves the initial face in place.
        if (index >= 0 && index < static_cast<int>(session->fontFaces.size()))
            face = session->fontFaces[static_cast<size_t>(index)].c_str();
    }
    // The ANSI form is used because the face names are Shift-JIS bytes. The caller receives a new
    // GDI font on each call and has to see to its deletion.
    return CreateFontA(29, 14, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// The records of a hand-over from layer id to layer target: the pictures of
// the two entries change places (only when both have entries), the source is
// recorded hidden and the target with the motion.
void recordHandOver(GameStateBlock* state, int id, int target, const char* motion)
{
    // The state block has entries for ids 0 to 31 only. If either layer lies beyond that, the
    // pictures are not exchanged at all, since half an exchange would lose one name.
    if (state != nullptr && id < GameStateBlock::kLayerEntries && target < GameStateBlock::kLayerEntries) {
        char kept[GameStateBlock::kNameLength];
        std::memcpy(kept, state->layerImages[target], sizeof kept);
        std::memcpy(state->layerImages[target], state->layerImages[id], sizeof kept);
        std::memcpy(state->layerImages[id], kept, sizeof kept);
    }
    recordLayerMotion(state, id, kHideMotionName);
    recordLayerMotion(state, target, motion);
}

}  // namespace

int runLayer(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    // The returned layer is not needed here; the error object alone decides the outcome, so a null
    // layer without an error still lets the script go on.
    defineImageLayer(context, arguments, error, CMD_LAYER);
    return error.failed() ? COMMAND_FAILED : COMMAND_NEXT;
}

int runSelLayer(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    ImageLayer* layer = defineImageLayer(context, arguments, error, CMD_SEL_LAYER);
    if (layer != nullptr) {
        // A selection layer is an ordinary image layer given another kind after creation, starting
        // with nothing hovered or pressed.
        layer->kind = LAYER_SELECTION;
        layer->hovered = 0;
        layer->pressed = 0;
    }
    return error.failed() ? COMMAND_FAILED : COMMAND_NEXT;
}

int runTextLayer(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_TEXT_LAYER);
    ArgumentReader reader(context, arguments, record, error);
    char name[kStringArgSize];
    double offsetX = 0.0;
    double offsetY = 0.0;
    if (!readDefinition(context, reader, name, &offsetX, &offsetY, error))
        return error.failed() ? COMMAND_FAILED : COMMAND_NEXT;
    // The two numbers read by the shared helper are offsets here, not a size, though they keep the
    // same defaults of 800 and 600. The last two arguments are fixed.
    TextLayer* layer =
        context.layers->createTextLayer(name, truncateToInt32(offsetX), truncateToInt32(offsetY), 800, 200);
    if (layer != nullptr) recordLayerName(liveGameState(), layer->id, name);
    return COMMAND_NEXT;
}

int runLayerLoad(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_LAYER_LOAD);
    ArgumentReader reader(context, arguments, record, error);
    char image[kStringArgSize];
    ImageLayer* layer = readLayerAndString(context, reader, image, error);
    if (layer == nullptr) return COMMAND_FAILED;
    layer->loadThroughDataFile(image);
    recordLayerImage(liveGameState(), layer->id, image);
    return COMMAND_NEXT;
}

int runTextLayerLoad(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_TEXT_LAYER_LOAD);
    ArgumentReader reader(context, arguments, record, error);
    char image[kStringArgSize];
    ImageLayer* layer = readLayerAndString(context, reader, image, error);
    if (layer == nullptr) return COMMAND_FAILED;
    GameSession* session = GameSession::current();
    int opacity = session == nullptr ? 100 : session->systemData.windowOpacity;
    char path[64];
    // The picture loaded is chosen by the window opacity, 100 when there is no session. The
    // script's image argument does not select the file; it is only recorded in the game state
    // further down.
    std::snprintf(path, sizeof path, kTextBoxPattern, opacity);
    layer->loadThroughDataFile(path);
    if (session != nullptr) {
        // The session remembers the opacity on show and the layer showing it, so both must be set
        // together with the load.
        session->appliedOpacity = opacity;
        session->textBoxLayer = layer->id;
    }
    recordLayerImage(liveGameState(), layer->id, image);
    return COMMAND_NEXT;
}

int runTextLayerDraw(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_TEXT_LAYER_DRAW);
    ArgumentReader reader(context, arguments, record, error);
    char motion[kStringArgSize];
    ImageLayer* layer = readLayerAndString(context, reader, motion, error);
    if (layer == nullptr) return COMMAND_FAILED;
    MotionTrack* track = existingTrack(context, motion, error);
    // The track is checked before anything changes, so an undefined motion leaves both the layer
    // and the recorded state as they were.
    if (track == nullptr) return COMMAND_FAILED;
    layer->attach(track);
    recordLayerMotion(liveGameState(), layer->id, motion);
    return COMMAND_NEXT;
}

int runLayerDraw(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_LAYER_DRAW);
    ArgumentReader reader(context, arguments, record, error);
    char motion[kStringArgSize];
    ImageLayer* layer = readLayerAndString(context, reader, motion, error);
    if (layer == nullptr) return COMMAND_FAILED;
    GameStateBlock* state = liveGameState();
    // This has to come before recordHandOver, which replaces the entry with the hide motion when
    // the picture passes to another layer. In the other order the source would be recorded as
    // still showing.
    recordLayerMotion(state, layer->id, motion);

    char transition[kStringArgSize];
    char target[kStringArgSize];
    bool hasTransition = reader.readOptionalString(transition);
    bool hasTarget = reader.readOptionalString(target);
    if (hasTransition) {
        if (std::strcmp(transition, "Cross") == 0) {
            layer->handOverMode = HANDOVER_CROSS;
            layer->restart();
        } else if (std::strcmp(transition, "Blind") == 0) {
            layer->handOverMode = HANDOVER_BLIND;
            layer->restart();
        } else {
            // Any other word, unlike a missing one, switches off a hand-over mode left by an
            // earlier draw.
            layer->handOverMode = HANDOVER_NONE;
        }
    }
    // Without a target argument the layer keeps the target from before; an unknown name is caught
    // by the check on the target below.
    if (hasTarget) layer->handOverTarget = context.layers->findLayer(target);
    std::int32_t numbers[kLayerDrawNumbers + 1] = {};  // numbered from 1
    // All sixteen numbers are read and missing ones count as 0, but only 1 to 5 and 9 are used,
    // and those only for a Blind hand-over.
    for (int i = 1; i <= kLayerDrawNumbers; ++i) {
        double value = 0.0;
        reader.readLenientNumber(&value, 0.0);
        numbers[i] = truncateToInt32(value);
    }

    if (hasTransition && layer->handOverMode != HANDOVER_NONE) {
        // A hand-over needs another layer to hand the picture to.
        int to = layer->handOverTarget;
        // A layer drawn with "Cross" onto itself or onto an undefined name falls back to a plain
        // draw: the mode is cleared and only the motion is attached.
        if (context.layers->layer(to) == nullptr || to == layer->id) {
            layer->handOverMode = HANDOVER_NONE;
        } else {
            if (layer->handOverMode == HANDOVER_BLIND) {
                layer->blindType = numbers[1];
                layer->stripCount = numbers[2];
                layer->framesPerStep = numbers[3];
                layer->stripWidth = numbers[4];
                layer->stepDecrement = numbers[5];
                layer->handOverState = numbers[9];
                layer->clearTransitionState();
            }
            recordHandOver(state, layer->id, to, motion);
            if (layer->handOverMode == HANDOVER_BLIND) {
                GameSession* session = GameSession::current();
                bool effectsOn = session == nullptr || session->systemData.effects == 1;
                // A strip count of 0 replaces the script's value when effects are off or the
                // script is skipping. It must follow the assignment from numbers[2], which would
                // otherwise overwrite it.
                if (!effectsOn || context.skipping == 1) layer->stripCount = 0;
            }
        }
    }

    MotionTrack* track = existingTrack(context, motion, error);
    if (track == nullptr) return COMMAND_FAILED;
    // The motion goes to the drawn layer even during a hand-over, although the state block files
    // it under the target.
    layer->attach(track);
    return COMMAND_NEXT;
}

int runMove(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_MOVE);
    ArgumentReader reader(context, arguments, record, error);
    char name[kStringArgSize];
    if (!reader.readString(name)) return COMMAND_FAILED;
    // The track is found or made before the key lines are read, so repeating a Move with the same
    // name adds to the keys already there.
    return readKeyBlock(context, record, findOrCreateTrack(context, name), false, error);
}

int runMsgMove(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_MSG_MOVE);
    ArgumentReader reader(context, arguments, record, error);
    char name[kStringArgSize];
    double delay = 0.0;
    double unused = 0.0;
    // The second number has no effect on the motion; reading it still checks the argument.
    if (!reader.readString(name) || !reader.readNumber(&delay, 0.0) || !reader.readNumber(&unused, 0.0))
        return COMMAND_FAILED;

    GameSession* session = GameSession::current();
    HFONT font = createMessageFont(session);
    MotionTrack* track = findOrCreateTrack(context, name);
    if (track != nullptr) {
        // The track takes the new font before the old one is tested below. Otherwise a track
        // redefined under the same name would still count as a user of the old font and keep it
        // from being deleted.
        track->font = font;
        track->characterDelay = truncateToInt32(delay);
    }
    if (session != nullptr) {
        // The session holds the latest message font, while earlier tracks may hold older ones. If
        // tracks A and B are made in turn, A's font is replaced in the session but survives,
        // because A still refers to it.
        HFONT replaced = session->messageFont;
        session->messageFont = font;
        // A replaced font that a track still uses stays until the program ends.
        if (replaced != nullptr && replaced != font && !fontHeldByTrack(context.motions, replaced))
            DeleteObject(replaced);
    }
    return readKeyBlock(context, record, track, true, error);
}
