// Anything animated by a MotionTrack: every layer and every character of a
// text layer. Once per frame its owner calls update(), which applies the keys
// of the current step, integrates velocities and accelerations, clamps the
// results, decides whether everything has come to rest and advances the step.
// Parameters, alignment, hit size and flags are plain fields that screens,
// scripts and drawing read and write directly.
//
// An update integrates only the quantities that can still move: once a
// quantity has no rate and stands within its bounds it is left alone until
// something may have changed it. Keys, reset, attach, restart and
// parameterSlot() see to that themselves; code that writes a quantity, its
// rate or a bound directly calls wake() afterwards. The fields an update
// always reads come first, so an object at rest costs one cache line.
#pragma once

#include "frame/Stopwatch.h"
#include "graphics/MotionParameter.h"
#include "graphics/MotionTrack.h"

#include <cstdint>

class alignas(64) MotionObject {
    // Bit i: quantity i (settled[i]) may move on the next step-time pass.
    // First, so that it shares a cache line with the fields below.
    std::uint32_t moving_;

public:
    // Number of quantities the step-time integration moves (one settled flag each).
    static constexpr int kSettledCount = 25;
    // Most steps one skipping update runs through before it gives up (a track
    // without END, or a TIME loop).
    static constexpr int kSkipStepLimit = 4096;

    // Timer constructed, no track, reset (invisible, finished), timer started.
    MotionObject();
    virtual ~MotionObject() = default;

    // track = null; nothing else changes.
    virtual void detach();
    // Every field from the settled flags on becomes 0; then W, H, R, G, B and
    // VOL = 1 and finished = 1. Track and timer stay.
    virtual void reset();
    // Follows the track (may be null) from step 0 with the attach defaults.
    virtual void attach(MotionTrack* newTrack);
    // The timer's start, then resume.
    virtual void restartTimer();
    // reset and the attach defaults, keeping the track and the skip flag.
    virtual void restart();
    // One frame of motion.
    virtual void update();
    virtual std::uint8_t isFinished();

    // A, R, G, B packed to 32-bit ARGB, each factor times 255 truncated and
    // held to 0..255.
    std::uint32_t packColour() const;

    // After a direct write of a quantity, its rate or a bound: the next update
    // integrates every quantity again.
    void wake();

    // Applies one key to the object, as the track lookup does.
    void applyKey(int parameter, double value);
    // The double that stores a parameter, or null for parameters without
    // storage (INDEX, ALIGNX, ALIGNY, PLAY, PLAY2, STOP, TIME, END, SKIP,
    // REALTIME, STEPTIME, NONE) and indexes outside the vocabulary. The
    // object counts as written (wake()).
    double* parameterSlot(int parameter);

    // The fields every update reads.
    MotionTrack* track = nullptr;  // not owned
    std::int32_t step;  // may be negative: a start delay
    std::uint8_t allSettled;
    std::uint8_t finished;
    std::uint8_t skip;      // 1: run through to the END at once
    std::uint8_t realTime;
    std::uint8_t stepTime;
    std::uint8_t settled[kSettledCount];  // 1 = that quantity is at rest
    // Parameters 123-124; WAIT > 0 pauses the step counter (seconds).
    double WAIT, RWAIT;

    // Parameters 0-107, in vocabulary order.
    double X, Y, Z, XMIN, YMIN, ZMIN, XMAX, YMAX, ZMAX;
    double VX, VY, VZ, VXMIN, VYMIN, VZMIN, VXMAX, VYMAX, VZMAX;
    double AX, AY, AZ, RX, RY, RZ, RVX, RVY, RVZ;
    double W, H, WMIN, HMIN, WMAX, HMAX, VW, VH, VWMIN, VHMIN, VWMAX, VHMAX;
    double AW, AH, RW, RH, RVW, RVH;
    double SX, SY, SXMIN, SYMIN, SXMAX, SYMAX, VSX, VSY, VSXMIN, VSYMIN, VSXMAX, VSYMAX;
    double ASX, ASY, RSX, RSY, RVSX, RVSY;
    double T, TMIN, TMAX, VT, VTMIN, VTMAX, AT, RT, RVT;
    double A, R, G, B, AMIN, RMIN, GMIN, BMIN, AMAX, RMAX, GMAX, BMAX;
    double VA, VR, VG, VB, VAMIN, VRMIN, VGMIN, VBMIN, VAMAX, VRMAX, VGMAX, VBMAX;
    double AA, AR, AG, AB, RA, RR, RG, RB, RVA, RVR, RVG, RVB;
    // Parameters 114-117.
    double VOL, VOLMIN, VOLMAX, VVOL;
    // Parameters 108-110, truncated toward zero from key values.
    std::int32_t INDEX, ALIGNX, ALIGNY;

    std::int32_t hitWidth;  // pointer-test rectangle from (X, Y)
    std::int32_t hitHeight;
    Stopwatch timer;  // measures WAIT pauses

private:
    void setAttachDefaults();
    // Applies the keys of the current step; returns how many were found.
    int applyStepKeys();
    // The skipping part of update: every remaining step up to the END.
    void runToEnd();
    void integrateStepTime();
    void integrateRealTime();
};
