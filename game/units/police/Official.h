#pragma once

#include "game/characters/Character.h"

// The authorities who are not street police: they answer as officials.
class Official : public Character
{
public:
    explicit Official(ECharacterType type) : Character(type) {}
    ~Official() override;

    int GetCharacterClass() const override { return CLASS_OTHER; }
    void GetDebugProperties(DebugPropertyList& list) override;
};
