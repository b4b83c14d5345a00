#pragma once

#include "game/objects/Ballistic.h"

class Building;
class Character;
class SoundSample;

// A charge a unit fixes to a building's closed door. It does not move; after
// 3 to 10 seconds it blows the door in and hurts whoever stands next to it.
class DoorBomb : public Ballistic
{

public:
    // The class registry's bomb: no building.
    DoorBomb();
    DoorBomb(float x, float y, float z, Building* building, Character* owner);

    // The flash, the sound, and the building's door destroyed when it was
    // closed; the damage lands in the next step.
    void Detonate() override;


    // Its own stick of dynamite and blast sound (the rocket's blast sounds
    // the same); what does not load stays empty, and loading succeeds.
    static bool LoadResources();
    static void FreeResources();
    static SceneObject* sModel;
    static SoundSample* sSound;

    Building* mBuilding;
};
