#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/Vec3f.h"

namespace VX
{
class Texture;
}

// What the null renderer was asked to do, for tests. Calls are recorded only
// while mEnabled is set, so long headless runs do not grow.
struct RendererNullCall
{
    std::string mOperation;           // the operation's name, e.g. "DrawTriangles"
    std::vector<int> mArguments;      // its integer and bool arguments in order (counts for draws)
    const VX::Texture* mTexture = nullptr; // SetTexture's texture; for draws the one bound
    int mAddressU = 0;                     // draws: the bound texture's addressing, 0 without one
    int mAddressV = 0;
    int mBlendFactors[2] = {};             // draws: the blend factors in force
    std::vector<VX::Vec3f> mPositions;     // draws: every vertex
    std::vector<float> mTexCoords;         // draws: u, v per vertex when given
    std::vector<VX::RenderColor> mColours; // draws: one per vertex when given
    std::vector<float> mMatrix;            // SetMatrix: the 16 elements
    // DrawRenderObject is recorded as one call with the object's vertices
    // (arguments: has a handle, vertex count, surface count) followed by one
    // "DrawRenderObjectSurface" per surface (arguments: face count; mTexture the
    // surface's texture, mColours its three colours, mIndices three per face).
    std::vector<uint16_t> mIndices;
};

struct RendererNullRecording
{
    bool mEnabled = false;
    std::vector<RendererNullCall> mCalls;

    // The state as the renderer holds it now, whether recording or not.
    int mRenderStates[8] = {};
    int mBlendFactors[2] = {};
    int mAlphaFunc[2] = {};
    int mStencilFunc[3] = {};
    int mStencilOp[3] = {};
    bool mColorWriteMask[4] = {};
    float mMatrices[2][16] = {};
    int mViewport[4] = {};
    const VX::Texture* mBoundTexture = nullptr;
    int mLiveTextures = 0;

    void Clear() { mCalls.clear(); }
    // The recorded calls of one operation, in order.
    std::vector<const RendererNullCall*> Find(const std::string& operation) const
    {
        std::vector<const RendererNullCall*> found;
        for (const RendererNullCall& call : mCalls)
            if (call.mOperation == operation)
                found.push_back(&call);
        return found;
    }
};

// The module's extra export.
extern "C" typedef RendererNullRecording* (*RendererNullGetRecordingFunc)();

// The recording of the renderer in use, or null when that is not the null renderer.
inline RendererNullRecording* GetRendererNullRecording()
{
    void* entry = VX::RendererFactory::FindUsedRendererExport("RendererNullGetRecording");
    return entry ? reinterpret_cast<RendererNullGetRecordingFunc>(entry)() : nullptr;
}
