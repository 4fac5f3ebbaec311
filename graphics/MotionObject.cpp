#include "graphics/MotionObject.h"

#include "frame/Truncation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using Member = double MotionObject::*;

// What a key of each parameter does to an object.
enum class KeyEffect : std::uint8_t {
    Ignore,      // no storage or left inert
    Set,         // target = value
    SetSpread,   // target = value + randomSpread() x spread
    SetVA,       // VA = value, or 0 while skipping
    SetIndex,
    SetAlignX,
    SetAlignY,
    Time,
    End,
    Skip,
    RealTime,
    StepTime,
    Wait,
    RandomWait,
};

struct KeyRule {
    KeyEffect effect = KeyEffect::Ignore;
    Member target = nullptr;
    Member spread = nullptr;
};

constexpr std::array<Member, 108> kParameterMembers = {
    &MotionObject::X, &MotionObject::Y, &MotionObject::Z,
    &MotionObject::XMIN, &MotionObject::YMIN, &MotionObject::ZMIN,
    &MotionObject::XMAX, &MotionObject::YMAX, &MotionObject::ZMAX,
    &MotionObject::VX, &MotionObject::VY, &MotionObject::VZ,
    &MotionObject::VXMIN, &MotionObject::VYMIN, &MotionObject::VZMIN,
    &MotionObject::VXMAX, &MotionObject::VYMAX, &MotionObject::VZMAX,
    &MotionObject::AX, &MotionObject::AY, &MotionObject::AZ,
    &MotionObject::RX, &MotionObject::RY, &MotionObject::RZ,
    &MotionObject::RVX, &MotionObject::RVY, &MotionObject::RVZ,
    &MotionObject::W, &MotionObject::H, &MotionObject::WMIN, &MotionObject::HMIN,
    &MotionObject::WMAX, &MotionObject::HMAX, &MotionObject::VW, &MotionObject::VH,
    &MotionObject::VWMIN, &MotionObject::VHMIN, &MotionObject::VWMAX, &MotionObject::VHMAX,
    &MotionObject::AW, &MotionObject::AH, &MotionObject::RW, &MotionObject::RH,
    &MotionObject::RVW, &MotionObject::RVH,
    &MotionObject::SX, &MotionObject::SY, &MotionObject::SXMIN, &MotionObject::SYMIN,
    &MotionObject::SXMAX, &MotionObject::SYMAX, &MotionObject::VSX, &MotionObject::VSY,
    &MotionObject::VSXMIN, &MotionObject::VSYMIN, &MotionObject::VSXMAX, &MotionObject::VSYMAX,
    &MotionObject::ASX, &MotionObject::ASY, &MotionObject::RSX, &MotionObject::RSY,
    &MotionObject::RVSX, &MotionObject::RVSY,
    &MotionObject::T, &MotionObject::TMIN, &MotionObject::TMAX,
    &MotionObject::VT, &MotionObject::VTMIN, &MotionObject::VTMAX,
    &MotionObject::AT, &MotionObject::RT, &MotionObject::RVT,
    &MotionObject::A, &MotionObject::R, &MotionObject::G, &MotionObject::B,
    &MotionObject::AMIN, &MotionObject::RMIN, &MotionObject::GMIN, &MotionObject::BMIN,
    &MotionObject::AMAX, &MotionObject::RMAX, &MotionObject::GMAX, &MotionObject::BMAX,
    &MotionObject::VA, &MotionObject::VR, &MotionObject::VG, &MotionObject::VB,
    &MotionObject::VAMIN, &MotionObject::VRMIN, &MotionObject::VGMIN, &MotionObject::VBMIN,
    &MotionObject::VAMAX, &MotionObject::VRMAX, &MotionObject::VGMAX, &MotionObject::VBMAX,
    &MotionObject::AA, &MotionObject::AR, &MotionObject::AG, &MotionObject::AB,
    &MotionObject::RA, &MotionObject::RR, &MotionObject::RG, &MotionObject::RB,
    &MotionObject::RVA, &MotionObject::RVR, &MotionObject::RVG, &MotionObject::RVB,
};

