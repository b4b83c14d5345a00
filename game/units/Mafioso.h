#pragma once

#include "game/characters/Character.h"

// A family unit. This holds the order-acceptance rule the world applies to
// every order for a mafioso; the unit's behaviour comes with the unit types.
class Mafioso : public Character
{
public:
    explicit Mafioso(ECharacterType type);

    int GetCharacterClass() const override { return CLASS_MAFIOSO; }

    // Without a controlling character every family's order is taken; with one,
    // the controlling character's family, the family that commanded it last,
    // and its own family once it has been in state 3 for 500 ms of game time.
    bool AcceptsOrdersFrom(int familyIndex) const;

    int GetFamilyIndex() const { return mFamilyIndex; }
    void SetFamilyIndex(int familyIndex) { mFamilyIndex = familyIndex; }
    void SetControllingCharacter(Mafioso* controller) { mControllingCharacter = controller; }
    // Game time at which the mafioso entered its state 3; -1 while not in it.
    void SetState3Since(int time) { mState3Since = time; }

private:
    int mFamilyIndex;
    Mafioso* mControllingCharacter;
    int mState3Since;
};
