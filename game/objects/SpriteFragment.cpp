/*
 * Moves and draws the small sprites that shots throw off. A caller keeps them in a vector, passes
 * it each step to MoveFragments or MoveCasings, which fly, bounce, fade and erase them, and then
 * to DrawSprites, which turns what is left into quads in one mesh from MakeSpriteMesh. The two
 * movers share the flight and the bounce but differ in gravity, fade and what happens off the map.
 * A sprite stays at full alpha until its life is used up.
 */
#include "game/objects/SpriteFragment.h"

#include <algorithm>

#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec2f.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"

namespace
{
const float kFragmentGravity = -9.82f;
const float kCasingGravity = -19.0f;
const float kHalfSize = 0.02f;

MapElement* ElementUnder(const VX::Vec3f& point)
{
    return gMap != nullptr ? gMap->GetElement(VX::Vec2f(point.x, point.z)) : nullptr;
}

float GroundOf(MapElement* element, const VX::Vec3f& point)
{
    if (element->mTile == nullptr)
        return 0.0f;
    return element->mTile->GetHeightAt(VX::Vec3f(point.x, 0.0f, point.z));
}

void Fly(SpriteFragment& s, float dt, float gravity)
{
    s.mAngle += dt * s.mSpin;
    s.mPosition.x += dt * s.mVelocity.x;
    // The height moves by the velocity at the end of the step, so gravity is added here although
    // mVelocity.y takes it only two lines below. From rest, 0.1 s under -9.82 drops the sprite
    // 0.0982 units.
    s.mPosition.y += dt * (s.mVelocity.y + gravity * dt);
    s.mPosition.z += dt * s.mVelocity.z;
    s.mVelocity.y += gravity * dt;
    s.mLife -= dt;
}

void Bounce(SpriteFragment& s, float rest)
{
    // Turns a fall into a rise at half the speed: -4 becomes 2. Setting the height to rest lifts
    // the sprite out of the ground, so it does not begin its next step below it.
    s.mVelocity.y *= -0.5f;
    s.mVelocity.x *= 0.5f;
    s.mVelocity.z *= 0.5f;
    s.mSpin *= 0.25f;
    s.mPosition.y = rest;
}
} // namespace

VX::RenderObject* MakeSpriteMesh(const char* texture)
{
    // The mesh starts without vertices because DrawSprites sizes it for each batch, and the
    // surface pushed here is the one it fills with faces. Without a texture manager that surface
    // has no picture.
    VX::RenderObject* mesh = new VX::RenderObject(0);
    mesh->SetTextureCoordsEnabled(true);
    mesh->SetColorsEnabled(true);
    mesh->SetNormalsEnabled(true);
    VX::Texture* picture = VX::gTextureManager != nullptr ? VX::gTextureManager->LoadTexture(texture) : nullptr;
    const VX::RenderColor white(255, 255, 255, 255);
    const VX::RenderColor clear(0, 0, 0, 0);
    mesh->mSurfaces.push_back(new VX::RenderObjectSurface(picture, white, clear, clear));
    return mesh;
}

bool IsOverBuilding(const VX::Vec3f& point)
{
    // A point with no map cell under it counts as not over a building.
    const MapElement* element = ElementUnder(point);
    return element != nullptr && element->mBuilding != nullptr;
}

void MoveFragments(std::vector<SpriteFragment>& fragments, float dt)
{
    // The predicate both moves a sprite and tells whether it goes. This works because
    // std::remove_if calls it exactly once for each element; the survivors keep their order.
    auto gone = [dt](SpriteFragment& s) {
        Fly(s, dt, kFragmentGravity);
        MapElement* element = ElementUnder(s.mPosition);
        if (element != nullptr)
        {
            const float ground = GroundOf(element, s.mPosition) + 0.04f;
            if (ground >= s.mPosition.y)
                Bounce(s, ground);
        }
        // The loss is cut to a whole number: a step of 0.02 s takes 5 from the alpha, not 5.1.
        if (s.mLife <= 0.0f)
            s.mAlpha += static_cast<int>(dt * -255.0f);
        return element == nullptr || (s.mLife <= 0.0f && s.mAlpha <= 0);
    };
    fragments.erase(std::remove_if(fragments.begin(), fragments.end(), gone), fragments.end());
}

