#pragma once

#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"

class BlessCurseParticleSystem;
class Character;
class CharacterAnimState;
class CharacterEngineObject;
class SceneRenderer;

// The on-screen side of a character: turns the last step's position, velocity
// and facing into a smooth position and facing for every frame, adds the lean
// of crowding neighbours and the shake of a hit or paralysed character, owns
// the drawable engine object, drives its animation and fades a character out
// that has just left the view. Nothing here feeds back into the simulation.
class CharacterVisual
{
public:
    CharacterVisual();
    ~CharacterVisual();
    CharacterVisual(const CharacterVisual&) = delete;
    CharacterVisual& operator=(const CharacterVisual&) = delete;

    void SetOwner(Character* owner) { mOwner = owner; }
    Character* GetOwner() const { return mOwner; }

    // Selects or deselects the owner; only a change touches the list of
    // selected characters.
    void SetVisible(bool selected);
    void Show(bool selected) { SetVisible(selected); }
    bool IsVisible() const { return mSelected; }
    void SetSelected(bool selected) { SetVisible(selected); }
    bool IsSelected() const { return mSelected; }
    void SetHighlighted(bool highlighted) { mHighlighted = highlighted; }
    bool IsHighlighted() const { return mHighlighted; }

    // The facing at the last step and the new one: the turn drawn over the step.
    void SetStepAngle(float oldAngle, float newAngle);

    VX::Vec3f GetRenderPos() const;
    float GetRenderAngle() const;
    // Makes the engine object now, in the owner's texture variant.
    void CreateEngineObject();
    CharacterEngineObject* GetEngineObject() const { return mEngineObject; }
    void ResetAnimation();
    // The current state's cycle, 524287 without one.
    int GetCycleTime() const;
    void FocusCamera();
    bool IsSelectableByLocalPlayer(bool ignoreAvailability) const;

    // The per-frame entry; force draws a character whose tile is not drawn (fading out).
    void Render(bool force);
    // Queues the body alone, posed as the game view shows it, under the
    // matrix: no markers, no shot and no sound, so a second view of the same
    // character (a portrait) changes nothing the game view draws. False
    // without a pose or an engine object.
    bool AddToScene(SceneRenderer& scene, const VX::Matrix& world);
    // Queues the body; false when nothing was drawn.
    bool Draw(const VX::Matrix& world, SceneRenderer* scene, bool full, bool insideBuilding, const VX::Vec3f& pos,
              float angle);

    // Whether a character of this variant wears a poor look on a map with
    // this PoorPercentage.
    static bool IsPoor(int variant, int poorPercentage);
    // The factor by which a character fades in or out, 1 when fully shown.
    float FadeFactor() const;

    VX::Vec2f mHitDir;
    int mHitTime;
    // How hard the last blow threw the character; a car that runs one over
    // sets 5.0.
    float mImpact = 1.0f;
    float mAnimSpeed;
    bool mDrawn;
    // The position at the last step and the velocity (per ms) that carries it
    // to the current logical position within one step.
    VX::Vec2f mStepPos;
    VX::Vec2f mStepVel;
    float mStepAngle;
    float mTurnRate;
    float mOpacity;
    const CharacterAnimState* mAnimState;
    int mAttackCount;
    bool mAcidSpray;
    VX::Vec2f mLean;
    int mLastLeanTime;
    // The step at which the character was first shown after a gap; -1 never.
    int mFirstShownStep;
    // The last step at which the character was drawn as a seen one.
    int mLastShownStep = -1;
    // The sparkle of a bless or curse while it lasts; the world owns it.
    BlessCurseParticleSystem* mBlessCurse = nullptr;

private:
    VX::Vec2f CrowdLean(const VX::Vec3f& at) const;
    VX::Vec2f RawRenderPos() const;

    Character* mOwner;
    CharacterEngineObject* mEngineObject;
    bool mSelected;
    bool mHighlighted;
};

// The local player's selected characters, in the order they were selected.
extern std::vector<Character*> gSelectedCharacters;
