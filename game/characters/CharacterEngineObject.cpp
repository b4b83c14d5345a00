/*
 * Poses a character's model for its animation time and draws it with its weapons and a pool of
 * blood. SetAnimState keeps the state it replaces, so that BlendWeight can fade from one to the
 * other while Render and UpdateShadowVolume apply both. Render poses first, because the weapons
 * are placed on the posed vertices, and draws the body last. The model and the shadow volume each
 * remember the time they were last posed for and are left alone while it has not changed.
 */
#include "game/characters/CharacterEngineObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderContext.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/sim/GameTime.h"
#include "game/objects/WeaponAttackModelObject.h"
#include "game/objects/WeaponRegistry.h"

// While no lookup is set the weapons are not drawn, but DrawWeapons still places the effect of a
// shot.
CharacterEngineObject::WeaponModelLookup CharacterEngineObject::sWeaponModel = nullptr;
VX::RenderObject* CharacterEngineObject::sBloodModel = nullptr;

namespace
{
VX::Vec3f Sub(const VX::Vec3f& p, const VX::Vec3f& q)
{
    return VX::Vec3f(p.x - q.x, p.y - q.y, p.z - q.z);
}

VX::Vec3f Cross(const VX::Vec3f& p, const VX::Vec3f& q)
{
    return VX::Vec3f(p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x);
}

// A vector without length comes back unchanged, which avoids dividing by zero.
VX::Vec3f Normalised(const VX::Vec3f& v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f))
        return v;
    return VX::Vec3f(v.x / length, v.y / length, v.z / length);
}

// Cuts off rather than rounds: 0.5 gives 127. The alpha must lie between 0 and 1, which SetAlpha
// ensures.
uint8_t AlphaByte(float alpha)
{
    return uint8_t(int(alpha * 255.0f));
}
} // namespace

CharacterEngineObject::CharacterEngineObject(VX::RenderObject* renderObject, ShadowVolume* shadowVolume)
    : SceneObject(renderObject, shadowVolume)
{
}

CharacterEngineObject::~CharacterEngineObject()
{
    delete mWeaponEffect;
}

// Setting the same state again does nothing, so a running blend is not restarted. Only one earlier
// state is kept: a change in the middle of a blend drops the older one.
void CharacterEngineObject::SetAnimState(const CharacterAnimState* state)
{
    if (state == mState)
        return;
    mPrevState = mState;
    mPrevTimeOffset = mLastTime;
    mStateChangeTime = gGameTime.GetRenderTime();
    mState = state;
}

// The object owns its effect: the old one is deleted here and the last one in the destructor.
void CharacterEngineObject::SetWeapon(int weapon)
{
    if (weapon == mWeapon)
        return;
    delete mWeaponEffect;
    mWeaponEffect = nullptr;
    mWeapon = weapon;
    mWeaponEffect = WeaponRegistry::CreateAttackModelObject(weapon);
}

void CharacterEngineObject::SetAlpha(float alpha)
{
    // Written as a negation so that NaN becomes 0 as well.
    if (!(alpha > 0.0f))
        alpha = 0.0f;
    if (alpha > 1.0f)
        alpha = 1.0f;
    mAlpha = alpha;
    if (!mRenderObject)
        return;
    const uint8_t byte = AlphaByte(alpha);
    for (VX::RenderObjectSurface* surface : mRenderObject->GetSurfaces())
    {
        if (!surface->mNamesTexture)
            continue;
        surface->mColor1.a = byte;
        surface->mColor2.a = byte;
        surface->mColor3.a = byte;
    }
}

// Share of the current state in the pose: with a blend time of 200, an animation time of 50 gives
// 0.25. Once the blend time has passed, or if there is none, it clears mPrevState and gives 1.
float CharacterEngineObject::BlendWeight()
{
    const int blend = mState ? mState->GetBlendTime() : 0;
    if (mPrevState == mState || blend < 1 || gGameTime.GetRenderTime() - mStateChangeTime > blend)
        mPrevState = nullptr;
    return mPrevState ? float(mAnimTime) / float(blend) : 1.0f;
}

// Builds a hand's frame from a socket triangle: the origin is a, the second row is the triangle's
// normal and the third runs along an edge towards a, from c for the first hand and from b for the
// others. The normal is perpendicular to that edge, so their cross product already has unit
// length.
VX::Matrix CharacterEngineObject::SocketMatrix(const VX::Vec3f& a, const VX::Vec3f& b, const VX::Vec3f& c,
                                                bool first)
{
    VX::Vec3f n = Normalised(Cross(Sub(b, a), Sub(c, a)));
    VX::Vec3f f = Normalised(first ? Sub(a, c) : Sub(a, b));
    VX::Vec3f s = Cross(n, f);
    const float rows[16] = {s.x, s.y, s.z, 0, n.x, n.y, n.z, 0, f.x, f.y, f.z, 0, a.x, a.y, a.z, 1};
    return VX::Matrix(rows);
}

