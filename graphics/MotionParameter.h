// The vocabulary of motion parameters: 126 upper-case names whose index is
// their position in motionParameterNames. Keys of a MotionTrack carry these
// indexes; a MotionObject holds the parameters that have storage.
#pragma once

#include <string_view>

// The names in index order; the list drives both the enumeration and the table.
#define DRESMUL_MOTION_PARAMETERS(P)                                                         \
    P(X) P(Y) P(Z) P(XMIN) P(YMIN) P(ZMIN) P(XMAX) P(YMAX) P(ZMAX)                           \
    P(VX) P(VY) P(VZ) P(VXMIN) P(VYMIN) P(VZMIN) P(VXMAX) P(VYMAX) P(VZMAX)                  \
    P(AX) P(AY) P(AZ) P(RX) P(RY) P(RZ) P(RVX) P(RVY) P(RVZ)                                 \
    P(W) P(H) P(WMIN) P(HMIN) P(WMAX) P(HMAX) P(VW) P(VH) P(VWMIN) P(VHMIN) P(VWMAX) P(VHMAX) \
    P(AW) P(AH) P(RW) P(RH) P(RVW) P(RVH)                                                    \
    P(SX) P(SY) P(SXMIN) P(SYMIN) P(SXMAX) P(SYMAX)                                          \
    P(VSX) P(VSY) P(VSXMIN) P(VSYMIN) P(VSXMAX) P(VSYMAX)                                    \
    P(ASX) P(ASY) P(RSX) P(RSY) P(RVSX) P(RVSY)                                              \
    P(T) P(TMIN) P(TMAX) P(VT) P(VTMIN) P(VTMAX) P(AT) P(RT) P(RVT)                          \
    P(A) P(R) P(G) P(B) P(AMIN) P(RMIN) P(GMIN) P(BMIN) P(AMAX) P(RMAX) P(GMAX) P(BMAX)      \
    P(VA) P(VR) P(VG) P(VB) P(VAMIN) P(VRMIN) P(VGMIN) P(VBMIN)                              \
    P(VAMAX) P(VRMAX) P(VGMAX) P(VBMAX)                                                      \
    P(AA) P(AR) P(AG) P(AB) P(RA) P(RR) P(RG) P(RB) P(RVA) P(RVR) P(RVG) P(RVB)              \
    P(INDEX) P(ALIGNX) P(ALIGNY) P(PLAY) P(PLAY2) P(STOP)                                    \
    P(VOL) P(VOLMIN) P(VOLMAX) P(VVOL)                                                       \
    P(TIME) P(END) P(SKIP) P(REALTIME) P(STEPTIME) P(WAIT) P(RWAIT) P(NONE)

enum MotionParameter : int {
#define DRESMUL_MOTION_ENUMERATOR(name) MOTION_##name,
    DRESMUL_MOTION_PARAMETERS(DRESMUL_MOTION_ENUMERATOR)
#undef DRESMUL_MOTION_ENUMERATOR
    MOTION_PARAMETER_COUNT
};

static_assert(MOTION_PARAMETER_COUNT == 126);
static_assert(MOTION_RVB == 107 && MOTION_INDEX == 108 && MOTION_VOL == 114 && MOTION_TIME == 118);

// The names, index = MotionParameter value.
extern const char* const motionParameterNames[MOTION_PARAMETER_COUNT];

// Index of the parameter with exactly this name (case-sensitive, same length),
// or -1 when there is none.
int findMotionParameter(std::string_view name);

// A random spread factor in [-0.5, +0.5], drawn from the shared generator.
double randomSpread();
