#pragma once

#include "game/objects/Ballistic.h"

class SoundSample;

// A thrown stick of dynamite: a short fuse, a heavy blast. It tumbles end
// over end while it flies and lies flat once it stops.
class Dynamite : public Ballistic
{

public:
    Dynamite();

    // As a grenade's throw, with a fuse of 1.7 to 2.2 s and the flight ending
    // 0.2 s before it.
    void Throw(const VX::Vec3f& start, const VX::Vec3f& aim, float spread);
    // The blast; its damage lands in the next step.
    void Detonate() override;
    void Render() override;

    // The stick, its blast's sound and pictures, and the soot: every model
    // and picture that does not load is left empty, and loading succeeds.
    static bool LoadResources();
    static void FreeResources();
    static SceneObject* sModel;
    static SoundSample* sSound;
};
