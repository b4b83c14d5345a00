/*
 * Constructing the renderer installs it as the global one, and destroying it clears that pointer
 * again. Textures are created as copies of the given pixels, and the last one bound is stored with
 * a copy of each textured triangle batch. A destroyed texture moves from the live list to a
 * private one and is freed only with the renderer, so its pointer stays readable in tests. The
 * remaining calls do nothing or give fixed answers.
 */
#pragma once

// A renderer for tests that keeps the textures it is given and the triangles it
// is asked to draw, and can be told to change the texture sizes it accepts.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"

// Preserve and restore calls are only counted; the copied bytes stay as they were at creation.
class RecordingTexture : public VX::Texture
{
public:
    // The whole range is copied here, so data must hold at least that many bytes and the caller
    // may free its buffer afterwards.
    RecordingTexture(VX::TextureDataFormat format, int width, int height, const void* data, size_t bytes)
        : mFormat(format), mData(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes)
    {
        mWidth = width;
        mHeight = height;
    }
    virtual ~RecordingTexture() {}
    void PreserveData() override { mPreserved++; }
    void RestoreData() override { mRestored++; }

    VX::TextureDataFormat mFormat;
    std::vector<uint8_t> mData;
    int mPreserved = 0;
    int mRestored = 0;
};

// One DrawTriangles call. The arrays are copies with three vertices per triangle and two texture
// floats per vertex; texCoords is empty when the call gave none. The texture is not owned and is
// null if nothing was bound.
struct RecordedDraw
{
    const VX::Texture* texture;
    std::vector<VX::Vec3f> positions;
    std::vector<float> texCoords;
    std::vector<VX::RenderColor> colours;
};

class RecordingRenderer : public Renderer
{
public:
    // The global pointer holds one renderer, so a second instance would take the place of the
    // first.
    RecordingRenderer() { gRenderer = this; }
    // Deletes just the live textures. The destroyed ones are freed by the members' own destructors
    // after this body, and as no texture is in both lists none is freed twice.
    virtual ~RecordingRenderer()
    {
        gRenderer = nullptr;
        for (RecordingTexture* texture : mLive)
            delete texture;
    }

    // Changes what AdjustTextureFormat answers; null accepts everything as it is.
    std::function<bool(VX::TextureDataFormat*, int*, int*)> mAdjust;
    int mScreenWidth = 640;
    int mScreenHeight = 480;
    std::vector<RecordingTexture*> mLive;
    // Does not own its entries. They stay valid after DestroyTexture, until the renderer itself
    // goes.
    std::vector<RecordingTexture*> mCreated; // every texture ever made, in order
    int mDestroyed = 0;
    // Keeps the last texture set on whichever stage, and is not reset when that texture is
    // destroyed.
    const VX::Texture* mBound = nullptr;
    std::vector<RecordedDraw> mDraws;

    // Tells CreateTexture how many bytes to copy from the caller, so a result that is too large
    // would read past the caller's buffer.
    static size_t DataSize(VX::TextureDataFormat format, int width, int height)
    {
        size_t pixels = size_t(width) * size_t(height);
        if (format == VX::TDF_ARGB)
            return pixels * 4;
        if (format == VX::TDF_L8)
            return pixels;
        // Every other format is counted as 16 bytes per block of 4 x 4 pixels, with part blocks
        // rounded up: 5 x 4 pixels need 2 * 1 * 16 = 32 bytes.
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 16;
    }