constexpr Member memberOf(int parameter)
{
    switch (parameter) {
    case MOTION_VOL: return &MotionObject::VOL;
    case MOTION_VOLMIN: return &MotionObject::VOLMIN;
    case MOTION_VOLMAX: return &MotionObject::VOLMAX;
    case MOTION_VVOL: return &MotionObject::VVOL;
    case MOTION_WAIT: return &MotionObject::WAIT;
    case MOTION_RWAIT: return &MotionObject::RWAIT;
    default:
        if (parameter >= 0 && parameter < static_cast<int>(kParameterMembers.size())) {
            return kParameterMembers[static_cast<std::size_t>(parameter)];
        }
        return nullptr;
    }
}

constexpr std::array<KeyRule, MOTION_PARAMETER_COUNT> makeKeyRules()
{
    std::array<KeyRule, MOTION_PARAMETER_COUNT> rules{};
    auto set = [&rules](int p) { rules[static_cast<std::size_t>(p)] = {KeyEffect::Set, memberOf(p), nullptr}; };
    auto setRange = [&set](int first, int last) {
        for (int p = first; p <= last; ++p) set(p);
    };
    auto spread = [&rules](int p, int s) {
        rules[static_cast<std::size_t>(p)] = {KeyEffect::SetSpread, memberOf(p), memberOf(s)};
    };
    auto effect = [&rules](int p, KeyEffect e) { rules[static_cast<std::size_t>(p)] = {e, nullptr, nullptr}; };

    // Quantities that a key sets with a random spread around the value.
    spread(MOTION_X, MOTION_RX);
    spread(MOTION_Y, MOTION_RY);
    spread(MOTION_Z, MOTION_RZ);
    spread(MOTION_VX, MOTION_RVX);
    spread(MOTION_VY, MOTION_RVY);
    spread(MOTION_VZ, MOTION_RVZ);
    spread(MOTION_W, MOTION_RW);
    spread(MOTION_H, MOTION_RH);
    spread(MOTION_VW, MOTION_RVW);
    spread(MOTION_VH, MOTION_RVH);
    spread(MOTION_SX, MOTION_RSX);
    spread(MOTION_SY, MOTION_RSY);
    spread(MOTION_VSX, MOTION_RVSX);
    spread(MOTION_VSY, MOTION_RVSY);
    spread(MOTION_T, MOTION_RT);
    spread(MOTION_VT, MOTION_RVT);

    // Bounds, accelerations and spreads that a key sets as given.
    setRange(MOTION_XMIN, MOTION_ZMAX);
    setRange(MOTION_VXMIN, MOTION_VZMAX);
    setRange(MOTION_AX, MOTION_RVZ);
    setRange(MOTION_WMIN, MOTION_HMAX);
    setRange(MOTION_VWMIN, MOTION_VHMAX);
    setRange(MOTION_RW, MOTION_RVH);
    setRange(MOTION_SXMIN, MOTION_SYMAX);
    setRange(MOTION_VSXMIN, MOTION_VSYMAX);
    set(MOTION_TMIN);
    set(MOTION_TMAX);
    set(MOTION_VTMIN);
    set(MOTION_VTMAX);
    set(MOTION_RT);
    set(MOTION_RVT);
    setRange(MOTION_A, MOTION_BMAX);
    set(MOTION_VR);
    set(MOTION_VG);
    set(MOTION_VB);
    setRange(MOTION_VAMIN, MOTION_VBMAX);
    setRange(MOTION_VOL, MOTION_VVOL);

    effect(MOTION_VA, KeyEffect::SetVA);
    effect(MOTION_INDEX, KeyEffect::SetIndex);
    effect(MOTION_ALIGNX, KeyEffect::SetAlignX);
    effect(MOTION_ALIGNY, KeyEffect::SetAlignY);
    effect(MOTION_TIME, KeyEffect::Time);
    effect(MOTION_END, KeyEffect::End);
    effect(MOTION_SKIP, KeyEffect::Skip);
    effect(MOTION_REALTIME, KeyEffect::RealTime);
    effect(MOTION_STEPTIME, KeyEffect::StepTime);
    effect(MOTION_WAIT, KeyEffect::Wait);
    effect(MOTION_RWAIT, KeyEffect::RandomWait);
    // Everything else (AW, AH, ASX, ASY, AT, AA-AB, RSX-RVSY, RA-RVB, PLAY,
    // PLAY2, STOP, NONE) leaves the object as it is.
    return rules;
}

