#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/SceneObject.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

namespace VX
{
class RenderObject;
class Texture;
}
class Archive;
class MapElement;

// Darkens the city where the local player's units do not see. Keeps a state and
// a fading opacity per tile and lays a smoothed texture of twice the tile
// resolution over the ground through the tiles' fog geometry. One exists at a
// time: the refresh phase and the fading clock are shared program-wide.
class FogOfWarRenderObject : public SceneObject
{
public:
    enum
    {
        MAX_TILES = 128
    };
    enum ETileState
    {
        E_UNEXPLORED = 0,
        E_EXPLORED = 1,
        E_EDGE = 2,
        E_BUILDING = 3
    };

    FogOfWarRenderObject();
    ~FogOfWarRenderObject() override;

    VX::Vec3f GetCenter() override;
    void Render(SceneRenderContext& context) override;
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

    // 0 on success; 1 when the grid is beyond the fog's images or memory runs out.
    int Init(int width, int height);
    void ResetBuildingMask();
    VX::Vec2f GetTexelScale() const;
    // 0 for a position outside the grid.
    int GetTileState(int x, int y) const;
    void SetTileState(const VX::Vec2i& pos, int state);
    void ClearGeometry();
    void AddGeometry(VX::RenderObject* object);
    void Update(const VX::Vec2i& rectMin, const VX::Vec2i& rectMax);

    void Store(Archive& ar);
    // False when the archive holds no count; a count beyond the grid is read and
    // the surplus dropped, so the stream stays in step.
    bool Load(Archive& ar);

    int GetResolution() const { return mResolution; }
    // 0 outside the images.
    int GetAlpha(int x, int y) const;
    int GetBuildingMask(int x, int y) const;
    int GetResultPixel(int u, int v) const;
    VX::Texture* GetTexture() const { return mTexture; }
    const std::vector<VX::RenderObject*>& GetDrawList() const { return mDrawList; }

    // The game clock in milliseconds that fading follows; null restores the
    // step mark of gGameTime. Tests set their own.
    typedef int (*StepMarkSource)();
    static void SetStepMarkSource(StepMarkSource source);
    // Back to the program's first refresh (all three phases at once).
    static void ResetRefreshPhase();

private:
    // Whether the cell shows clear: the local player's family sees it now.
    static bool IsVisibleToLocalPlayer(const MapElement& element);
    bool Fade();
    void Upscale(const VX::Vec2i& rectMin, const VX::Vec2i& rectMax);
    void SmoothPixel(int u, int v);
    void MakeTexture();
    void RevealBuilding(const VX::Vec2i& pos);
    bool IsInside(const VX::Vec2i& pos) const;
    bool IsBuildingTile(const VX::Vec2i& pos) const;
    int& StateAt(const VX::Vec2i& pos) { return mStates[std::size_t(pos.x) + std::size_t(pos.y) * std::size_t(mWidth)]; }
    // The source texel's building mask of result pixel (u, v).
    int MaskOfPixel(int u, int v) const;
    bool InImage(int u, int v) const;
    uint8_t& Pixel(int u, int v) { return mResult[std::size_t(u) + std::size_t(v) * std::size_t(2 * mResolution)]; }

    std::vector<VX::RenderObject*> mDrawList;
    VX::Texture* mTexture = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mResolution = 0;
    std::vector<uint8_t> mAlpha;
    std::vector<uint8_t> mBuildingMask;
    std::vector<uint8_t> mResult;
    std::vector<int> mStates;
    int mMaxAlpha = 200;
    float mLastGameTime = 0.0f;
    float mFadeTimeStep = 0.0f;
    float mFadeSpeed = 0.0f;
};
