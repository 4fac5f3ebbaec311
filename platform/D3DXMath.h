// The 2-D matrix helpers of the Direct3D extension library that the drawing code
// uses: 4 x 4 float matrices for row vectors (a point is transformed as v * M),
// translation, scaling, rotation about z, multiplication and the transform of
// a 2-D point with the homogeneous divide.
#pragma once

struct D3DXVECTOR2 {
    float x;
    float y;
};

struct D3DXMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

// The functions return `out`, as the library does, so calls can be chained.
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
// A positive angle (radians) turns x toward y: clockwise on a y-down screen.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
// out = m1 * m2: m1 applies first. out may be one of the inputs.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);
// (x, y, 0, 1) * m, divided by the resulting w.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
