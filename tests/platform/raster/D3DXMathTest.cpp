/*
 * Checks the matrix helpers by sending points through them and comparing where they land. Most
 * tests build a matrix, pass it to apply() and read the point back, which pins the row-vector
 * convention, the order of products and the sense of rotation. scaleAndTurnAbout is checked the
 * same way, about an anchor away from the origin.
 */
#include "graphics/TurnMatrix.h"
#include "platform/D3DXMath.h"

#include <gtest/gtest.h>

namespace {

D3DXVECTOR2 apply(const D3DXMATRIX& m, float x, float y)
{
    D3DXVECTOR2 in{x, y}, out;
    D3DXVec2TransformCoord(&out, &in, &m);
    return out;
}

TEST(D3DXMath, TranslationAndScalingActOnRowVectors)
{
    D3DXMATRIX t, s, m;
    D3DXMatrixTranslation(&t, 10, -4, 0);
    D3DXMatrixScaling(&s, 2, 3, 0);
    EXPECT_FLOAT_EQ(t._41, 10);
    EXPECT_FLOAT_EQ(t._42, -4);
    D3DXVECTOR2 p = apply(t, 1, 2);
    EXPECT_FLOAT_EQ(p.x, 11);
    EXPECT_FLOAT_EQ(p.y, -2);
    // Translate first, then scale: (1 + 10) * 2, (2 - 4) * 3.
    D3DXMatrixMultiply(&m, &t, &s);
    p = apply(m, 1, 2);
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, -6);
    // The other order scales first.
    D3DXMatrixMultiply(&m, &s, &t);
    p = apply(m, 1, 2);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 2);
}

TEST(D3DXMath, PositiveRotationTurnsClockwiseOnAYDownScreen)
{
    D3DXMATRIX z;
    D3DXMatrixRotationZ(&z, 1.5707964f);
    // The point to the right of the origin moves below it.
    D3DXVECTOR2 p = apply(z, 10, 0);
    // The angle is a rounded quarter turn, so the results are compared with a tolerance.
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 10, 1e-5);
    p = apply(z, 0, 10);
    EXPECT_NEAR(p.x, -10, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
}

TEST(D3DXMath, QuarterTurnAndMirrorAboutAnAnchor)
{
    // A centred width of 101 at x 200 turns about 200.5.
    D3DXMATRIX quarter = scaleAndTurnAbout(200.5f, 300, 1, 1, 0.25f);
    // The point starts 50 to the right of the anchor and ends 50 below it; 0.25 is a fraction of a
    // full turn.
    D3DXVECTOR2 p = apply(quarter, 250.5f, 300);
    EXPECT_NEAR(p.x, 200.5f, 1e-4);
    EXPECT_NEAR(p.y, 350, 1e-4);
    D3DXMATRIX mirror = scaleAndTurnAbout(200.5f, 300, -1, 1, 0);
    p = apply(mirror, 150, 310);
    // 150 lies 50.5 left of the anchor, so it lands at 200.5 + 50.5 = 251.
    EXPECT_FLOAT_EQ(p.x, 251);
    EXPECT_FLOAT_EQ(p.y, 310);
}

TEST(D3DXMath, MultiplyMayWriteOverAnInputAndTransformDividesByW)
{
    D3DXMATRIX a, b;
    D3DXMatrixTranslation(&a, 1, 2, 0);
    D3DXMatrixScaling(&b, 2, 2, 1);
    // The output is also the left input, so a product written in place too early would spoil its
    // own later terms.
    D3DXMatrixMultiply(&a, &a, &b);
    D3DXVECTOR2 p = apply(a, 0, 0);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 4);
    D3DXMATRIX w;
    D3DXMatrixIdentity(&w);
    w._44 = 2;
    w._14 = 1;
    p = apply(w, 2, 6);  // w = 2 * 1 + 2 = 4
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 1.5f);
}

}  // namespace
