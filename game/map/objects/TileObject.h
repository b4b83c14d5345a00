#pragma once

#include "engine/render/Vec3f.h"

namespace VX
{
class Matrix;
class RenderObject;
class VXO;
}
class SceneObject;
class Tile;

// A shared, drawable piece of the city built from the named layers of one model.
// One instance serves every tile that uses its id; each tile passes its own world
// matrix. Only the catalog creates and deletes tile objects.
//
// Scene passes: 0 unlit, 1 lit without shadows on it, 2 lit with shadows,
// 3 unlit transparent, 4 lit transparent, 5 shadow casting only.
class TileObject
{
public:
    // Height sampling refuses grids larger than this per axis: the counts come
    // from a model's box or a catalog's shop size.
    enum
    {
        MAX_HEIGHT_SAMPLES = 1024
    };

    TileObject();
    // Takes ownership of both parts; either may be null.
    TileObject(SceneObject* bodyPart, SceneObject* glassPart);
    virtual ~TileObject();
    TileObject(const TileObject&) = delete;
    TileObject& operator=(const TileObject&) = delete;

    virtual void BuildHeightGrid(int shopWidth, int shopHeight);
    virtual float* GetHeightGrid();
    virtual void GetHeightGridSize(int& width, int& height);
    virtual float GetUniformHeight();
    virtual void Render(const VX::Matrix& world, Tile* owner, bool shadowPass);
    virtual SceneObject* GetBoundsObject();
    virtual void GetBounds(VX::Vec3f& min, VX::Vec3f& max);
    virtual bool Pick(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal,
                      float& distance, float low, float high);

    void LoadPathAndCollision(VX::VXO& model);
    void LoadEditorOnlyLayer(VX::VXO& model);
    void RenderEditorOnly(const VX::Matrix& world);

    SceneObject* mBodyPart = nullptr;
    SceneObject* mGlassPart = nullptr;
    SceneObject* mEditorOnlyPart = nullptr;
    int mHeightGridWidth = 0;
    int mHeightGridHeight = 0;
    float* mHeightGrid = nullptr;
    float mUniformHeight = 0.0f;
    int mEditorValue = -1;
    VX::RenderObject* mPathObject = nullptr;
    VX::RenderObject* mCollisionObject = nullptr;
    bool mCloseShadows = false;
    // From a street-accessory catalogue: its shadow follows the accessories'
    // option, not the buildings'.
    bool mStreetAccessory = false;
    VX::Vec3f mBoundsMin;
    VX::Vec3f mBoundsMax;
    bool mBoundsValid = false;
    // Wraps mCollisionObject for ray tests without owning it.
    SceneObject* mCollisionPart = nullptr;

protected:
    // Straight-down rays over x0..x1 by z0..z1, nx by nz samples, i outer and
    // j inner. Counts are taken in floating point so that a NaN or an enormous
    // box is refused before anything is allocated: then there is no grid and the
    // height is 0.
    void SampleHeightGrid(const VX::RenderObject& object, float x0, float x1, float z0, float z1, double nx,
                          double nz);
    void FreeHeightGrid();
    // Replaces the collision part by one over mCollisionObject (or none).
    void RebuildCollisionPart();
    // Whether the object casts shadows under the current render options.
    bool CastsShadows() const;
    // Queues part when the game has a scene renderer.
    static void Queue(SceneObject* part, const VX::Matrix& world, int pass, bool castShadows, bool closeShadows);
    // The box of part's render object, both corners through world, with x and z
    // put in order; true when the scene renderer has the box entirely outside
    // the view.
    static bool IsCulled(SceneObject* part, const VX::Matrix& world);
};
