#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"

// The dirt on the pavement around the city's blocks of buildings: a band along
// each block's outline fading from a noisy grey at the wall to nothing, and the
// buildings' drop shadows. The steps below shape that geometry; each works on
// plain points so the game start and the editor get the same outlines.
class StreetTextureRenderObject : public SceneObject
{
public:
    struct OutlineEdge
    {
        VX::Vec3f a, b;
    };

    StreetTextureRenderObject();
    ~StreetTextureRenderObject() override;

    // Blocks of the engine's building tiles, each tile told its block, then every
    // block's geometry. Always 0.
    int Generate();
    // Rebuilds one block from its buildings' ground objects as they are now; an
    // index outside the blocks does nothing. The result carries no meaning.
    int BuildGroup(int* group);

    // Drawn over the ground in one go, never culled.
    VX::Vec3f GetCenter() override;
    void Render(SceneRenderContext& context) override;
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

    // Blocks of building tiles that share an edge, from tile indexes of a grid of
    // the given width in ascending order: each block starts with the smallest
    // index left, and the next member is always the smallest index that touches
    // a member. Tiles meeting only at a corner are separate blocks.
    static std::vector<std::vector<int>> FindGroups(const std::vector<int>& candidates, int width);
    // The edges used by one triangle of the first surface only, oldest first.
    static std::vector<OutlineEdge> FindBoundaryEdges(const VX::RenderObject& ground);
    // The loop through the first edge, every y at height; empty when it does not
    // close. Edges off that loop (courtyards) are left out.
    static std::vector<VX::Vec3f> ChainOutline(std::vector<OutlineEdge> edges, float height);
    // The band's outer edge, width out from the outline; corners widen outwards
    // and narrow inwards.
    static std::vector<VX::Vec3f> OffsetOutline(const std::vector<VX::Vec3f>& outline, float width);
    // The noise grey of a ground point: (x z 5761210 as a whole number AND 127)
    // + 200, kept in a byte. Formed in double and truncated to 64 bits: in float,
    // or in 32 bits, the low bits are lost a few tiles from the origin.
    static uint8_t Grey(float x, float z);
    // The band between the outline and its outer edge, grey at the wall and
    // clear outside; null when either is empty or they differ in length.
    VX::RenderObject* BuildBand(const std::vector<VX::Vec3f>& outline, const std::vector<VX::Vec3f>& outer) const;
    // Shades drop-shadow geometry in place: clear at its rim, grey inside, lifted
    // off the ground. Nothing happens without a first surface.
    void ShadeDropShadows(VX::RenderObject& shadows) const;
    // Replaces group's render object (null allowed); out-of-range groups are
    // ignored and the object deleted.
    void SetGroupObject(int group, VX::RenderObject* object);

    static const char* const kNoiseTexture;

    float mOutlineHeight = 0.01f;
    float mTexScaleU = 0.3f;
    float mTexScaleV = 0.3f;
    bool mReady = true;
    std::vector<std::vector<int>> mGroups;
    std::vector<VX::RenderObject*> mGroupObjects;

private:
    // Texture coordinates from x and z; the noise texture on the first surface.
    void Texture(VX::RenderObject& object) const;
};
