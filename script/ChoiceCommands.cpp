/*
 * Fills the context's choice entries from a block of script lines, then works the resulting menu
 * frame by frame. runSelectWait resolves each layer name to an id and resets the keyboard cursor
 * in the session; runChoiceStep moves that cursor, tests each button and changes its picture as
 * its hovered and pressed fields change. Taking a button clears choiceActive, which ends the menu,
 * and leaves the choice in the context. The cursor is -1 while the mouse is in charge.
 */
#include "script/ChoiceCommands.h"

#include "frame/InputManager.h"
#include "frame/ShiftJisText.h"
#include "frame/Truncation.h"
#include "graphics/ImageLayer.h"
#include "graphics/LayerSet.h"
#include "script/ArgumentReader.h"
#include "script/CommandRecord.h"
#include "script/GameSession.h"
#include "script/ScriptLine.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"

#include <cstring>

namespace {

constexpr int kEnterKey = 0;
constexpr int kUp = 0;
constexpr int kDown = 1;

// Loads the button picture of the suffix in place of the current one's; a name
// too short to hold a suffix keeps its picture.
void swapImage(ImageLayer& layer, const char* suffix)
{
    // "yes_n_1.png" with "_o_1.png" becomes "yes_o_1.png". The suffixes passed in are all as long
    // as the one cut off, so a name can be swapped again and again without growing.
    const std::size_t length = std::strlen(layer.imageName);
    if (length < static_cast<std::size_t>(kButtonSuffixBytes)) return;
    char name[ImageLayer::kNameCapacity];
    std::memcpy(name, layer.imageName, length - kButtonSuffixBytes);
    name[length - kButtonSuffixBytes] = '\0';
    std::strncat(name, suffix, sizeof name - std::strlen(name) - 1);
    layer.loadThroughDataFile(name);
}

bool hits(const ImageLayer& layer, int x, int y)
{
    int left = truncateToInt32(layer.X);
    int top = truncateToInt32(layer.Y);
    // Alignment 1 centres the box on the position and 2 ends it there: X 400 with width 100 and
    // ALIGNX 1 covers 350 to 449. The right and bottom edges are exclusive, so touching buttons
    // share no pixel.
    if (layer.ALIGNX == 1) left -= layer.width / 2;
    if (layer.ALIGNX == 2) left -= layer.width;
    if (layer.ALIGNY == 1) top -= layer.height / 2;
    if (layer.ALIGNY == 2) top -= layer.height;
    return x >= left && x < left + layer.width && y >= top && y < top + layer.height;
}

void playSystemSound(GameSession& session, int sound)
{
    session.systemSounds[sound].play(0, 0);
}

void take(ScriptContext& context, GameSession& session, int k, ImageLayer& layer)
{
    layer.pressed = 2;
    context.choices[k].chosen = 1;
    context.choiceActive = 0;
    // Counted from 1, unlike the index k.
    context.chosenChoice = k + 1;
    playSystemSound(session, SYSTEM_SOUND_CLICK);
    if (session.radioLetters[kChoiceStopLetter] == 'c') {
        context.waitTime = 0.0;
        if (context.layers != nullptr)
            for (ImageLayer* each : context.layers->layers) each->skip = 0;
        session.skipState = SKIP_AUTO_STOPPING;
        context.skipping = 0;
        session.autoState = SKIP_AUTO_STOPPING;
    }
    session.choiceLast = -1;
    session.choiceCursor = -1;
    session.gameState.choicePending = 0;
}

void moveCursor(GameSession& session, const InputSlot& keys)
{
    int& cursor = session.choiceCursor;
    if (keys.dirChanged[kUp] != 0 && keys.dirPressed[kUp] != 0) {
        // From -1 either direction goes to the first button; after that the cursor wraps. With
        // choiceLast 2, up from 0 gives 2 and down from 2 gives 0.
        cursor = cursor > -1 ? (cursor == 0 ? session.choiceLast : cursor - 1) : 0;
    } else if (keys.dirChanged[kDown] != 0 && keys.dirPressed[kDown] != 0) {
        cursor = cursor > -1 ? (cursor >= session.choiceLast ? 0 : cursor + 1) : 0;
    }
}

}  // namespace

