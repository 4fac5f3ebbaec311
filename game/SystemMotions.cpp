/*
 * Builds the shared motion tracks from constant tables. Each table row is a key made of a step, a
 * parameter and a value, and each track is a name with a run of such keys. The reset track is made
 * first from a plain list of parameters, then the other tracks follow in table order, so a track's
 * place in the table fixes its id. Nothing is kept here afterwards: the list passed in holds the
 * result, and it has to be empty beforehand for the ids to start at 0.
 */
#include "game/SystemMotions.h"

#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"
#include "graphics/MotionTrackList.h"

#include <span>

namespace {

// One addKey call as data. Several keys may share a step, and they are handed to the track in the
// order written, so keep rows sorted by step.
struct Key {
    int step;
    MotionParameter parameter;
    double value;
};

// The span only points at a key array, which must therefore have static lifetime, as the constexpr
// arrays below do.
struct Motion {
    const char* name;
    std::span<const Key> keys;
};

// The parameters "sysResetParam" sets to 0 after switching to real time.
constexpr MotionParameter kResetParameters[] = {
    MOTION_X,   MOTION_Y,   MOTION_Z,   MOTION_VX,  MOTION_VY,  MOTION_VZ,  MOTION_AX,     MOTION_AY,
    MOTION_AZ,  MOTION_RX,  MOTION_RY,  MOTION_RZ,  MOTION_RVX, MOTION_RVY, MOTION_RVZ,    MOTION_W,
    MOTION_H,   MOTION_VW,  MOTION_VH,  MOTION_AW,  MOTION_AH,  MOTION_RW,  MOTION_RH,     MOTION_RVW,
    MOTION_RVH, MOTION_T,   MOTION_VT,  MOTION_AT,  MOTION_RT,  MOTION_RVT, MOTION_A,      MOTION_R,
    MOTION_G,   MOTION_B,   MOTION_VA,  MOTION_VR,  MOTION_VG,  MOTION_VB,  MOTION_AA,     MOTION_AR,
    MOTION_AG,  MOTION_AB,  MOTION_RA,  MOTION_RR,  MOTION_RG,  MOTION_RB,  MOTION_RVA,    MOTION_RVR,
    MOTION_RVG, MOTION_RVB, MOTION_INDEX, MOTION_ALIGNX, MOTION_ALIGNY,
};

// Alpha and its limits are set at step 0 with the rate held at 0, and the rate starts only at step
// 10. At 0.004 per increment, going from 0 to 1 takes 250 increments.
constexpr Key kSysFadein500ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_A, 0}, {0, MOTION_AMAX, 1}, {0, MOTION_AMIN, 0}, {0, MOTION_VA, 0},
    {10, MOTION_VA, 0.004}, {20, MOTION_END, 1},
};
// The mirror of the fade in: it starts from alpha 1, whatever the layer showed before, and the
// rate is negative.
constexpr Key kSysFadeout500ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_A, 1}, {0, MOTION_AMAX, 1}, {0, MOTION_AMIN, 0}, {0, MOTION_VA, 0},
    {10, MOTION_VA, -0.004}, {20, MOTION_END, 1},
};
// Alpha is not touched at step 0: it becomes 1 at step 10, behind the wait key.
constexpr Key kSysTimeWait3000ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_WAIT, 3}, {10, MOTION_A, 1}, {20, MOTION_END, 1},
};
// VA is written along with A, so that a rate left by an earlier fade does not go on changing the
// alpha set here.
constexpr Key kSysShow0ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_A, 1}, {0, MOTION_VA, 0}, {10, MOTION_END, 1},
};
constexpr Key kSysHide0ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_A, 0}, {0, MOTION_VA, 0}, {10, MOTION_END, 1},
};
// Same shape as the slower fade, but at 0.03 per increment the way from 0 to 1 takes 34 increments
// (1 / 0.03 = 33.3) instead of 250.
constexpr Key kSysFadein250ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_A, 0}, {0, MOTION_AMAX, 1}, {0, MOTION_AMIN, 0}, {0, MOTION_VA, 0},
    {10, MOTION_VA, 0.03}, {20, MOTION_END, 1},
};
constexpr Key kSysFadeout250ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_A, 1}, {0, MOTION_AMAX, 1}, {0, MOTION_AMIN, 0}, {0, MOTION_VA, 0},
    {10, MOTION_VA, -0.03}, {20, MOTION_END, 1},
};
constexpr Key kSysSndPlay[] = {
    {0, MOTION_REALTIME, 1}, {0, MOTION_X, 0}, {0, MOTION_Y, 0}, {0, MOTION_Z, 1}, {0, MOTION_VOL, 1},
    {0, MOTION_PLAY, 1}, {10, MOTION_END, 1},
};
// Differs from sysSndPlay only in the PLAY value, -1 in place of 1.
constexpr Key kSysSndLoopPlay[] = {
    {0, MOTION_REALTIME, 1}, {0, MOTION_X, 0}, {0, MOTION_Y, 0}, {0, MOTION_Z, 1}, {0, MOTION_VOL, 1},
    {0, MOTION_PLAY, -1}, {10, MOTION_END, 1},
};
constexpr Key kSysSndStop[] = {
    {0, MOTION_REALTIME, 1}, {0, MOTION_X, 0}, {0, MOTION_Y, 0}, {0, MOTION_Z, 1}, {0, MOTION_VOL, 0},
    {0, MOTION_STOP, 1}, {10, MOTION_END, 1},
};

