#pragma once

#include "engine/render/Matrix.h"
#include "engine/render/SceneObject.h"

// The muzzle flash of one character's weapon: the weapon's shared attack model,
// shown for a moment after each shot. It borrows the model and never frees it.
class WeaponAttackModelObject : public SceneObject
{
public:
    // How long a flash shows after its shot, in the shooter's clock (ms).
    static const int kFlashTime = 20;

    explicit WeaponAttackModelObject(VX::RenderObject* attackModel);
    ~WeaponAttackModelObject() override;

    void Render(SceneRenderContext& context) override;
    // The model's sphere grown by 3, so a flash at the muzzle is not culled.
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

    // The character's visual calls this when the weapon fires: its own clock
    // (ms), where the hand is, and two values of its own that are only kept.
    virtual void SetShot(int kind, int shotTime, const VX::Matrix& attachment, int extra);
    // Queues the flash and its light for this frame while it lasts; false once
    // it is over (the visual then stops asking until the next shot).
    virtual bool QueueIfFlashing(int now);

    VX::Matrix mModelMatrix;
    VX::Matrix mAttachment;
    int mShotTime = 0;
    int mKind = 0;
    int mExtra = 0;
};
