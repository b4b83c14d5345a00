#pragma once

#include "game/objects/Ballistic.h"

class Character;

// The pieces an explosion throws: building rubble of three sizes, bits of a
// hand grenade and sparks. They fly, spin and bounce, and never hurt anyone.
// A piece is made alike with or without its model, so its draws never depend
// on the files a machine has.
class Debris : public Ballistic
{
public:
    enum EDebrisKind
    {
        BUILDING_1 = 0,
        BUILDING_2 = 1,
        BUILDING_3 = 2,
        HANDGRENADE = 3,
        SPARK = 4,
        KIND_COUNT = 5,
    };

    // The class registry's piece: rubble without a model.
    Debris();
    Debris(const Character* owner, int kind, const VX::Vec3f& position, const VX::Vec3f& velocity);

    bool IsFinished() const override;
    void Update() override;
    void Render() override;
    void Detonate() override;

    // The Ballistic record, then kind, spawn time, start speed squared and the
    // landed flag; the model follows from the kind. A kind outside 0 to 4 ends
    // the load.

    // Layer 0 of each kind's model, in kind order; stops at the first missing.
    static bool LoadResources();
    static void FreeResources();
    static SceneObject* GetModel(int kind);

    int mKind;
    float mSpawnTime;
    float mStartSpeedSquared;
    bool mDone;
};
