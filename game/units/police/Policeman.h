#pragma once

#include "game/characters/Character.h"

// The base of every police character: it only makes the class answer police,
// which tells cops from civilians, family units and officials.
class Policeman : public Character
{
public:
    explicit Policeman(ECharacterType type) : Character(type) {}
    ~Policeman() override;

    int GetCharacterClass() const override { return CLASS_POLICEMAN; }
};