constexpr std::array<KeyRule, MOTION_PARAMETER_COUNT> kKeyRules = makeKeyRules();

// The quantities of the step-time integration, in the order it moves them
// (index = settled flag): each moves by its rate and is held within its
// bounds. A position moves before its velocity, by the velocity of the
// frame before.
struct Quantity {
    Member value;
    Member rate;
    Member low;
    Member high;
};

constexpr std::array<Quantity, MotionObject::kSettledCount> kQuantities = {{
    {&MotionObject::X, &MotionObject::VX, &MotionObject::XMIN, &MotionObject::XMAX},
    {&MotionObject::Y, &MotionObject::VY, &MotionObject::YMIN, &MotionObject::YMAX},
    {&MotionObject::Z, &MotionObject::VZ, &MotionObject::ZMIN, &MotionObject::ZMAX},
    {&MotionObject::VX, &MotionObject::AX, &MotionObject::VXMIN, &MotionObject::VXMAX},
    {&MotionObject::VY, &MotionObject::AY, &MotionObject::VYMIN, &MotionObject::VYMAX},
    {&MotionObject::VZ, &MotionObject::AZ, &MotionObject::VZMIN, &MotionObject::VZMAX},
    {&MotionObject::W, &MotionObject::VW, &MotionObject::WMIN, &MotionObject::WMAX},
    {&MotionObject::H, &MotionObject::VH, &MotionObject::HMIN, &MotionObject::HMAX},
    {&MotionObject::VW, &MotionObject::AW, &MotionObject::VWMIN, &MotionObject::VWMAX},
    {&MotionObject::VH, &MotionObject::AH, &MotionObject::VHMIN, &MotionObject::VHMAX},
    {&MotionObject::SX, &MotionObject::VSX, &MotionObject::SXMIN, &MotionObject::SXMAX},
    {&MotionObject::SY, &MotionObject::VSY, &MotionObject::SYMIN, &MotionObject::SYMAX},
    {&MotionObject::VSX, &MotionObject::ASX, &MotionObject::VSXMIN, &MotionObject::VSXMAX},
    {&MotionObject::VSY, &MotionObject::ASY, &MotionObject::VSYMIN, &MotionObject::VSYMAX},
    {&MotionObject::T, &MotionObject::VT, &MotionObject::TMIN, &MotionObject::TMAX},
    {&MotionObject::VT, &MotionObject::AT, &MotionObject::VTMIN, &MotionObject::VTMAX},
    {&MotionObject::A, &MotionObject::VA, &MotionObject::AMIN, &MotionObject::AMAX},
    {&MotionObject::R, &MotionObject::VR, &MotionObject::RMIN, &MotionObject::RMAX},
    {&MotionObject::G, &MotionObject::VG, &MotionObject::GMIN, &MotionObject::GMAX},
    {&MotionObject::B, &MotionObject::VB, &MotionObject::BMIN, &MotionObject::BMAX},
    {&MotionObject::VA, &MotionObject::AA, &MotionObject::VAMIN, &MotionObject::VAMAX},
    {&MotionObject::VR, &MotionObject::AR, &MotionObject::VRMIN, &MotionObject::VRMAX},
    {&MotionObject::VG, &MotionObject::AG, &MotionObject::VGMIN, &MotionObject::VGMAX},
    {&MotionObject::VB, &MotionObject::AB, &MotionObject::VBMIN, &MotionObject::VBMAX},
    {&MotionObject::VOL, &MotionObject::VVOL, &MotionObject::VOLMIN, &MotionObject::VOLMAX},
}};

