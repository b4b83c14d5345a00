#pragma once
// A tiny figure for the character drawing tests: a body quad two units tall
// with a textured material and two socket triangles, and animations that move
// every corner alike, so a pose tells at once which animation and time it is.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/VXOWriter.h"
#include "engine/render/Vec3f.h"
#include "engine/render/VertexAnimationWriter.h"

namespace FigureFixture
{
// A body quad two units tall (textured) and two socket triangles (untextured):
// the first with its right angle at its second corner, the second at its third.
inline const VX::Vec3f kCorners[10] = {
    {-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 2, 0}, {-0.5f, 1.5f, 0},  // body
    {0, 1, 0},     {1, 1, 0},    {1, 2, 0},                         // right angle at (1, 1)
    {1, 0.5f, 1},  {0, 0.5f, 2}, {0, 0.5f, 1},                      // right angle at (0, 0.5, 1)
};

inline void WriteFixtureModel(const std::string& base, int sockets = 2)
{
    VX::VXOWriter writer;
    VX::VXOWriter::Material body;
    body.mName = "body";
    body.mF[3] = 1.0f;
    body.mTextureName = "fig_body.png";
    VX::VXOWriter::Material hands;
    hands.mName = "hands";
    hands.mF[3] = 1.0f;
    writer.mMaterials = {body, hands};
    writer.mLayers.emplace_back();
    VX::VXOWriter::Layer& layer = writer.mLayers.back();
    layer.mName = "body";
    for (const VX::Vec3f& p : kCorners)
    {
        VX::VXOWriter::Vertex v;
        v.mX = p.x;
        v.mY = p.y;
        v.mZ = p.z;
        layer.mVertices.push_back(v);
        layer.mCloneGroups.push_back(1);
    }
    auto face = [&](int material, int a, int b, int c) {
        VX::VXOWriter::Face f;
        f.mMaterial = material;
        f.mA = uint16_t(a);
        f.mB = uint16_t(b);
        f.mC = uint16_t(c);
        layer.mFaces.push_back(f);
    };
    face(0, 0, 1, 2);
    face(0, 0, 2, 3);
    if (sockets >= 1)
        face(1, 4, 5, 6);
    if (sockets >= 2)
        face(1, 7, 8, 9);
    std::string reason;
    ASSERT_TRUE(writer.Check(reason)) << reason;
    ASSERT_TRUE(VX::VXOWriter::SaveFile(base + ".vxo", writer.WriteModel()));
    ASSERT_TRUE(VX::VXOWriter::SaveFile(base + ".clone", writer.WriteClones()));
}

// Moves by (dx, dy) units over one second, 24 frames: at its own rate 24.
// With frames = 1 it is a single still frame.
inline void WriteMove(const std::string& path, float dx, float dy, int frames = 2)
{
    VX::VertexAnimationWriter writer;
    for (int k = 0; k < frames; ++k)
    {
        VX::VertexAnimationWriter::Keyframe key;
        key.mTime = float(k);
        key.mFrameNumber = 24 * k;
        for (const VX::Vec3f& p : kCorners)
            key.mPositions.push_back(VX::Vec3f(p.x + dx * float(k), p.y + dy * float(k), p.z));
        writer.mKeyframes.push_back(key);
    }
    float scale = writer.ChooseScale();
    std::string reason;
    ASSERT_TRUE(writer.Check(scale, reason)) << reason;
    ASSERT_TRUE(VX::VXOWriter::SaveFile(path, writer.Write(scale)));
}


inline void WriteRise(const std::string& path, int frames = 2)
{
    WriteMove(path, 0.0f, 1.0f, frames);
}
} // namespace FigureFixture