    void GetScreenSize(int* width, int* height) override
    {
        *width = mScreenWidth;
        *height = mScreenHeight;
    }
    void SetTexture(VX::Texture* texture, int) override { mBound = texture; }
    bool BeginFrame() override { return true; }
    void EndFrame() override {}
    void Clear(int, VX::RenderColor) override {}
    void SetRenderState(int, int) override {}
    void SetBlendFactors(int, int) override {}
    void SetAlphaFunc(int, int) override {}
    void SetStencilFunc(int, int, int) override {}
    void SetStencilOp(int, int, int) override {}
    void SetColorWriteMask(bool, bool, bool, bool) override {}
    void DrawViewportTriangles(const VX::Vec3f*, const float*, const VX::RenderColor*, int) override {}
    void DrawTriangles(const VX::Vec3f* positions, const float* texCoords, const VX::RenderColor* colours,
                       int triangleCount) override
    {
        // Two triangles mean 6 positions, 6 colours and 12 texture floats. Positions and colours
        // must be present; only the texture coordinates may be null.
        size_t count = size_t(triangleCount) * 3;
        RecordedDraw draw{mBound, {}, {}, {}};
        draw.positions.assign(positions, positions + count);
        if (texCoords)
            draw.texCoords.assign(texCoords, texCoords + count * 2);
        draw.colours.assign(colours, colours + count);
        mDraws.push_back(draw);
    }
    void DrawLine(const VX::Vec3f&, const VX::Vec3f&, const VX::RenderColor&, const VX::RenderColor&) override {}
    void DrawLines(const VX::Vec3f*, const VX::RenderColor*, int) override {}
    void SetMatrix(const VX::Matrix*, int) override {}
    void SetViewport(int, int, int, int) override {}
    void GetSurfaceSize(int* width, int* height) override { GetScreenSize(width, height); }
    void SetLight(int, const SceneLight*) override {}
    void EnableLight(int, bool) override {}
    bool IsFullscreen() override { return false; }
    std::string GetLastError() override { return std::string(); }
    int GetPolygonCount() override { return 0; }
    int GetStencilBits() override { return 8; }
    int* GetDisplayModes(int, int* count) override
    {
        *count = 0;
        // A null list goes with a count of 0, so callers have to check the count before reading.
        return nullptr;
    }
    int* GetRefreshRates(int, int, int, int* count) override
    {
        *count = 0;
        return nullptr;
    }
    void GetDisplayMode(int* depth, int* width, int* height, int* refresh) override
    {
        *depth = 1;
        *width = mScreenWidth;
        *height = mScreenHeight;
        *refresh = 60;
    }
    void Reserved27() override {}
    void SetDisplayMode(int, int, int, int) override {}
    void SetGammaRamp(const uint16_t*, const uint16_t*, const uint16_t*) override {}
    void ReconfigureScreenMode() override {}
    void SetFullscreen(bool) override {}
    void* GetWindowHandle() override { return nullptr; }
    void* UploadRenderObject(VX::RenderObject*, bool, bool) override { return nullptr; }
    void RenderObjectModified(VX::RenderObject*, void*) override {}
    void FreeRenderObject(VX::RenderObject*, void*) override {}
    void DrawRenderObject(VX::RenderObject*, void*) override {}
    bool AdjustTextureFormat(VX::TextureDataFormat* format, int* width, int* height) override
    {
        // The function may change format and size through the pointers, and its result is passed
        // on as the answer.
        return mAdjust ? mAdjust(format, width, height) : true;
    }
    // Takes format and size as given, without asking AdjustTextureFormat, so the record shows what
    // the caller really requested.
    VX::Texture* CreateTexture(const void* data, VX::TextureDataFormat format, int width, int height) override
    {
        auto* texture = new RecordingTexture(format, width, height, data, DataSize(format, width, height));
        mLive.push_back(texture);
        mCreated.push_back(texture);
        return texture;
    }
    // Looks the pointer up among the live textures. One that is not there, whether null, made
    // elsewhere or already destroyed, is only counted in mForeignDestroys and never touched, which
    // makes a double destroy visible.
    void DestroyTexture(VX::Texture* texture) override
    {
        for (size_t i = 0; i < mLive.size(); ++i)
            if (mLive[i] == texture)
            {
                // Kept alive until the renderer goes, so tests may still look at it.
                mLive.erase(mLive.begin() + long(i));
                // The cast holds because the pointer was found in mLive; ownership passes to mGone
                // here.
                mGone.emplace_back(static_cast<RecordingTexture*>(texture));
                mDestroyed++;
                // Leaves at once, since the erase has shifted the entries the loop would visit
                // next.
                return;
            }
        mForeignDestroys++;
    }

    // Compares addresses without reading through them, so null and destroyed textures simply give
    // false.
    bool IsLive(const VX::Texture* texture) const
    {
        for (const RecordingTexture* live : mLive)
            if (live == texture)
                return true;
        return false;
    }

    int mForeignDestroys = 0;

private:
    // Holding the destroyed textures also keeps their addresses in use, so a new texture can't be
    // mistaken for an old one.
    std::vector<std::unique_ptr<RecordingTexture>> mGone;
};
