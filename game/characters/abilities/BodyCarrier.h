#pragma once

#include "game/characters/CharacterFunction.h"

// Fetches a dead body, carries it, and disposes of it in a restaurant's
// kitchen, where it is never found again.
class BodyCarrier : public CharacterFunction
{

public:
    static constexpr int kFetchOrder = 1201;
    static constexpr int kDropOrder = 1202;
    static constexpr int kStatusCarrying = 14;

    BodyCarrier() = default;
    explicit BodyCarrier(Character* owner) : CharacterFunction(owner) {}

    void CancelAction() override { mBodyID = -1; }
    bool HandleCommand(Command& command) override;
    bool QueryCharacterCommand(Character* target, int command, int* cursor) override;
    void Update() override;

    int GetBodyID() const { return mBodyID; }
    int GetCarriedBodyID() const { return mCarriedBodyID; }

private:
    void DropBody();

    int mBodyID = -1;
    int mCarriedBodyID = -1;
};
