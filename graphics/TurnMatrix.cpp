/*
 * Composes four matrices so that the pivot (cx, cy) maps to itself: with both scales 2 and turn
 * 0.25, (cx + 1, cy) lands at (cx, cy + 2).
 */
#include "graphics/TurnMatrix.h"

D3DXMATRIX scaleAndTurnAbout(float cx, float cy, float scaleX, float scaleY, float turns)
{
    D3DXMATRIX toPoint, scale, turn, back, m;
    D3DXMatrixTranslation(&toPoint, -cx, -cy, 0.0f);
    D3DXMatrixScaling(&scale, scaleX, scaleY, 0.0f);
    D3DXMatrixRotationZ(&turn, turns * kRadiansPerTurn);
    D3DXMatrixTranslation(&back, cx, cy, 0.0f);
    D3DXMatrixMultiply(&m, &toPoint, &scale);
    D3DXMatrixMultiply(&m, &m, &turn);
    D3DXMatrixMultiply(&m, &m, &back);
    return m;
}
