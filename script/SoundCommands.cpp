/*
 * Carries out the script's load and draw commands for the music channel and the two effect
 * channels. Each command adds its record, reads a channel name and a second string, and picks a
 * row of fixed settings that ties together a sound channel, a stream file and a saved state. A
 * load replaces the file and leaves the channel marked as not playing; a draw command then starts,
 * stops or fades what was loaded. The saved state is written next to the channel calls, so a
 * change to one usually needs the other. Without a session the arguments are still read and
 * checked, but no sound is touched.
 */
#include "script/SoundCommands.h"

#include "frame/ShiftJisText.h"
#include "script/ArgumentReader.h"
#include "script/CommandRecord.h"
#include "script/GameSession.h"
#include "script/ScriptCommand.h"
#include "script/ScriptContext.h"

#include <cstring>

namespace {

// One script-driven channel: where it streams from, what it saves and how it opens.
struct ChannelSetup {
    SoundChannel channel;
    StreamFile streamFile;
    // A pointer to member, so that the constant rows can name a field that is looked up in the
    // current session's state at each command.
    SoundChannelState GameStateBlock::*saved;
    int category;
    int segments;
    int seconds;
};

constexpr ChannelSetup kMusic = {CHANNEL_BGM, STREAM_FILE_BGM, &GameStateBlock::bgm, SOUND_CATEGORY_MUSIC, 32, 5};
constexpr ChannelSetup kFirstEffect = {CHANNEL_SE1, STREAM_FILE_SE1, &GameStateBlock::se1, SOUND_CATEGORY_EFFECT, 4, 20};
constexpr ChannelSetup kSecondEffect = {CHANNEL_SE2, STREAM_FILE_SE2, &GameStateBlock::se2, SOUND_CATEGORY_EFFECT, 16,
                                        10};

// A fade-in starts this far down and climbs by the step per refilled segment.
constexpr int kFadeInStart = -4000;
// From -4000 in steps of 500, the full volume of 0 is reached after 8 steps.
constexpr int kFadeInStep = 500;
constexpr int kFadeOutStep = -300;

enum Action { PLAY_ONCE, PLAY_FADE, PLAY_LOOP_FADE, PLAY_LOOP, STOP, STOP_FADE };

// A keyword that matches none of these plays once and raises no error.
Action actionOf(const char* keyword)
{
    if (std::strcmp(keyword, "Sound_Play_Fade") == 0) return PLAY_FADE;
    if (std::strcmp(keyword, "Sound_Play_Loop_Fade") == 0) return PLAY_LOOP_FADE;
    if (std::strcmp(keyword, "Sound_Play_Loop") == 0) return PLAY_LOOP;
    if (std::strcmp(keyword, "Sound_Stop") == 0) return STOP;
    if (std::strcmp(keyword, "Sound_Stop_Fade") == 0) return STOP_FADE;
    return PLAY_ONCE;
}

// Every name other than the first channel's selects the second one. For music the name is read but
// not used.
const ChannelSetup& effectChannel(const char* name)
{
    return std::strcmp(name, kFirstEffectChannelName) == 0 ? kFirstEffect : kSecondEffect;
}

void setSaved(SoundChannelState& saved, int playing, int loop)
{
    saved.playing = playing;
    saved.loop = loop;
}

int load(ScriptContext& context, char* arguments, ScriptCallError& error, int id, bool music)
{
    CommandRecord* record = addCommandRecord(&context, id);
    ArgumentReader reader(context, arguments, record, error);
    char channelName[kStringArgSize];
    char file[kStringArgSize];
    if (!reader.readString(channelName) || !reader.readString(file)) return COMMAND_FAILED;
    GameSession* session = GameSession::current();
    if (session == nullptr) return COMMAND_NEXT;
    const ChannelSetup& setup = music ? kMusic : effectChannel(channelName);
    StreamSound& channel = session->soundChannels[setup.channel];
    // The channel lets go of its old sound before the stream file behind it is closed and opened
    // anew.
    channel.stop();
    channel.release();
    DataFile& stream = session->streamFiles[setup.streamFile];
    stream.close();
    stream.open(file);
    stream.materialize(true);
    SoundChannelState& saved = session->gameState.*setup.saved;
    setSaved(saved, 0, 0);
    // Uses the name the stream has after materialize, so this call must stay below it.
    channel.open(stream.name, &session->soundDevice, setup.category, setup.segments, setup.seconds);
    // The name as the script gave it, never the temporary copy.
    copyFixedName(saved.file, file);
    // Only the channel is set to loop; saved.loop stays 0 until a draw command writes it.
    if (music) channel.setLoop(1);
    return COMMAND_NEXT;
}

void fadeIn(StreamSound& channel)
{
    channel.fadeVolumeTo(0, kFadeInStep);
}

// The music channel changes its loop setting after playback has started.
void applyMusic(StreamSound& channel, SoundChannelState& saved, Action action, bool skipping)
{
    switch (action) {
    case STOP_FADE:
    case STOP:
        // While skipping, a fade-out becomes an immediate stop.
        if (action == STOP_FADE && !skipping) {
            channel.fadeOut(kFadeOutStep);
            channel.setLoop(0);
        } else {
            channel.setLoop(0);
            channel.stop();
        }
        // While skipping the saved loop flag stays as it was.
        saved.playing = 0;
        if (!skipping) saved.loop = 0;
        return;
    case PLAY_FADE:
    case PLAY_LOOP_FADE: {
        const int loop = action == PLAY_LOOP_FADE ? 1 : 0;
        if (skipping) {
            channel.play(0, 0);
        } else {
            // The fade is set up first, and playback then starts at the low volume it climbs from.
            // While skipping, playback starts at 0, the volume where a fade would end.
            fadeIn(channel);
            channel.play(kFadeInStart, 0);
        }
        channel.setLoop(static_cast<BYTE>(loop));
        setSaved(saved, 1, loop);
        return;
    }
    case PLAY_LOOP:
    case PLAY_ONCE: {
        const int loop = action == PLAY_LOOP ? 1 : 0;
        channel.play(0, 0);
        channel.setLoop(static_cast<BYTE>(loop));
        setSaved(saved, 1, loop);
        return;
    }
    }
}

// The effect channels set the loop before playback starts, except a looping
// play of the first one while skipping; while skipping no fade is started and
// a one-shot effect of the first channel is dropped.
void applyEffect(StreamSound& channel, SoundChannelState& saved, Action action, bool skipping, bool first)
{
    switch (action) {
    // Unlike the music channel, an effect channel clears its saved loop flag on every stop,
    // skipping or not.
    case STOP_FADE:
        if (!skipping) {
            channel.fadeOut(kFadeOutStep);
            channel.setLoop(0);
            setSaved(saved, 0, 0);
            return;
        }
        [[fallthrough]];
    case STOP:
        channel.setLoop(0);
        channel.stop();
        setSaved(saved, 0, 0);
        return;
    case PLAY_FADE:
    case PLAY_LOOP_FADE:
    case PLAY_LOOP:
    case PLAY_ONCE: {
        const bool loop = action == PLAY_LOOP_FADE || action == PLAY_LOOP;
        // For example, "Sound_Play_Loop_Fade" gives loop and fade when not skipping, and loop
        // alone at full volume while skipping.
        const bool fade = !skipping && (action == PLAY_FADE || action == PLAY_LOOP_FADE);
        // Returns before setSaved, so the saved state keeps what the last command left there.
        if (skipping && first && !loop) return;
        if (skipping && first) {
            channel.play(0, 0);
            channel.setLoop(1);
        } else {
            if (fade) fadeIn(channel);
            // On this path the loop setting is in place before play is called, the reverse of the
            // order in applyMusic.
            channel.setLoop(loop ? 1 : 0);
            channel.play(fade ? kFadeInStart : 0, 0);
        }
        setSaved(saved, 1, loop ? 1 : 0);
        return;
    }
    }
}

// Works on whatever the last load left in the channel; the second string is the action keyword,
// not a file.
int draw(ScriptContext& context, char* arguments, ScriptCallError& error, int id, bool music)
{
    CommandRecord* record = addCommandRecord(&context, id);
    ArgumentReader reader(context, arguments, record, error);
    char channelName[kStringArgSize];
    char keyword[kStringArgSize];
    if (!reader.readString(channelName) || !reader.readString(keyword)) return COMMAND_FAILED;
    GameSession* session = GameSession::current();
    if (session == nullptr) return COMMAND_NEXT;
    const ChannelSetup& setup = music ? kMusic : effectChannel(channelName);
    StreamSound& channel = session->soundChannels[setup.channel];
    SoundChannelState& saved = session->gameState.*setup.saved;
    // Only the value 1 counts as skipping, as in startSkipping's own test.
    const bool skipping = context.skipping == 1;
    if (music)
        applyMusic(channel, saved, actionOf(keyword), skipping);
    else
        applyEffect(channel, saved, actionOf(keyword), skipping, setup.channel == CHANNEL_SE1);
    return COMMAND_NEXT;
}

}  // namespace

int runBGMLoad(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    return load(context, arguments, error, CMD_BGM_LOAD, true);
}

int runSELoad(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    return load(context, arguments, error, CMD_SE_LOAD, false);
}

int runBGMDraw(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    return draw(context, arguments, error, CMD_BGM_DRAW, true);
}

int runSEDraw(ScriptContext& context, char* arguments, ScriptCallError& error)
{
    return draw(context, arguments, error, CMD_SE_DRAW, false);
}
