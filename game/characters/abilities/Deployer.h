#pragma once

#include "game/characters/CharacterFunction.h"

// Lets a unit sit down where it stands and fight from there, and stand up
// again; while deployed it swallows every order but attacks on what it can
// hit from its place.
class Deployer : public CharacterFunction
{

public:
    static constexpr int kToggleOrder = 1501;
    static constexpr int kStatusDeployed = 17;
    // How long sitting down or standing up takes, in ms.
    static constexpr int kChangeTime = 2000;

    Deployer() = default;
    explicit Deployer(Character* owner) : CharacterFunction(owner) {}

    bool HandleCommand(Command& command) override;
    void Update() override;
};
