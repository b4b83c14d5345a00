#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "game/map/objects/TileObject.h"

// The ground piece of a street tile: its body, the ground height under units and
// vehicles, the kerb segments vehicles collide with, a fog outline and a ground
// plane for picking.
class StreetObject : public TileObject
{
public:
    explicit StreetObject(VX::VXO& model);
    ~StreetObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    // Fills the height grid from the layer's own box, four samples per unit.
    virtual void SampleHeights(VX::RenderObject& object);

    // Pairs of (x, z) points, one kerb segment each; null without kerbs.
    const std::vector<VX::Vec2f>* GetKerbCollision() const;
    // The ray against the piece's ground plane y = 0 within its 10 by 10 square.
    bool PickGround(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal, float& t);

    VX::RenderObject* mFogObject = nullptr;
    std::vector<VX::Vec2f> mKerbPoints;

private:
    void LoadKerbs(VX::VXO& model);
    void LoadFogOutline(VX::VXO& model);
    void LoadHeights(VX::VXO& model);
};
