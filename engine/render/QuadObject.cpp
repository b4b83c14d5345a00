/*
 * Simulates two lists of particles and draws them as textured squares that face the camera.
 * AddParticle fills the lists; Render calls Update, which turns engine time into a step for
 * Advance, and then has BuildQuads write one list at a time into the single mesh that both lists
 * share. The surface index in that mesh equals the list index, which is how each list gets its own
 * texture. The density and the thinning state are shared by all objects. AddParticle and Advance
 * clear mBoundsValid, so the bounding sphere is recomputed on demand.
 */
#include "engine/render/QuadObject.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"

namespace
{
// At 1 or above nothing is thinned and the generator below does not advance.
float gParticleDensity = 1.1f;
uint32_t gThinningState = 23141;

const VX::RenderColor kWhite(255, 255, 255, 255);

// The low 12 bits of the C library's generator, as a fraction 0..1.
float Jitter()
{
    return float(std::rand() & 0xFFF) / 4095.0f;
}
} // namespace

QuadObject::QuadObject() : SceneObject(new VX::RenderObject(4), nullptr)
{
    for (int i = 0; i < 2; ++i)
        mRenderObject->mSurfaces.push_back(new VX::RenderObjectSurface(nullptr, kWhite, kWhite, kWhite));
}

// The body runs before the base class is destroyed. ~RenderObject hands each non-null surface
// texture to DestroyTexture, hence the null pointers.
QuadObject::~QuadObject()
{
    // The textures belong to whoever set them; the render object must not release them.
    for (VX::RenderObjectSurface* surface : mRenderObject->mSurfaces)
        surface->mTexture = nullptr;
}

void QuadObject::SetParticleDensity(float density)
{
    gParticleDensity = density;
}

float QuadObject::GetParticleDensity()
{
    return gParticleDensity;
}

uint32_t QuadObject::GetThinningState()
{
    return gThinningState;
}

void QuadObject::SetThinningState(uint32_t state)
{
    gThinningState = state;
}

QuadObject::ParticleList& QuadObject::GetParticleList(int i)
{
    return mParticles[i == 1 ? 1 : 0];
}

void QuadObject::SetQuadTexture(VX::Texture* texture, int list)
{
    if (list < 0 || list > 1)
        return;
    mTextures[list] = texture;
    mRenderObject->mSurfaces[size_t(list)]->mTexture = texture;
}

void QuadObject::AddParticle(const VX::Vec3f& position, const VX::Vec3f& velocity, float size, float life,
                             float growth, VX::RenderColor colour, int list, float left, float top, float right,
                             float bottom)
{
    if (gParticleDensity < 1.0f)
    {
        // The low byte decides. From the starting state 23141 the first r is 140: a density of 0.5
        // gives 128 and drops the particle, 0.6 gives 153.6 and keeps it. Dropped particles
        // advance the state too.
        gThinningState = gThinningState * 291619617u + 7810951u;
        uint32_t r = gThinningState & 0xFF;
        if (!(gParticleDensity * 256.0f >= float(r)))
            return;
    }
    Particle particle;
    particle.mPosition = position;
    particle.mVelocity = velocity;
    particle.mSize = size;
    particle.mLife = life;
    particle.mColor = colour;
    particle.mLeft = left;
    particle.mTop = top;
    particle.mRight = right;
    particle.mBottom = bottom;
    particle.mGrowth = growth;
    // Fading works on this float because one step can be less than one level of the 8-bit alpha.
    particle.mAlpha = colour.a / 255.0f;
    GetParticleList(list).push_back(particle);
    mBoundsValid = false;
}

void QuadObject::Update()
{
    const float now = VX::gTimer ? float(VX::gTimer->GetTime()) : 0.0f;
    // A negative time marks an object not yet updated: its first step has length 0 instead of the
    // whole engine time so far.
    if (mLastUpdateTime < 0.0f)
        mLastUpdateTime = now;
    Advance(now - mLastUpdateTime);
    mLastUpdateTime = now;
}

void QuadObject::Advance(float dt)
{
    for (ParticleList& particles : mParticles)
    {
        for (ParticleList::iterator it = particles.begin(); it != particles.end();)
        {
            Particle& p = *it;
            // A particle with life left stays even at size 0, so it can grow from nothing. The
            // test comes before the step, so one that runs out now is removed by the next call.
            const bool alive = (p.mSize > 0.0f && p.mAlpha > 0.0f) || p.mLife >= 0.0f;
            if (!alive)
            {
                it = particles.erase(it);
                continue;
            }
            if (p.mLife > 0.0f)
                p.mSize += dt * p.mGrowth;
            else
            {
                // At the default rate of 0.1 a particle of size 0.05 has shrunk to nothing half a
                // second after its life ends.
                const float k = dt * mFadeRate;
                if (mFadeAlpha)
                {
                    p.mAlpha -= k;
                    p.mColor.a = p.mAlpha <= 0.0f ? 0 : uint8_t(std::min(p.mAlpha, 1.0f) * 255.0f);
                }
                else
                    p.mSize = std::max(p.mSize - k, 0.0f);
            }
            // Jitter() - 0.5 lies between -0.5 and 0.5, so with the defaults the sideways
            // acceleration is at most 0.5 * 0.1 * 9.82 = 0.491 either way. Gravity scales z here
            // and x in the vector below.
            const float jx = (Jitter() - 0.5f) * mSpread;
            const float jz = (Jitter() - 0.5f) * mSpread * mGravity;
            const VX::Vec3f a(mGravity * jx, -mGravity, jz);
            // The position already uses the velocity after this step's acceleration, so it must be
            // computed before mVelocity is overwritten.
            p.mPosition = VX::Vec3f(p.mPosition.x + dt * (p.mVelocity.x + a.x * dt),
                                    p.mPosition.y + dt * (p.mVelocity.y + a.y * dt),
                                    p.mPosition.z + dt * (p.mVelocity.z + a.z * dt));
            p.mVelocity = VX::Vec3f(p.mVelocity.x + a.x * dt, p.mVelocity.y + a.y * dt, p.mVelocity.z + a.z * dt);
            p.mLife -= dt;
            ++it;
        }
    }
    mBoundsValid = false;
}

