/*
 * Gives scene tests a renderer that records its calls, plus small meshes and objects to feed it.
 * The fixture loads the module before a test and shuts it down afterwards; a test calls
 * StartRecording() once its own setup calls are done, exercises the scene, and compares the
 * strings Calls() returns. LoggingObject shows draw order without looking at renderer calls, and
 * Project() serves tests that read real pixels back.
 */
#pragma once

// The null renderer module loaded as the program loads it, with its call
// recording, and small scene objects for the scene tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/SceneObject.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/support/RendererModule.h"
#include "tests/support/TempFolder.h"

// The temporary folder is a member, so it exists before SetUp() starts the module and is still
// there when TearDown() closes the renderer. mRecording is borrowed and not freed here.
class NullRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::StartRendererModule("RendererNull.so"));
        mRecording = GetRendererNullRecording();
        ASSERT_NE(mRecording, nullptr);
    }
    void TearDown() override { VX::RendererFactory::CleanUpRenderer(); }

    void StartRecording()
    {
        mRecording->Clear();
        mRecording->mEnabled = true;
    }

    // "Operation a,b,c" for every recorded call of the listed operations, in order.
    std::vector<std::string> Calls(const std::vector<std::string>& operations) const
    {
        std::vector<std::string> out;
        for (const RendererNullCall& call : mRecording->mCalls)
        {
            // An empty list of operations selects the whole recording.
            bool wanted = operations.empty();
            for (const std::string& operation : operations)
                wanted = wanted || call.mOperation == operation;
            if (!wanted)
                continue;
            std::string line = call.mOperation;
            // A space before the first argument and commas after it: Draw with 1 and 2 becomes
            // "Draw 1,2".
            for (size_t i = 0; i < call.mArguments.size(); ++i)
                line += (i ? "," : " ") + std::to_string(call.mArguments[i]);
            out.push_back(line);
        }
        return out;
    }

    TestSupport::TempFolder mFolder{"scene"};
    RendererNullRecording* mRecording = nullptr;
};

// An axis-aligned box mesh, closed and wound counter-clockwise seen from outside.
inline VX::RenderObject* MakeBox(const VX::Vec3f& min, const VX::Vec3f& max, VX::RenderColor colour)
{
    VX::RenderObject* box = new VX::RenderObject(8);
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i choose the corner: bit 0 for x, 1 for y, 2 for z, so corner 5 is (max.x,
        // min.y, max.z).
        box->mPositions[i] = VX::Vec3f((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        box->mNormals[i] = VX::Vec3f(0.0f, 1.0f, 0.0f);
        box->mColors[i] = colour;
    }
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, colour, colour, colour);
    // Sides in the order min z, max z, min y, max y, min x, max x. The winding decides which way a
    // side faces, so a reordered quad would turn inward.
    const uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
    {
        surface->mFaces.emplace_back(q[0], q[1], q[2]);
        surface->mFaces.emplace_back(q[2], q[3], q[0]);
    }
    box->mSurfaces.push_back(surface);
    return box;
}

// A horizontal quad at height y, facing up.
inline VX::RenderObject* MakeGround(float half, float y, VX::RenderColor colour)
{
    VX::RenderObject* ground = new VX::RenderObject(4);
    const float corners[4][2] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
    for (int i = 0; i < 4; ++i)
    {
        ground->mPositions[i] = VX::Vec3f(corners[i][0], y, corners[i][1]);
        ground->mNormals[i] = VX::Vec3f(0.0f, 1.0f, 0.0f);
        ground->mColors[i] = colour;
    }
    ground->SetNormalsEnabled(true);
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, colour, colour, colour);
    surface->mFaces.emplace_back(0, 1, 2);
    surface->mFaces.emplace_back(2, 3, 0);
    ground->mSurfaces.push_back(surface);
    return ground;
}

// A scene object that writes its name into a shared log when drawn.
class LoggingObject : public SceneObject
{
public:
    // The two vertices lie radius to either side of the origin, giving the object an extent though
    // nothing is drawn from them. The log is borrowed and must outlive the object.
    LoggingObject(std::vector<std::string>* log, const std::string& name, float radius = 1.0f)
        : SceneObject(new VX::RenderObject(2), nullptr), mLog(log), mName(name)
    {
        mRenderObject->mPositions[0] = VX::Vec3f(-radius, 0.0f, 0.0f);
        mRenderObject->mPositions[1] = VX::Vec3f(radius, 0.0f, 0.0f);
    }
    void Render(SceneRenderContext&) override { mLog->push_back(mName); }

    std::vector<std::string>* mLog;
    std::string mName;
};

// Where a world point lands on the screen, in pixels from the bottom-left.
inline bool Project(const VX::Matrix& projection, const VX::Matrix& view, const VX::Vec3f& p, int width, int height,
             int* x, int* y)
{
    VX::Matrix m;
    m.Multiply(projection, view);
    float clip[4];
    // The matrix is stored by columns, so row r is at m[r], m[4 + r], m[8 + r] and m[12 + r].
    for (int r = 0; r < 4; ++r)
        clip[r] = m.m[r] * p.x + m.m[4 + r] * p.y + m.m[8 + r] * p.z + m.m[12 + r];
    // A point at or behind the eye plane has no place on the screen; x and y keep their old
    // values.
    if (clip[3] <= 0.0f)
        return false;
    *x = int((clip[0] / clip[3] + 1.0f) * 0.5f * float(width));
    *y = int((clip[1] / clip[3] + 1.0f) * 0.5f * float(height));
    return *x >= 0 && *x < width && *y >= 0 && *y < height;
}
