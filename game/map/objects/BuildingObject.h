#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/map/objects/TileObject.h"

class BlendStateObject;

// One storey of a building on a building tile (catalog type "shop"). It keeps
// its own copy of the model for its whole life, because wall layers are taken
// from it on demand, and turns the model's named layers into drawn parts,
// highlight overlays, pick geometry, height samples, a door line for the
// building logic and a fog-of-war shape.
class MirrorObject;

class BuildingObject : public TileObject
{
public:
    enum
    {
        NUM_WALLS = 20
    };

    BuildingObject(const std::string& fileName, int objectId, bool mirrored);
    ~BuildingObject() override;

    void BuildHeightGrid(int shopWidth, int shopHeight) override;
    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    // The shop floor's mirror when reflections were on as the object was
    // built, else null; its reflection of this frame, -1 before the first.
    MirrorObject* GetMirror() const;
    int GetReflectionIndex() const;
    SceneObject* GetBoundsObject() override;

    void ShowInside(bool show) { mShowInside = show; }
    void ShowCeiling(bool show) { mShowCeiling = show; }
    void ShowWorkZone(bool show) { mShowWorkZone = show; }
    void ShowOperateZone(bool show) { mShowOperateZone = show; }
    void ShowDoorHighlight(bool show) { mShowDoorHighlight = show; }
    void SetDoorClosed(bool closed)
    {
        mDoorClosed = closed;
        mDoorHidden = false;
    }
    void HideDoor() { mDoorHidden = true; }

    // 0 to 19 selects that wall layer; -1 the first one the model has, when none
    // is selected yet. Other numbers are refused.
    void SelectWall(int index);
    void GetAvailableWalls(std::vector<int>& walls) const;
    // The selected wall layer; null when none is.
    SceneObject* GetSelectedWall() const { return IsWallSelected() ? mWalls[mWallIndex] : nullptr; }
    void GetDoor(VX::Vec3f& direction, VX::Vec3f& position) const;
    VX::RenderObject* GetGroundObject() const;
    VX::RenderObject* GetMiscDropShadow() const { return mDropShadowLayer; }
    VX::RenderObject* GetOutsideHeightObject() const { return mOutsideHeightObject; }
    VX::RenderObject* GetFogObject() const { return mFogObject; }
    // The colour word that tags the ground layer in collected ground geometry:
    // the bytes 244, 23, 3, 255 in memory order.
    static uint32_t GetGroundTag();

    bool PickLayers(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal,
                    bool insideView, bool ceilingShown, float& distance, int kindMask);
    static bool RayHitsTileSquare(const VX::Vec3f& start, const VX::Vec3f& direction, float& t, float height);
    bool IsShopLightOn();
    void ComputeDoor();

    // Loads surfaces' textures under their own names; "notexturetest" ones get none.
    static std::string IdentityTextureName(const std::string& name);

    bool mShowInside = true;
    bool mShowCeiling = false;
    bool mShowWorkZone = false;
    bool mShowOperateZone = false;
    bool mDoorClosed = false;
    bool mDoorHidden = false;
    bool mShowDoorHighlight = false;
    int mWallIndex = -1;
    VX::VXO* mSourceModel = nullptr;
    SceneObject* mInsidePart = nullptr;
    SceneObject* mInsidePhysics = nullptr;
    SceneObject* mWorkZonePhysics = nullptr;
    SceneObject* mWorkZoneHighlight = nullptr;
    SceneObject* mOperatePhysics = nullptr;
    SceneObject* mOperateHighlight = nullptr;
    SceneObject* mWindowsPart = nullptr;
    SceneObject* mOutsideShadowPart = nullptr;
    SceneObject* mCeilingPart = nullptr;
    SceneObject* mReflectionPart = nullptr;
    SceneObject* mGroundPart = nullptr;
    SceneObject* mAnimatedPart = nullptr;
    SceneObject* mInsideHeightPart = nullptr;
    SceneObject* mDoorClosedPart = nullptr;
    SceneObject* mDoorOpenPart = nullptr;
    SceneObject* mDoorHighlight = nullptr;
    BlendStateObject* mShopLightPart = nullptr;
    SceneObject* mWalls[NUM_WALLS] = {};
    VX::RenderObject* mOutsideHeightObject = nullptr;
    VX::RenderObject* mInsideHeightObject = nullptr;
    VX::RenderObject* mDropShadowLayer = nullptr;
    VX::RenderObject* mFogObject = nullptr;
    VX::Vec3f mDoorDirection;
    VX::Vec3f mDoorPosition;
    VX::Vec3f mOperatePoint;
    bool mReflectionsOn = false;
    int mLastRenderStamp = -1;
    // The catalog id, for the entry's shop size, shape and back id.
    int mObjectId;

private:
    VX::RenderObject* MakeLayer(const char* name);
    SceneObject* MakePart(const char* name, bool textureCoords, bool normals, bool upload);
    SceneObject* MakeHighlight(const char* name);
    void LoadLayers();
    void LoadNumberedCollision();
    void LoadFogShape();
    bool IsWallSelected() const;
};
