#pragma once

#include <vector>

#include "engine/render/Vec3f.h"

namespace VX
{
class Matrix;
class RenderObject;
} // namespace VX

// One small flying sprite of a shot: a ricochet's fragment or a shell casing.
struct SpriteFragment
{
    VX::Vec3f mPosition;
    VX::Vec3f mVelocity; // units per second
    float mAngle = 0.0f; // about the viewing axis, radians
    float mSpin = 0.0f;  // radians per second
    float mLife = 0.0f;  // seconds before it starts to fade
    int mAlpha = 255;
};

// Fragments fall under gravity and bounce off the tile under them; one that
// leaves the map goes at once.
void MoveFragments(std::vector<SpriteFragment>& fragments, float dt);
// Casings fall faster, stop dead once their life is over and, off the map, come
// to rest at height 0 instead of vanishing.
void MoveCasings(std::vector<SpriteFragment>& casings, float dt);

// Draws the sprites as camera-facing quads 0.04 wide through one mesh rebuilt
// in place. camera: the matrix whose first three columns are the camera's
// right, up and viewing axes. The ones over buildings are drawn without
// normals and with render state 3 off, so walls do not light or hide them.
void DrawSprites(VX::RenderObject& mesh, const std::vector<SpriteFragment>& sprites, const VX::Matrix& camera,
                 bool onBuilding);

// The mesh the sprites of one manager share, textured with the picture.
VX::RenderObject* MakeSpriteMesh(const char* texture);

// True when the point lies over a map cell that holds a game building.
bool IsOverBuilding(const VX::Vec3f& point);