void MoveCasings(std::vector<SpriteFragment>& casings, float dt)
{
    auto gone = [dt](SpriteFragment& s) {
        Fly(s, dt, kCasingGravity);
        MapElement* element = ElementUnder(s.mPosition);
        // With no cell under it a casing still has height 0 to land on. The bounce sets it higher
        // than where it touched: over a tile at height 0 it touches at 0.08 and starts again from
        // 0.18.
        const float ground = element != nullptr ? GroundOf(element, s.mPosition) + 0.08f : 0.0f;
        if (ground >= s.mPosition.y)
            Bounce(s, ground + 0.1f);
        if (s.mLife <= 0.0f)
        {
            // About eight times as fast as a fragment fades: 0.02 s takes 40. The velocity is
            // cleared after Fly, so the next step moves the casing by no more than that step's own
            // gravity.
            s.mAlpha += static_cast<int>(dt * -2048.0f);
            s.mVelocity = VX::Vec3f(0.0f, 0.0f, 0.0f);
            s.mSpin = 0.0f;
        }
        return s.mLife <= 0.0f && s.mAlpha <= 0;
    };
    casings.erase(std::remove_if(casings.begin(), casings.end(), gone), casings.end());
}

void DrawSprites(VX::RenderObject& mesh, const std::vector<SpriteFragment>& sprites, const VX::Matrix& camera,
                 bool onBuilding)
{
    if (sprites.empty() || mesh.mSurfaces.empty())
        return;
    const float* m = camera.m;
    const VX::Vec3f right(m[0], m[4], m[8]);
    const VX::Vec3f up(m[1], m[5], m[9]);
    const VX::Vec3f axis(m[2], m[6], m[10]);
    // Each sprite needs four vertices; those past the mesh's limit are left undrawn, though they
    // go on moving.
    const int count = static_cast<int>(std::min<size_t>(sprites.size(), VX::RenderObject::MAX_VERTICES / 4));
    mesh.SetNumVertices(4 * count);
    std::vector<VX::RenderObjectFace>& faces = mesh.mSurfaces[0]->mFaces;
    // The mesh is used again for each batch, so the last batch's triangles must go before new ones
    // are added.
    faces.clear();
    VX::Vec3f* positions = mesh.GetPositions();
    VX::Vec2f* uv = mesh.GetTextureCoords();
    VX::RenderColor* colours = mesh.GetColors();
    VX::Vec3f* normals = mesh.GetNormals();
    for (int i = 0; i < count; ++i)
    {
        const SpriteFragment& s = sprites[static_cast<size_t>(i)];
        VX::Vec3f r = right;
        VX::Vec3f u = up;
        // Turning both edges by the same angle about the viewing axis spins the quad while it
        // stays square and facing the camera.
        r.Rotate(axis, s.mAngle);
        u.Rotate(axis, s.mAngle);
        r = VX::Vec3f(r.x * kHalfSize, r.y * kHalfSize, r.z * kHalfSize);
        u = VX::Vec3f(u.x * kHalfSize, u.y * kHalfSize, u.z * kHalfSize);
        const VX::Vec3f& p = s.mPosition;
        const int v = 4 * i;
        // The corners run round the quad from -right -up; the texture coordinates and the two
        // triangles below rely on this order.
        positions[v] = VX::Vec3f(p.x - r.x - u.x, p.y - r.y - u.y, p.z - r.z - u.z);
        positions[v + 1] = VX::Vec3f(p.x + r.x - u.x, p.y + r.y - u.y, p.z + r.z - u.z);
        positions[v + 2] = VX::Vec3f(p.x + r.x + u.x, p.y + r.y + u.y, p.z + r.z + u.z);
        positions[v + 3] = VX::Vec3f(p.x + u.x - r.x, p.y + u.y - r.y, p.z + u.z - r.z);
        uv[v] = VX::Vec2f(0.0f, 1.0f);
        uv[v + 1] = VX::Vec2f(1.0f, 1.0f);
        uv[v + 2] = VX::Vec2f(1.0f, 0.0f);
        uv[v + 3] = VX::Vec2f(0.0f, 0.0f);
        // A fading alpha can pass below zero, and without the clamp -3 would be drawn as 253.
        const uint8_t alpha = static_cast<uint8_t>(std::clamp(s.mAlpha, 0, 255));
        for (int k = 0; k < 4; ++k)
        {
            colours[v + k] = VX::RenderColor(255, 255, 255, alpha);
            if (normals != nullptr)
                normals[v + k] = VX::Vec3f(0.0f, 1.0f, 0.0f);
        }
        const uint16_t c = static_cast<uint16_t>(v);
        // Two triangles share the diagonal: sprite 2 starts at vertex 8 and gives 8, 9, 10 and 10,
        // 11, 8.
        faces.emplace_back(c, static_cast<uint16_t>(c + 1), static_cast<uint16_t>(c + 2));
        faces.emplace_back(static_cast<uint16_t>(c + 2), static_cast<uint16_t>(c + 3), c);
    }
    if (onBuilding)
    {
        mesh.SetNormalsEnabled(false);
        if (gRenderer != nullptr)
            gRenderer->SetRenderState(3, 0);
    }
    mesh.Render();
    if (onBuilding)
    {
        // The mesh and the renderer outlive this call, so both settings are put back for whatever
        // is drawn next.
        mesh.SetNormalsEnabled(true);
        if (gRenderer != nullptr)
            gRenderer->SetRenderState(3, 1);
    }
}