constexpr std::uint32_t kAllQuantities = (1u << MotionObject::kSettledCount) - 1u;

// The quantities whose pass reads a member: as value, rate or bound.
constexpr std::uint32_t quantitiesReading(Member m)
{
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kQuantities.size(); ++i) {
        const Quantity& q = kQuantities[i];
        if (q.value == m || q.rate == m || q.low == m || q.high == m) mask |= 1u << i;
    }
    return mask;
}

// The quantities whose rate is quantity i's value: they move differently
// once it changes.
constexpr std::array<std::uint32_t, MotionObject::kSettledCount> makeRateReaders()
{
    std::array<std::uint32_t, MotionObject::kSettledCount> readers{};
    for (std::size_t i = 0; i < kQuantities.size(); ++i) {
        for (std::size_t j = 0; j < kQuantities.size(); ++j) {
            if (kQuantities[j].rate == kQuantities[i].value) readers[i] |= 1u << j;
        }
    }
    return readers;
}

constexpr std::array<std::uint32_t, MotionObject::kSettledCount> kRateReaders = makeRateReaders();

// A quantity is moved before the quantity that is its rate, so a pass never
// skips one whose rate changed earlier in the same pass.
constexpr bool ratesMoveLater()
{
    for (std::size_t i = 0; i < kRateReaders.size(); ++i) {
        if (kRateReaders[i] >> i != 0) return false;
    }
    return true;
}
static_assert(ratesMoveLater());

// The quantities a key of each parameter can disturb.
constexpr std::array<std::uint32_t, MOTION_PARAMETER_COUNT> makeKeyWakes()
{
    std::array<std::uint32_t, MOTION_PARAMETER_COUNT> wakes{};
    for (std::size_t p = 0; p < wakes.size(); ++p) {
        const KeyRule& rule = kKeyRules[p];
        if (rule.effect == KeyEffect::Set || rule.effect == KeyEffect::SetSpread) {
            wakes[p] = quantitiesReading(rule.target);
        } else if (rule.effect == KeyEffect::SetVA) {
            wakes[p] = quantitiesReading(&MotionObject::VA);
        }
    }
    return wakes;
}

constexpr std::array<std::uint32_t, MOTION_PARAMETER_COUNT> kKeyWakes = makeKeyWakes();

// step + 1 and step - 1 in 32-bit two's-complement arithmetic.
std::int32_t stepAfter(std::int32_t s)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s) + 1u);
}

std::int32_t stepBefore(std::int32_t s)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s) - 1u);
}

// One quantity of the step-time integration: moves by its rate, then is held
// at a bound it reaches. Returns the settled flag.
inline std::uint8_t integrate(double& q, double rate, double lo, double hi)
{
    std::uint8_t atRest = 1;
    if (rate != 0.0) {
        q += rate;
        atRest = 0;
    }
    if (q >= hi) {
        q = hi;
        atRest = 1;
    } else if (q <= lo) {
        q = lo;
        atRest = 1;
    }
    return atRest;
}

inline void addClamped(double& q, double rate)
{
    q += rate;
    if (q > 1.0) {
        q = 1.0;
    } else if (q < 0.0) {
        q = 0.0;
    }
}