void CharacterEngineObject::Render(SceneRenderContext& context)
{
    if (!mRenderObject)
        return;
    if (!mUploaded && gRenderer)
    {
        // Only the positions change afterwards.
        mRenderObject->Upload(true, true);
        mUploaded = true;
    }
    if (mAnimTime != mLastPoseTime && mState)
    {
        // Has to be fetched before the call below, because BlendWeight may clear the mPrevState
        // that is passed there.
        float weight = BlendWeight();
        // The previous state's animation keeps running from where it stood.
        mState->Apply(mRenderObject, mAnimTime, mLastPoseTime, weight, mPrevState, mAnimTime + mPrevTimeOffset);
        mLastPoseTime = mAnimTime;
        mLastTime = mAnimTime;
    }
    DrawWeapons(context);
    DrawBlood(context);
    // DrawWeapons sets the world matrix for each hand, so the character's own has to be put back
    // before the body is drawn.
    context.mStack.Apply();
    if (mAlpha < 0.99f && gRenderer)
        gRenderer->SetBlendFactors(2, 4);
    mRenderObject->Render();
}

void CharacterEngineObject::DrawWeapons(SceneRenderContext& context)
{
    if (!mState || mState->GetWeaponAt(mAnimTime) == 0 || mAlpha < 0.9f)
        return;
    VX::RenderObjectSurface* sockets = CharacterAnim::FindSocketSurface(mRenderObject);
    if (!sockets)
        return;
    VX::RenderObject* model = sWeaponModel ? sWeaponModel(mWeapon) : nullptr;
    const VX::Vec3f* p = mRenderObject->GetPositions();
    const int n = mRenderObject->GetNumVertices();
    // A state may name more sockets than the model has hands.
    const int count = std::min(mState->mSockets, int(sockets->mFaces.size()));
    for (int i = 0; i < count; ++i)
    {
        const VX::RenderObjectFace& face = sockets->mFaces[size_t(i)];
        // A face that points past the last vertex is skipped, as its positions could not be read.
        if (face.a >= n || face.b >= n || face.c >= n)
            continue;
        VX::Matrix socket = SocketMatrix(p[face.a], p[face.b], p[face.c], i == 0);
        // The frame of the shot: its effect leaves from this hand.
        if (i == mFireSocket && mWeaponEffect && mFireTime == mAnimTime)
            mWeaponEffect->mModelMatrix = socket;
        VX::Matrix world;
        world.Multiply(context.mStack.GetTop(), socket);
        if (gRenderer)
            gRenderer->SetMatrix(&world, Renderer::MATRIX_WORLD);
        if (model)
            model->Render();
    }
}

void CharacterEngineObject::DrawBlood(SceneRenderContext& context)
{
    if (!(mBloodScale > 0.0f) || !sBloodModel || !mState)
        return;
    const uint8_t alpha = AlphaByte(mAlpha);
    std::vector<VX::RenderObjectSurface*>& surfaces = sBloodModel->GetSurfaces();
    // The blood model is shared by all characters, so its alpha may still be that of the one drawn
    // before.
    if (!surfaces.empty() && (surfaces[0]->mColor1.a != alpha || surfaces[0]->mColor3.a != alpha))
    {
        surfaces[0]->mColor1.a = alpha;
        surfaces[0]->mColor3.a = alpha;
    }
    context.mStack.Push();
    VX::Matrix& top = context.mStack.GetTop();
    top.Translate(mState->mBloodOffset.x, mState->mBloodOffset.y, mState->mBloodOffset.z);
    top.Scale(mBloodScale, mBloodScale, mBloodScale);
    context.mStack.Apply();
    if (gRenderer)
    {
        gRenderer->SetRenderState(5, 1);
        // Comparison 6: greater or equal; the pool's edge thins out as it fades.
        gRenderer->SetAlphaFunc(6, int(alpha) * 150 / 256);
    }
    sBloodModel->Render();
    if (gRenderer)
        gRenderer->SetRenderState(5, 0);
    // Undoes the offset and scale, which would otherwise carry over to whatever is drawn next from
    // this stack.
    context.mStack.Pop();
}

void CharacterEngineObject::UpdateShadowVolume(SceneRenderContext& context, const float* plane, bool caps)
{
    // Keeps its own last time, apart from the one in Render, so that posing the model does not
    // make the shadow miss its update.
    if (mAnimTime != mLastShadowTime && mState && mShadowVolume)
    {
        float weight = BlendWeight();
        mState->ApplyShadow(mShadowVolume, mAnimTime, mLastShadowTime, weight, mPrevState,
                            mAnimTime + mPrevTimeOffset);
        mLastShadowTime = mAnimTime;
    }
    SceneObject::UpdateShadowVolume(context, plane, caps);
}
