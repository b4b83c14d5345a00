#pragma once

#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/objects/Dynamic.h"

class Building;
class Character;
class SceneObject;
class SoundSample;

// A building blown up by a time bomb. In the step it is made it kills
// everyone inside, hurts those and the cars around its walls, throws its
// rubble and leaves the building a ruin. Then, for a few seconds, fire bursts
// from its walls, smoke pours out of its open sides and the old building
// shudders and sinks into the ground. A lockstep object: its rubble and the
// smoke of the ruin draw the lockstep's generator.
class BuildingExplosion : public Dynamic
{
public:
    // A side of the building that faces open ground, where smoke pours out.
    struct OpenSide
    {
        // The world cell inside the building, next to the side.
        VX::Vec2i mCell;
        // Out of the side, 1.35 long.
        VX::Vec3f mDirection;
    };

    // The class registry's explosion: no building, finished.
    BuildingExplosion();
    BuildingExplosion(const VX::Vec3f& position, Building* building, Character* owner);
    // Deletes the old building's geometry; its smoke fades out on its own.
    ~BuildingExplosion() override;

    bool IsFinished() const override { return mFinished; }
    void Update() override;
    void Render() override;

    // Everyone in the building-local cell takes 100000 when deadly, else 450;
    // every car in it 1000, once per blast. A cell off the map or of another
    // building is spared.
    void DamageCell(const VX::Vec2i& local, bool deadly);
    // Fire out of the walls.
    void SpawnBlasts();
    // Two puffs of its smoke near the world point (this machine's own look,
    // made by the world's presentation).
    void EmitSmoke(float x, float z, const VX::Vec3f& velocity) const;

    // After the Dynamic part: position, the four times, finished, the two
    // tops, whether the collapse was heard, the light centre, the corner
    // type, the owner's and the building's ids, the smoke's slot (always -1:
    // the smoke is not saved), the open sides and whether the camera shook.
    // Ids and count are checked against their tables; a bad one ends the
    // load.

    // The depth the old building has sunk at the game time, in units.
    float SinkAt(int now) const;

    // The rubble a building of the footprint and corner type throws.
    static int RubbleCount(int width, int depth, int cornerType);

    // Its sounds; a sample that does not load fails the loading.
    static bool LoadResources();
    static void FreeResources();
    static SoundSample* sCollapseSound;
    static SoundSample* sExplosionSound;
    static SoundSample* sTickSound;

    VX::Vec3f mPosition;
    int mStartTime;
    int mNextSmokeTime;
    int mNextBurstTime;
    int mCollapseTime;
    Building* mBuilding;
    bool mFinished;
    std::vector<OpenSide> mOpenSides;
    VX::Matrix mGeometryMatrix[2];
    SceneObject* mGeometry[2];
    float mHighTop;
    float mLowTop;
    int mCornerType;
    bool mCollapseSoundPlayed;
    VX::Vec3f mLightCentre;
    // The owner by id: a script or a family's end may delete the character
    // while the ruin still smokes.
    int mOwnerID;
    bool mCameraShaken;
    int mWidth;
    int mDepth;

private:
    void FindOpenSides();
    void TakeGeometry();
    void ThrowRubble(Character* owner);
    void AddBlast(const VX::Vec2f& local, const VX::Vec3f& localDrift);
    // Asks the world's presentation for an effect of the ruin's smoke and
    // fire (a StepEvent kind); nothing for a ruin that has none.
    void PostEffect(int kind, const VX::Vec3f& at, const VX::Vec3f& direction, float size = 0.0f) const;

    // Cars already hit by this blast.
    std::vector<int> mDamagedVehicles;
    // The building's id, by which the presentation holds the ruin's smoke;
    // -1 for a ruin with none (no building, or loaded).
    int mSmokeId;
};
