/*
 * Collects the lights and objects of one frame and draws them in passes, with stencil shadows
 * between the opaque and the transparent ones. A frame runs BeginFrame, SetCamera, then AddLight
 * and AddObject, then Render; the camera must come before the objects because AddObject culls and
 * measures depth with it. Objects are stored once as entries, and the queues and the shadow caster
 * list refer to them by index. While lit objects are drawn, UpdateLights shares out the few
 * hardware light slots anew for each object. Entries keep a copy of the world matrix but only a
 * pointer to the object, which must live until Render is done.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderContext.h"

namespace
{
const char* const kPassNoLight = "SceneRenderer/RenderObject(NoLight)";
const char* const kPassNoShadows = "SceneRenderer/RenderObject(NoShadows)";
// Names both the lit pass over queue 2 and its shadowed redraw, so the profiler gets the two under
// one name.
const char* const kPassShadows = "SceneRenderer/RenderObject(Shadows)";
const char* const kPassTransparents = "SceneRenderer/RenderObject(Transparents)";
const char* const kPassShadowVolumes = "SceneRenderer/RenderShadowVolumes";

// A shadow light farther than this from an object does not shadow it.
const float kShadowLightRangeSquared = 1e8f;
// Far above what a point light normally scores in UpdateLights, so a directional light is not
// pushed out of its slot by one.
const float kDirectionalIntensity = 100000.0f;

// The profiler is optional: editor previews and tests draw without a timer.
struct ProfiledSection
{
    // Profiles the enclosing block: the destructor stops what the constructor started. Only the
    // pointer to the name is kept, so the string must outlive the section.
    explicit ProfiledSection(const char* name) : mName(name)
    {
        if (VX::gTimer)
            VX::gTimer->StartProfiler(mName);
    }
    ~ProfiledSection()
    {
        if (VX::gTimer)
            VX::gTimer->StopProfiler(mName);
    }
    const char* mName;
};

VX::Vec3f Sub(const VX::Vec3f& a, const VX::Vec3f& b)
{
    return VX::Vec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

VX::Vec3f Scaled(const VX::Vec3f& v, float s)
{
    return VX::Vec3f(v.x * s, v.y * s, v.z * s);
}

const VX::RenderColor kOpaqueBlack(0, 0, 0, 255);
} // namespace

SceneRenderer::SceneRenderer() : mShadowNormal(0.0f, 1.0f, 0.0f) {}

// Solves constant + linear * e + quadratic * e * e = 25 for the distance e. With 1, 0 and 0.06 the
// discriminant is 5.76, and 2.4 / 0.12 gives a reach of 20; check: 1 + 0.06 * 400 = 25. A result
// of 0 or less means that the light touches nothing, since UpdateLights skips a light once e >=
// mReach.
float SceneRenderer::CalcReach(float constant, float linear, float quadratic)
{
    const float never = std::numeric_limits<float>::max();
    if (quadratic != 0.0f)
    {
        float discriminant = linear * linear - 4.0f * quadratic * (constant - 25.0f);
        // No real root: the attenuation stays on one side of 25 at every distance.
        if (discriminant < 0.0f)
            return quadratic > 0.0f ? 0.0f : never;
        return (std::sqrt(discriminant) - linear) / (2.0f * quadratic);
    }
    // Without a quadratic term the equation is linear (or constant).
    if (linear != 0.0f)
        return (25.0f - constant) / linear;
    return constant >= 25.0f ? 0.0f : never;
}

void SceneRenderer::BeginFrame()
{
    mEntries.clear();
    mLights.clear();
    for (std::vector<uint16_t>& queue : mQueues)
        queue.clear();
    mShadowCasters.clear();
    mShadowLightCount = 0;
    // The slots hold indices into mLights, so they must be freed together with it. Intensity and
    // upload flag may stay stale: UpdateLights sets both when it hands out a free slot.
    for (int i = 0; i < NUM_LIGHT_SLOTS; ++i)
    {
        mLightSlots[i].mLightIndex = -1;
        mLightSlots[i].mEnabled = false;
        if (gRenderer)
            gRenderer->EnableLight(i, false);
    }
}

// The angle is half the vertical field of view. The six planes built here have normals pointing
// out of the view, so a positive distance means outside; the culling tests and DrawShadowVolumes
// rely on that sign.
void SceneRenderer::SetCamera(const VX::Matrix& view, float angle, float nearPlane, float farPlane)
{
    mView = view;
    mProjection = VX::MakePerspectiveMatrix(angle, nearPlane, farPlane);

    const float aspect = VX::GetSurfaceAspect();
    const float h = std::tan(angle) * farPlane;
    const float w = h * aspect;
    VX::Matrix inverse;
    view.AffineInverse(inverse);
    const VX::Vec3f eye = inverse.Transform(VX::Vec3f());
    VX::Vec3f forward = inverse.TransformDir(VX::Vec3f(0.0f, 0.0f, -1.0f));
    forward.Normalize();
    const VX::Vec3f corners[4] = {inverse.Transform(VX::Vec3f(-w, -h, -farPlane)),
                                  inverse.Transform(VX::Vec3f(w, -h, -farPlane)),
                                  inverse.Transform(VX::Vec3f(w, h, -farPlane)),
                                  inverse.Transform(VX::Vec3f(-w, h, -farPlane))};
    const float middle = (nearPlane + farPlane) * 0.5f;
    const VX::Vec3f inside(eye.x + forward.x * middle, eye.y + forward.y * middle, eye.z + forward.z * middle);
    // Bottom, right, top, left: each side through the eye and one edge of the far rectangle.
    for (int i = 0; i < 4; ++i)
    {
        VX::Vec3f n;
        n.Cross(Sub(corners[i], eye), Sub(corners[(i + 1) % 4], eye));
        float length = n.Len();
        if (length > 0.0f)
            n = Scaled(n, 1.0f / length);
        // Turning the normal away from a point known to be inside makes the result independent of
        // the winding of the corners.
        if (n.Dot(Sub(inside, eye)) > 0.0f)
            n = Scaled(n, -1.0f);
        mFrustum[i].mNormal = n;
        mFrustum[i].mD = -n.Dot(eye);
    }
    const VX::Vec3f nearPoint(eye.x + forward.x * nearPlane, eye.y + forward.y * nearPlane,
                              eye.z + forward.z * nearPlane);
    const VX::Vec3f farPoint(eye.x + forward.x * farPlane, eye.y + forward.y * farPlane,
                             eye.z + forward.z * farPlane);
    mFrustum[4].mNormal = Scaled(forward, -1.0f);
    mFrustum[4].mD = -mFrustum[4].mNormal.Dot(nearPoint);
    mFrustum[5].mNormal = forward;
    mFrustum[5].mD = -forward.Dot(farPoint);
}

// The plane is n . p + d = 0 with a unit normal, so level ground at height 5 is (0, 1, 0, -5).
// DrawShadowVolumes needs the unit length to find a point on the plane.
void SceneRenderer::SetShadowPlane(const float plane[4])
{
    mShadowNormal = VX::Vec3f(plane[0], plane[1], plane[2]);
    mShadowD = plane[3];
}

// For a directional light, position carries the direction of travel. The returned pointer leads
// into mLights and does not outlive the next BeginFrame; it is null when the frame is full.
SceneLight* SceneRenderer::AddLight(const VX::Vec3f* position, bool directional, const VX::RenderColor* colour,
                                    const VX::RenderColor* secondColour, float constant, float linear,
                                    float quadratic, bool castsShadows)
{
    if (mLights.size() >= size_t(MAX_LIGHTS))
    {
        VX::System::CPrint("SceneRenderer::AddLight(): more than %d lights in one frame", int(MAX_LIGHTS));
        return nullptr;
    }
    mLights.emplace_back();
    SceneLight& light = mLights.back();
    // The words the program does not write still go to the module: zero them.
    std::memset(static_cast<void*>(&light), 0, sizeof(light));
    light.mType = directional ? SceneLight::DIRECTIONAL : SceneLight::POINT;
    light.mColor = light.mColorCopy = light.mSavedColor = colour ? *colour : kOpaqueBlack;
    light.mSecondColor = secondColour ? *secondColour : kOpaqueBlack;
    if (position)
        light.mPosition = *position;
    if (directional)
        light.mDirection = light.mPosition;
    // UpdateLights takes the distance to a directional light as 0, so any positive reach keeps it
    // in range everywhere.
    light.mReach = directional ? 1.0f : CalcReach(constant, linear, quadratic);
    light.mConstant = constant;
    light.mLinear = linear;
    light.mQuadratic = quadratic;
    light.mCastsShadows = castsShadows;
    light.mSlot = -1;
    light.mDarkened = false;
    if (castsShadows)
        ++mShadowLightCount;
    return &light;
}

void SceneRenderer::WorldSphere(SceneObject* object, const VX::Matrix& world, VX::Vec3f* centre,
                                float* radius) const
{
    VX::Vec3f c;
    float r = 0.0f;
    object->CalcBoundingSphere(&c, &r);
    *centre = world.Transform(c);
    *radius = std::fabs(r * VX::Vec3f(world.m[0], world.m[5], world.m[10]).Len());
}

// Rejects a sphere only when it lies wholly beyond one plane: 5 outside with radius 3 is culled,
// with radius 6 it is kept. A sphere near a corner of the view can pass without being seen, which
// costs time but loses nothing.
bool SceneRenderer::IsSphereVisible(const VX::Vec3f& centre, float radius) const
{
    for (const Plane& plane : mFrustum)
        if (plane.mNormal.Dot(centre) + plane.mD > radius)
            return false;
    return true;
}

// Returns whether the object was queued for the camera. An off-screen shadow caster gives false
// and is still recorded, because its shadow may fall into view.
bool SceneRenderer::AddObject(SceneObject* object, const VX::Matrix* world, int queue, bool castsShadows, bool caps)
{
    if (!object || !world || queue < 0 || queue > SHADOW_ONLY_QUEUE)
        return false;
    if (queue == SHADOW_ONLY_QUEUE && !castsShadows)
        return false;
    bool visible = false;
    if (queue != SHADOW_ONLY_QUEUE)
    {
        VX::Vec3f centre;
        float radius = 0.0f;
        WorldSphere(object, *world, &centre, &radius);
        visible = IsSphereVisible(centre, radius);
    }
    if (!visible && !castsShadows)
        return false;
    // The queues hold 16-bit indices; a wrapped one would draw another object.
    if (mEntries.size() >= size_t(MAX_ENTRIES))
    {
        VX::System::CPrint("SceneRenderer::AddObject(): more than %d objects in one frame", int(MAX_ENTRIES));
        return false;
    }
    const uint16_t index = uint16_t(mEntries.size());
    mEntries.emplace_back();
    SceneEntry& entry = mEntries.back();
    entry.mObject = object;
    entry.mWorld = *world;
    entry.mDepth = (mView * *world).Transform(object->GetCenter()).z;
    entry.mCaps = caps;
    if (visible)
        mQueues[queue].push_back(index);
    if (castsShadows)
        mShadowCasters.push_back(index);
    return visible;
}

bool SceneRenderer::IsBoxCulled(const VX::Vec3f& min, const VX::Vec3f& max) const
{
    for (const Plane& plane : mFrustum)
    {
        bool allOutside = true;
        for (int corner = 0; corner < 8 && allOutside; ++corner)
        {
            // Each bit of corner picks min or max on one axis: 5 is binary 101 and gives max.x,
            // min.y, max.z. The box is culled only when all eight corners lie on or beyond the
            // same plane.
            VX::Vec3f p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
            if (plane.mNormal.Dot(p) + plane.mD < 0.0f)
                allOutside = false;
        }
        if (allOutside)
            return true;
    }
    return false;
}

int SceneRenderer::FindShadowLight(const VX::Vec3f& point, SceneRenderContext& context) const
{
    int found = -1;
    // Runs backwards, so of several shadow lights in range the one added last wins.
    for (int i = int(mLights.size()) - 1; i >= 0 && found < 0; --i)
        if (mLights[i].mCastsShadows && mLights[i].mPosition.DistSquared(point) < kShadowLightRangeSquared)
            found = i;
    if (found < 0)
    {
        context.mLight = VX::Vec3f();
        return -1;
    }
    context.mLight = mLights[found].mPosition;
    context.mLightDirectional = mLights[found].mType == SceneLight::DIRECTIONAL;
    return found;
}

// Works in two steps: first each light in range gets or keeps a slot, then the slots whose
// contents changed are uploaded. It must run before the object is rendered, since an upload
// replaces the world matrix with the view; the object applies its own matrix afterwards.
void SceneRenderer::UpdateLights(const VX::Vec3f& centre, float radius, bool shadowed)
{
    if (!gRenderer)
        return;
    int darkened = -1;
    float darkenedDistance = 1e9f;
    for (int i = 0; i < int(mLights.size()); ++i)
    {
        SceneLight& light = mLights[i];
        const bool directional = light.mType == SceneLight::DIRECTIONAL;
        // Distance from the light to the surface of the sphere, 0 when the light is inside it.
        const float e = directional ? 0.0f : std::max(centre.Dist(light.mPosition) - radius, 0.0f);
        if (e >= light.mReach)
        {
            // Out of range: the slot goes dark but stays with the light.
            if (light.mSlot >= 0)
            {
                LightSlot& slot = mLightSlots[light.mSlot];
                if (slot.mEnabled)
                    gRenderer->EnableLight(light.mSlot, false);
                slot.mEnabled = false;
                // Zero intensity makes this slot the first to be taken over when none is free,
                // while a light that comes back into range before then needs no new upload.
                slot.mIntensity = 0.0f;
            }
            continue;
        }
        if (shadowed && light.mCastsShadows && e < darkenedDistance)
        {
            darkenedDistance = e;
            darkened = i;
        }
        // Strength at the nearest point of the sphere, used only to compete for slots. With
        // attenuation 1, 0, 0.06 and e = 10 it is 1 / 7, about 0.14.
        const float f = directional ? kDirectionalIntensity
                                    : 1.0f / (light.mConstant + light.mLinear * e + light.mQuadratic * e * e);
        if (light.mSlot < 0)
        {
            int chosen = -1;
            for (int s = 0; s < NUM_LIGHT_SLOTS && chosen < 0; ++s)
                if (mLightSlots[s].mLightIndex < 0)
                    chosen = s;
            if (chosen < 0)
            {
                // All taken: the weakest slot weaker than this light, the first of equals.
                float weakest = f;
                for (int s = 0; s < NUM_LIGHT_SLOTS; ++s)
                    if (mLightSlots[s].mIntensity < weakest)
                    {
                        weakest = mLightSlots[s].mIntensity;
                        chosen = s;
                    }
                // The displaced light must forget the slot, or two lights would claim the same
                // one. If no slot is weaker, the new light is left out for this object.
                if (chosen >= 0)
                    mLights[mLightSlots[chosen].mLightIndex].mSlot = -1;
            }
            if (chosen >= 0)
            {
                mLightSlots[chosen].mLightIndex = int16_t(i);
                mLightSlots[chosen].mUploaded = false;
                light.mSlot = chosen;
            }
        }
        if (light.mSlot >= 0)
        {
            LightSlot& slot = mLightSlots[light.mSlot];
            if (!slot.mEnabled)
                gRenderer->EnableLight(light.mSlot, true);
            slot.mEnabled = true;
            slot.mIntensity = f;
        }
    }

    bool viewSent = false;
    for (int s = 0; s < NUM_LIGHT_SLOTS; ++s)
    {
        LightSlot& slot = mLightSlots[s];
        if (!slot.mEnabled || slot.mLightIndex < 0)
            continue;
        SceneLight& light = mLights[slot.mLightIndex];
        // In the shadowed redraw the nearest shadow-casting light is turned black instead of being
        // switched off, so it keeps its slot. mDarkened prevents repeated uploads and tells a
        // later call to restore the saved colour.
        if (shadowed && slot.mLightIndex == darkened)
        {
            if (!light.mDarkened)
            {
                light.mColor = light.mColorCopy = kOpaqueBlack;
                light.mDarkened = true;
                slot.mUploaded = false;
            }
        }
        else if (light.mDarkened)
        {
            light.mColor = light.mColorCopy = light.mSavedColor;
            light.mDarkened = false;
            slot.mUploaded = false;
        }
        if (!slot.mUploaded)
        {
            // Light positions are given in world coordinates.
            if (!viewSent)
            {
                gRenderer->SetMatrix(&mView, Renderer::MATRIX_WORLD);
                viewSent = true;
            }
            gRenderer->SetLight(s, &light);
            slot.mUploaded = true;
        }
    }
}

void SceneRenderer::DrawQueue(SceneRenderContext& context, int queue, bool lighting, bool shadowed)
{
    gRenderer->SetRenderState(3, lighting ? 1 : 0);
    for (uint16_t index : mQueues[queue])
    {
        SceneEntry& entry = mEntries[index];
        // The inverse still belongs to the object drawn before; clearing the flag makes the
        // context compute it afresh if asked.
        context.mInverseValid = false;
        context.mStack.mTop.Multiply(mView, entry.mWorld);
        context.mWorld = &entry.mWorld;
        if (lighting)
        {
            VX::Vec3f centre;
            float radius = 0.0f;
            WorldSphere(entry.mObject, entry.mWorld, &centre, &radius);
            UpdateLights(centre, radius, shadowed);
        }
        entry.mObject->Render(context);
    }
}

void SceneRenderer::DrawShadowVolumes(SceneRenderContext& context)
{
    gRenderer->BeginShadowVolumes();
    for (uint16_t index : mShadowCasters)
    {
        SceneEntry& entry = mEntries[index];
        context.mStack.mTop.Multiply(mView, entry.mWorld);
        context.mWorld = &entry.mWorld;
        entry.mWorld.AffineInverse(context.mInverse);
        // Set only after mInverse is filled: the light and eye conversions in UpdateShadowVolume
        // then reuse it instead of inverting again.
        context.mInverseValid = true;

        // The shadow plane in the object's coordinates. -d n is a point of the
        // plane for any unit normal, so no component of it is divided by.
        VX::Vec3f n = context.mInverse.TransformDir(mShadowNormal);
        n.Normalize();
        const VX::Vec3f point = context.mInverse.Transform(Scaled(mShadowNormal, -mShadowD));
        // For ground at y = 0 and an object merely raised by 5, the point becomes (0, -5, 0) and
        // the local plane (0, 1, 0, 5), that is y = -5 in the object's coordinates.
        const float localPlane[4] = {n.x, n.y, n.z, -n.Dot(point)};

        VX::Vec3f c;
        float r = 0.0f;
        WorldSphere(entry.mObject, entry.mWorld, &c, &r);
        float e = 0.0f;
        // With a single shadow light, the one Render put in the context serves all casters and e
        // stays 0. With more, each caster looks up its own, and e is the gap between its centre
        // and the light's reach; a gap of at least the radius means no shadow.
        if (mShadowLightCount > 1)
        {
            int light = FindShadowLight(c, context);
            if (light < 0)
                e = 1e7f;
            else if (mLights[light].mType == SceneLight::POINT)
                e = c.Dist(mLights[light].mPosition) - mLights[light].mReach;
        }
        if (e >= r)
            continue;

        bool caps = false;
        if (IsSphereVisible(c, r))
            caps = entry.mCaps;
        else
        {
            // Off screen: drawn only when the shadow it throws on the plane is in view.
            VX::Vec3f ray = context.mLightDirectional ? context.mLight : Sub(c, context.mLight);
            float along = ray.Dot(mShadowNormal);
            // Follows the light through the centre to the plane: from (0, 10, 0) along (1, -1, 0)
            // onto y = 0, t is 10 and the shadow falls at (10, 0, 0). A ray parallel to the plane
            // gets t = 0, which repeats the failed visibility test and skips the caster.
            float t = along == 0.0f ? 0.0f : -(c.Dot(mShadowNormal) + mShadowD) / along;
            VX::Vec3f shadowPoint(c.x + ray.x * t, c.y + ray.y * t, c.z + ray.z * t);
            // The radius reaches from the shadow point back over the whole object, so the sphere
            // also covers the path between them.
            if (!IsSphereVisible(shadowPoint, c.Dist(shadowPoint) + r))
                continue;
        }
        entry.mObject->UpdateShadowVolume(context, localPlane, caps);
        gRenderer->SetStencilOp(0, 0, 3);
        entry.mObject->RenderShadowFront(context);
        gRenderer->SetStencilOp(0, 0, 4);
        entry.mObject->RenderShadowBack(context);
    }
    gRenderer->EndShadowVolumes();
}

void SceneRenderer::SortByDepth(std::vector<uint16_t>& queue)
{
    if (queue.size() < 2)
        return;
    // Eye space looks along -z: the farthest object has the smallest depth.
    std::stable_sort(queue.begin(), queue.end(),
                     [this](uint16_t a, uint16_t b) { return mEntries[a].mDepth < mEntries[b].mDepth; });
}

void SceneRenderer::Render(float time)
{
    if (!gRenderer)
        return;
    gRenderer->SetMatrix(&mProjection, Renderer::MATRIX_PROJECTION);
    Renderer::SetDefaultStates(gRenderer);
    gRenderer->Clear(Renderer::CLEAR_DEPTH | Renderer::CLEAR_STENCIL, VX::RenderColor(0, 0, 0, 0));
    gRenderer->SetRenderState(0, 2);

    SceneRenderContext context;
    context.mTime = time;
    VX::Matrix inverseView;
    mView.AffineInverse(inverseView);
    context.mEye = inverseView.Transform(VX::Vec3f());
    // Chooses the light for the case of a single shadow caster light; DrawShadowVolumes looks it
    // up again only when there are several.
    FindShadowLight(VX::Vec3f(), context);

    gRenderer->SetRenderState(7, int(kOpaqueBlack));

    {
        ProfiledSection section(kPassNoLight);
        DrawQueue(context, 0, false, false);
    }
    {
        ProfiledSection section(kPassNoShadows);
        DrawQueue(context, 1, true, false);
    }
    {
        ProfiledSection section(kPassShadows);
        DrawQueue(context, 2, true, false);
    }

    // The stencil comparisons below use the mask 255, which takes at least 8 bits.
    if (gRenderer->GetStencilBits() > 7 && mShadowLightCount > 0)
    {
        gRenderer->SetRenderState(0, 1);
        gRenderer->SetRenderState(3, 0);
        // The volumes may leave their mark in the stencil buffer only. Colour writes have to be
        // back on before queue 2 is redrawn, or the shadows would not show.
        gRenderer->SetColorWriteMask(false, false, false, false);
        gRenderer->SetRenderState(6, 1);
        gRenderer->SetStencilFunc(7, 1, 255);
        {
            ProfiledSection section(kPassShadowVolumes);
            if (gRenderer->WantsShadowVolumes())
                DrawShadowVolumes(context);
        }
        gRenderer->SetColorWriteMask(true, true, true, true);
        gRenderer->SetStencilFunc(5, 0, 255);
        gRenderer->SetStencilOp(0, 0, 0);
        {
            ProfiledSection section(kPassShadows);
            DrawQueue(context, 2, true, true);
        }
        gRenderer->SetRenderState(6, 0);
    }

    // Only the transparent queues are sorted, as blending depends on drawing from far to near.
    // Each is sorted by itself: everything in queue 4 is drawn before queue 3, whatever the
    // depths.
    SortByDepth(mQueues[3]);
    SortByDepth(mQueues[4]);

    gRenderer->SetRenderState(0, 1);
    {
        ProfiledSection section(kPassTransparents);
        DrawQueue(context, 4, true, false);
        DrawQueue(context, 3, false, false);
    }
}