void QuadObject::BuildQuads(const ParticleList& particles, int list, const VX::Vec3f& right, const VX::Vec3f& up)
{
    const size_t n = particles.size();
    // 16383 quads need 65532 vertices, which fit under the limit of 65535 below. Particles beyond
    // that stay in the list and keep moving, but are not drawn.
    const int drawn = int(std::min(n, size_t(MAX_DRAWN_PARTICLES)));
    mRenderObject->SetNumVertices(int(std::min(n * 4, size_t(65535))));
    mRenderObject->SetTextureCoordsEnabled(true);
    mRenderObject->SetColorsEnabled(true);
    // Only this list's surface has faces, so it is drawn with its own texture.
    for (VX::RenderObjectSurface* surface : mRenderObject->mSurfaces)
        surface->mFaces.clear();
    std::vector<VX::RenderObjectFace>& faces = mRenderObject->mSurfaces[size_t(list)]->mFaces;
    faces.reserve(size_t(drawn) * 2);
    // Fetched after SetNumVertices, which may replace the arrays.
    VX::Vec3f* positions = mRenderObject->GetPositions();
    VX::Vec2f* uv = mRenderObject->GetTextureCoords();
    VX::RenderColor* colours = mRenderObject->GetColors();
    // Lower left, lower right, upper right, upper left: the u and v tables below follow the same
    // order.
    const VX::Vec3f corners[4] = {VX::Vec3f(-right.x - up.x, -right.y - up.y, -right.z - up.z),
                                  VX::Vec3f(right.x - up.x, right.y - up.y, right.z - up.z),
                                  VX::Vec3f(right.x + up.x, right.y + up.y, right.z + up.z),
                                  VX::Vec3f(-right.x + up.x, -right.y + up.y, -right.z + up.z)};
    int k = 0;
    for (ParticleList::const_iterator it = particles.begin(); it != particles.end() && k < drawn; ++it, ++k)
    {
        const Particle& p = *it;
        const float u[4] = {p.mLeft, p.mRight, p.mRight, p.mLeft};
        const float v[4] = {p.mBottom, p.mBottom, p.mTop, p.mTop};
        for (int c = 0; c < 4; ++c)
        {
            positions[4 * k + c] = VX::Vec3f(p.mPosition.x + p.mSize * corners[c].x,
                                             p.mPosition.y + p.mSize * corners[c].y,
                                             p.mPosition.z + p.mSize * corners[c].z);
            uv[4 * k + c] = VX::Vec2f(u[c], v[c]);
            colours[4 * k + c] = p.mColor;
        }
        // The second particle has base 4 and gives the triangles 4, 5, 6 and 6, 7, 4.
        const uint16_t base = uint16_t(4 * k);
        faces.emplace_back(base, uint16_t(base + 1), uint16_t(base + 2));
        faces.emplace_back(uint16_t(base + 2), uint16_t(base + 3), base);
    }
}

void QuadObject::Render(SceneRenderContext& context)
{
    Update();
    if (IsEmpty() || !gRenderer)
        return;
    context.mStack.Apply();
    if (!mUseCurrentBlend)
        gRenderer->SetBlendFactors(2, 1);
    // The first two rows of the top matrix are the camera's right and up axes in object
    // coordinates.
    const float* m = context.mStack.GetTop().m;
    const VX::Vec3f right(m[0], m[4], m[8]);
    const VX::Vec3f up(m[1], m[5], m[9]);
    for (int list = 0; list < 2; ++list)
    {
        if (mParticles[list].empty())
            continue;
        // Each list is drawn before the next is built, because BuildQuads overwrites the shared
        // mesh.
        BuildQuads(mParticles[list], list, right, up);
        mRenderObject->Render();
    }
    for (VX::RenderObjectSurface* surface : mRenderObject->mSurfaces)
        surface->mFaces.clear();
    gRenderer->SetBlendFactors(2, 4);
}

void QuadObject::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    if (!mBoundsValid)
    {
        std::vector<VX::Vec3f> points;
        points.reserve(mParticles[0].size() + mParticles[1].size());
        for (const ParticleList& particles : mParticles)
            for (const Particle& p : particles)
                points.push_back(p.mPosition);
        const VX::Vec3f start = mRenderObject->GetNumVertices() > 0 ? mRenderObject->GetPositions()[0] : VX::Vec3f();
        SphereOfPoints(start, points.data(), int(points.size()), &mBoundingCenter, &mBoundingRadius);
        mBoundsValid = true;
    }
    if (centre)
        *centre = mBoundingCenter;
    if (radius)
        *radius = mBoundingRadius;
}