int runSelectWait(ScriptContext& context, char*, ScriptCallError& error)
{
    CommandRecord* record = addCommandRecord(&context, CMD_SELECT_WAIT);
    context.choiceActive = 1;
    for (ChoiceEntry& entry : context.choices) entry = ChoiceEntry{};
    int lines = 0;
    char line[kScriptLineSize];
    for (;;) {
        bool ended = false;
        if (!readBlockLine(context, line, &ended, error)) return COMMAND_FAILED;
        if (ended) break;
        // Each line gets its own reader but the same record, so the arguments of the whole block
        // collect in one command record.
        ArgumentReader reader(context, line, record, error);
        char layerName[kStringArgSize];
        char label[kStringArgSize];
        char text[kStringArgSize];
        double value1 = 0.0;
        double value2 = 0.0;
        // The || chain fixes the reading order, which must match the order on the line, and stops
        // at the first error.
        if (!reader.readString(layerName) || !reader.readString(label) || !reader.readRequiredNumber(&value1) ||
            !reader.readRequiredNumber(&value2) || !reader.readString(text))
            return COMMAND_FAILED;
        // Lines after the fifth are read and checked but have no entry.
        if (lines >= ScriptContext::kChoiceCount) continue;
        ChoiceEntry& entry = context.choices[lines++];
        entry.layerId = context.layers != nullptr ? context.layers->findLayer(layerName) : -1;
        entry.present = entry.layerId >= 0 ? 1 : 0;
        entry.value1 = truncateToInt32(value1);
        entry.value2 = value2;
        copyFixedName(entry.label, label);
        copyFixedName(entry.text, text);
    }
    context.waitTimer.start();
    context.waitTimer.resume();
    if (GameSession* session = GameSession::current()) {
        // The index of the last stored entry, at which the keyboard cursor wraps: three lines give
        // 2.
        session->choiceLast = lines - 1;
        session->choiceCursor = -1;
        session->gameState.choicePending = 1;
    }
    return COMMAND_RETURN;
}

void runChoiceStep(ScriptContext& context)
{
    GameSession* session = GameSession::current();
    if (session == nullptr || context.layers == nullptr) return;
    // Zeroed keys and mouse let the step run without null checks when a device is absent.
    static const InputSlot kNoKeys{};
    const InputSlot& keys = context.input != nullptr ? context.input->slots[0] : kNoKeys;
    MouseState noMouse{};
    const MouseState& mouse = context.mouse != nullptr ? *context.mouse : noMouse;

    moveCursor(*session, keys);
    // Done after moveCursor, so the mouse wins when both act in the same frame.
    if (mouse.moved != 0) session->choiceCursor = -1;
    const int cursor = session->choiceCursor;

    for (int k = 0; k < ScriptContext::kChoiceCount; ++k) {
        // Entries are filled from the front, so the pass ends at the first one not present.
        if (context.choices[k].present != 1 || context.choiceActive != 1) break;
        ImageLayer* layer = context.layers->layer(context.choices[k].layerId);
        if (layer == nullptr) break;
        if (layer->A <= 0.0) continue;
        layer->baseX = layer->X;
        layer->baseY = layer->Y;
        // The keyboard's highlight is hit by itself; otherwise the pointer decides.
        const bool hit = cursor > -1 ? k == cursor : hits(*layer, mouse.x, mouse.y);
        if (hit) {
            // Tested so that picture and sound change once on entering the button, not on each
            // frame spent over it.
            if (layer->hovered == 0) {
                swapImage(*layer, "_o_1.png");
                layer->hovered = 1;
                playSystemSound(*session, SYSTEM_SOUND_OVER);
            }
            // With a keyboard highlight the mouse button is ignored, here and for the click below.
            if (mouse.leftDown != 0 && cursor == -1 && layer->pressed == 0) {
                swapImage(*layer, "_c_1.png");
                layer->pressed = 1;
            }
            // There is no cursor test here, so Enter also presses a button that the pointer is
            // over.
            if (keys.keyPressed[kEnterKey] != 0 && layer->pressed == 0) {
                swapImage(*layer, "_c_1.png");
                layer->pressed = 1;
            }
            if (mouse.leftClicked() && cursor == -1) {
                take(context, *session, k, *layer);
                break;
            }
            // The choice is taken when the key is let go, not when it goes down. Only this path
            // stops the three sound channels; the mouse click above does not.
            if (keys.keyChanged[kEnterKey] != 0 && keys.keyReleased[kEnterKey] != 0) {
                session->soundChannels[CHANNEL_VOICE].stop();
                session->soundChannels[CHANNEL_SE1].stop();
                session->soundChannels[CHANNEL_SE2].stop();
                take(context, *session, k, *layer);
                break;
            }
        } else if (layer->hovered == 1) {
            // Clearing pressed as well lets the pressed picture load again on the next visit.
            swapImage(*layer, "_n_1.png");
            layer->hovered = 0;
            layer->pressed = 0;
        }
    }
}
