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

    float mOutlineHeight = 0.01f;
    float mTexScaleU = 0.3f;
    float mTexScaleV = 0.3f;
    bool mReady = true;
    std::vector<std::vector<int>> mGroups;
};
