#pragma once

#include "engine/render/Matrix.h"
#include "engine/render/SceneObject.h"

namespace VX
{
class RenderObject;
}
class CharacterAnimState;
class WeaponAttackModelObject;

// A character on screen: owns its render object and shadow volume, poses them
// from the current animation state with a cross-fade from the one before,
// draws the weapon in the hand sockets and the blood pool of a dying
// character. Only drawing reads it; nothing here feeds the simulation.
class CharacterEngineObject : public SceneObject
{
public:
    // Where the weapon registry puts the hand model of a weapon (null: none).
    typedef VX::RenderObject* (*WeaponModelLookup)(int weapon);

    // Takes ownership of both.
    CharacterEngineObject(VX::RenderObject* renderObject, ShadowVolume* shadowVolume);
    ~CharacterEngineObject() override;

    void Render(SceneRenderContext& context) override;
    void UpdateShadowVolume(SceneRenderContext& context, const float* plane, bool caps) override;

    // A change keeps the state shown last as the cross-fade's source.
    void SetAnimState(const CharacterAnimState* state);
    void SetWeapon(int weapon);
    // Fades the textured surfaces only: the socket surface keeps its colours.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    int GetWeapon() const { return mWeapon; }
    const CharacterAnimState* GetAnimState() const { return mState; }
    const CharacterAnimState* GetPrevState() const { return mPrevState; }

    // The socket frame of triangle a, b, c: rows s, n, f and the corner a.
    static VX::Matrix SocketMatrix(const VX::Vec3f& a, const VX::Vec3f& b, const VX::Vec3f& c, bool first);

    // Installed by the weapon registry and the marker models; without them no
    // weapon is drawn in the hands and no blood pool under the dying.
    static WeaponModelLookup sWeaponModel;
    static VX::RenderObject* sBloodModel;

    int mLastPoseTime = -1;
    int mLastShadowTime = -1;
    bool mUploaded = false;
    int mFireSocket = 0;
    int mFireTime = -65246;
    int mWeapon = 0;
    // The weapon registry's shot effect of mWeapon (muzzle flash or spray), owned.
    WeaponAttackModelObject* mWeaponEffect = nullptr;
    float mAlpha = 1.0f;
    float mBloodScale = 0.0f;
    int mAnimTime = 0;
    const CharacterAnimState* mState = nullptr;
    const CharacterAnimState* mPrevState = nullptr;
    int mPrevTimeOffset = 0;
    int mLastTime = 0;
    int mStateChangeTime = 0;

private:
    // Drops the cross-fade source once it is the same state or its blend is over; the weight.
    float BlendWeight();
    void DrawWeapons(SceneRenderContext& context);
    void DrawBlood(SceneRenderContext& context);
};