// No step-mode key: it runs in the step mode attaching sets (step time).
constexpr Key kSysSndPlay250ms[] = {
    {0, MOTION_VVOL, 0}, {0, MOTION_VOLMAX, 1}, {0, MOTION_VOLMIN, 0}, {0, MOTION_X, 0}, {0, MOTION_Y, 0},
    {0, MOTION_Z, 1}, {0, MOTION_VOL, 0}, {0, MOTION_PLAY, 1}, {10, MOTION_VVOL, 0.008}, {20, MOTION_END, 1},
};
constexpr Key kSysSndLoopPlay250ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_VVOL, 0}, {0, MOTION_VOLMAX, 1}, {0, MOTION_VOLMIN, 0}, {0, MOTION_X, 0},
    {0, MOTION_Y, 0}, {0, MOTION_Z, 1}, {0, MOTION_VOL, 0}, {0, MOTION_PLAY, -1}, {10, MOTION_VVOL, 0.008},
    {20, MOTION_END, 1},
};
// The volume starts at 1 and falls from step 10. STOP has a step of its own, 15, between the start
// of the fall and the end; moved to step 0 it would come before the fade.
constexpr Key kSysSndStop250ms[] = {
    {0, MOTION_STEPTIME, 1}, {0, MOTION_VVOL, 0}, {0, MOTION_VOLMAX, 1}, {0, MOTION_VOLMIN, 0}, {0, MOTION_X, 0},
    {0, MOTION_Y, 0}, {0, MOTION_Z, 1}, {0, MOTION_VOL, 1}, {10, MOTION_VVOL, -0.008}, {15, MOTION_STOP, 1},
    {20, MOTION_END, 1},
};
// STOP at step 0 comes before PLAY at step 5, so a sound that is already playing is stopped and
// then started again.
constexpr Key kSysSndPlay2[] = {
    {0, MOTION_REALTIME, 1}, {0, MOTION_X, 0}, {0, MOTION_Y, 0}, {0, MOTION_Z, 1}, {0, MOTION_VOL, 1},
    {0, MOTION_STOP, 1}, {5, MOTION_PLAY, 1}, {10, MOTION_END, 1},
};

// "sysResetParam" is built from kResetParameters; these are the other fourteen.
constexpr Motion kMotions[] = {
    {"sysFadein_500ms", kSysFadein500ms},
    {"sysFadeout_500ms", kSysFadeout500ms},
    {"sysTimeWait_3000ms", kSysTimeWait3000ms},
    {"sysShow_0ms", kSysShow0ms},
    {"sysHide_0ms", kSysHide0ms},
    {"sysFadein_250ms", kSysFadein250ms},
    {"sysFadeout_250ms", kSysFadeout250ms},
    {"sysSndPlay", kSysSndPlay},
    {"sysSndLoopPlay", kSysSndLoopPlay},
    {"sysSndStop", kSysSndStop},
    {"sysSndPlay_250ms", kSysSndPlay250ms},
    {"sysSndLoopPlay_250ms", kSysSndLoopPlay250ms},
    {"sysSndStop_250ms", kSysSndStop250ms},
    {"sysSndPlay2", kSysSndPlay2},
};

// A new track in the list, found again by its name as every track is.
MotionTrack* createNamedTrack(MotionTrackList& list, const char* name)
{
    list.createTrack(name);
    // The callers use this pointer without a null test, so the name must be one that findTrack
    // finds.
    return list.track(list.findTrack(name));
}

}  // namespace

void defineSystemMotions(MotionTrackList& list)
{
    MotionTrack* reset = createNamedTrack(list, "sysResetParam");
    reset->addKey(0, MOTION_REALTIME, 1);
    for (MotionParameter parameter : kResetParameters) reset->addKey(0, parameter, 0);
    // Ids follow the table: entry i gets id i + 1, because sysResetParam took 0. sysHide_0ms is
    // entry 4 and so id 5, sysFadein_250ms is entry 5 and so id 6. Inserting or moving an entry
    // shifts the ids behind it.
    for (const Motion& motion : kMotions) {
        MotionTrack* track = createNamedTrack(list, motion.name);
        for (const Key& key : motion.keys) track->addKey(key.step, key.parameter, key.value);
    }
}
