// The 2-D transform every picture is drawn through: scale and turn about a
// point, in 32-bit floats with row vectors, multiplied left to right.
#pragma once

#include "platform/D3DXMath.h"

// One turn (360 degrees) in radians, as the drawing code has always used it.
constexpr float kRadiansPerTurn = 6.2831855f;

// Translation(-cx, -cy) x Scaling(scaleX, scaleY) x RotationZ(turns) x
// Translation(cx, cy): a positive turn rotates clockwise on the y-down screen.
D3DXMATRIX scaleAndTurnAbout(float cx, float cy, float scaleX, float scaleY, float turns);
