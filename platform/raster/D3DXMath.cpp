/*
 * Builds and combines 4x4 matrices for row vectors: a point is multiplied from the left,
 * translation sits in the fourth row, and in a product m1 takes effect before m2. The functions
 * return their output pointer, so calls can be nested.
 */
#include "platform/D3DXMath.h"

#include <cmath>

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[r][c] = r == c ? 1.0f : 0.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    D3DXMatrixIdentity(out);
    // Turns x towards y: at 90 degrees (1, 0) becomes (0, 1).
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    // Built in a local so that out may be the same matrix as m1 or m2.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m1->m[i][0] * m2->m[0][j] + m1->m[i][1] * m2->m[1][j] + m1->m[i][2] * m2->m[2][j] +
                        m1->m[i][3] * m2->m[3][j];
        }
    }
    *out = r;
    return out;
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // Takes z as 0 and w as 1, so the third row plays no part. The locals allow out and v to be
    // the same vector.
    float x = v->x * m->_11 + v->y * m->_21 + m->_41;
    float y = v->x * m->_12 + v->y * m->_22 + m->_42;
    float w = v->x * m->_14 + v->y * m->_24 + m->_44;
    if (w != 0.0f) {
        x /= w;
        y /= w;
    }
    out->x = x;
    out->y = y;
    return out;
}