inline std::uint32_t channel(double factor)
{
    double v = factor * 255.0;
    if (!(v > 0.0)) return 0;  // negative or NaN
    if (v >= 255.0) return 255;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

MotionObject::MotionObject()
{
    reset();
    restartTimer();
}

void MotionObject::detach()
{
    track = nullptr;
}

void MotionObject::reset()
{
    moving_ = kAllQuantities;
    for (auto& s : settled) s = 0;
    allSettled = 0;
    step = 0;
    for (Member m : kParameterMembers) this->*m = 0.0;
    VOL = VOLMIN = VOLMAX = VVOL = 0.0;
    WAIT = RWAIT = 0.0;
    INDEX = ALIGNX = ALIGNY = 0;
    finished = 0;
    skip = 0;
    realTime = 0;
    stepTime = 0;
    hitWidth = 0;
    hitHeight = 0;

    W = H = 1.0;
    R = G = B = 1.0;
    VOL = 1.0;
    finished = 1;
}

void MotionObject::setAttachDefaults()
{
    XMIN = YMIN = ZMIN = VXMIN = VYMIN = VZMIN = SXMIN = SYMIN = VSXMIN = VSYMIN = -1024.0;
    XMAX = YMAX = ZMAX = VXMAX = VYMAX = VZMAX = SXMAX = SYMAX = VSXMAX = VSYMAX = 1024.0;
    WMIN = HMIN = VWMIN = VHMIN = -1.0;
    WMAX = HMAX = VWMAX = VHMAX = 2.0;
    TMIN = VTMIN = VAMIN = VRMIN = VGMIN = VBMIN = VOLMIN = -1.0;
    TMAX = VTMAX = AMAX = RMAX = GMAX = BMAX = VAMAX = VRMAX = VGMAX = VBMAX = VOLMAX = 1.0;
    AMIN = RMIN = GMIN = BMIN = 0.0;
    moving_ = kAllQuantities;
    WAIT = 0.0;
    step = 0;
    stepTime = 1;
    realTime = 0;
    finished = 0;
    for (auto& s : settled) s = 0;
    allSettled = 1;
}

void MotionObject::attach(MotionTrack* newTrack)
{
    track = newTrack;
    setAttachDefaults();
}

void MotionObject::restartTimer()
{
    timer.start();
    timer.resume();
}

void MotionObject::restart()
{
    const std::uint8_t keepSkip = skip;
    reset();
    setAttachDefaults();
    skip = keepSkip;
}

std::uint8_t MotionObject::isFinished()
{
    return finished;
}

std::uint32_t MotionObject::packColour() const
{
    return (channel(A) << 24) | (channel(R) << 16) | (channel(G) << 8) | channel(B);
}

void MotionObject::wake()
{
    moving_ = kAllQuantities;
}

double* MotionObject::parameterSlot(int parameter)
{
    wake();
    Member m = memberOf(parameter);
    return m ? &(this->*m) : nullptr;
}

void MotionObject::applyKey(int parameter, double value)
{
    if (parameter < 0 || parameter >= MOTION_PARAMETER_COUNT) return;
    const KeyRule& rule = kKeyRules[static_cast<std::size_t>(parameter)];
    moving_ |= kKeyWakes[static_cast<std::size_t>(parameter)];
    switch (rule.effect) {
    case KeyEffect::Ignore:
        break;
    case KeyEffect::Set:
        this->*rule.target = value;
        break;
    case KeyEffect::SetSpread:
        // One draw for every such key, whatever the spread is.
        this->*rule.target = value + randomSpread() * (this->*rule.spread);
        break;
    case KeyEffect::SetVA:
        // Fades are suppressed while skipping.
        VA = skip ? 0.0 : value;
        break;
    case KeyEffect::SetIndex:
        INDEX = truncateToInt32(value);
        break;
    case KeyEffect::SetAlignX:
        ALIGNX = truncateToInt32(value);
        break;
    case KeyEffect::SetAlignY:
        ALIGNY = truncateToInt32(value);
        break;
    case KeyEffect::Time:
        // The advance at the end of the frame makes the step the key's value.
        step = stepBefore(truncateToInt32(value));
        break;
    case KeyEffect::End:
        finished = 1;
        realTime = 0;
        stepTime = 1;
        break;
    case KeyEffect::Skip:
        skip = 1;
        break;
    case KeyEffect::RealTime:
        realTime = 1;
        stepTime = 0;
        break;
    case KeyEffect::StepTime:
        stepTime = 1;
        realTime = 0;
        break;
    case KeyEffect::Wait:
        WAIT = value + randomSpread() * RWAIT;
        timer.lap();
        break;
    case KeyEffect::RandomWait:
        RWAIT = value;
        timer.lap();
        break;
    }
}

int MotionObject::applyStepKeys()
{
    int found = 0;
    track->cursor = 0;
    track->stepToMatch = step;
    while (const KeyEntry* key = track->nextKeyAt()) {
        applyKey(key->parameter, key->value);
        ++found;
    }
    return found;
}

void MotionObject::runToEnd()
{
    if (!track || track->keys.empty()) return;
    // The last step that holds a key: beyond it nothing can end the run.
    std::int32_t lastKeyStep = track->keys.front().step;
    for (const KeyEntry& k : track->keys) {
        if (k.step > lastKeyStep) lastKeyStep = k.step;
    }
    for (int n = 0; n < kSkipStepLimit && !finished; ++n) {
        if (step > lastKeyStep) return;
        if (applyStepKeys() == 0) {
            // Jump over empty steps (start delays, gaps) to the next step that
            // holds a key; the result is the same as stepping through them.
            std::int32_t next = lastKeyStep;
            for (const KeyEntry& k : track->keys) {
                if (k.step > step && k.step < next) next = k.step;
            }
            step = next;
            continue;
        }
        step = stepAfter(step);
    }
}

void MotionObject::integrateStepTime()
{
    // A quantity left out has no rate and stands within its bounds: its
    // pass would change nothing and call it settled.
    std::memset(settled, 1, sizeof settled);
    std::uint8_t all = 1;
    std::uint32_t next = 0;
    for (std::uint32_t left = moving_; left != 0; left &= left - 1) {
        const int i = __builtin_ctz(left);
        const Quantity& k = kQuantities[static_cast<std::size_t>(i)];
        double& q = this->*k.value;
        const double before = q;
        const double rate = this->*k.rate;
        const std::uint8_t s = integrate(q, rate, this->*k.low, this->*k.high);
        settled[i] = s;
        all &= s;
        // It moves again next time if it has a rate or has not yet come to
        // its bound (or is NaN); a changed value changes what reads it.
        if (rate != 0.0 || !(q == before)) {
            next |= 1u << i;
            if (!(q == before)) next |= kRateReaders[static_cast<std::size_t>(i)];
        }
    }
    moving_ = next;
    allSettled = all;

    if ((allSettled && WAIT <= 0.0) || skip) step = stepAfter(step);
}

void MotionObject::integrateRealTime()
{
    // Unclamped and unconditional: afterwards every quantity may need its
    // step-time pass again.
    moving_ = kAllQuantities;
    X += VX;
    Y += VY;
    Z += VZ;
    VX += AX;
    VY += AY;
    VZ += AZ;
    W += VW;
    H += VH;
    VW += AW;
    VH += AH;
    SX += VSX;
    SY += VSY;
    VSX += ASX;
    VSY += ASY;
    T += VT;
    VT += AT;
    addClamped(A, VA);
    addClamped(R, VR);
    addClamped(G, VG);
    addClamped(B, VB);
    addClamped(VA, AA);
    addClamped(VR, AR);
    addClamped(VG, AG);
    addClamped(VB, AB);
    addClamped(VOL, VVOL);

    if (WAIT <= 0.0) step = stepAfter(step);
}

void MotionObject::update()
{
    // A pause ends when its time is up, or at once while skipping.
    if (WAIT > 0.0 && (skip || timer.sinceMark() >= WAIT)) {
        WAIT = 0.0;
        timer.lap();
        step = stepAfter(step);
    }

    if (skip) {
        if (!finished) runToEnd();
    } else if (track && WAIT <= 0.0 && allSettled) {
        applyStepKeys();
    }

    if (stepTime) {
        integrateStepTime();
    } else {
        integrateRealTime();
    }
}
