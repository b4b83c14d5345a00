#pragma once

class AIPlayer;

// Guards a computer family's businesses and members. It reads its settings;
// posting guards and counter-attacks waits for the combat play, so its update
// does nothing yet.
class AIDefenceManager
{
public:
    void Init(AIPlayer& owner) { mOwner = &owner; }
    void LoadSettings();
    void Update() {}

    float GetBusinessScale() const { return mBusinessScale; }
    float GetCharacterScale() const { return mCharacterScale; }
    float GetAttackScale() const { return mAttackScale; }

private:
    AIPlayer* mOwner = nullptr;
    int mReevaluationTimer = 0;
    int mEscortTimer = 0;
    float mBusinessScale = 1.0f;
    float mBusinessRequiredLowerMinSuperiority = 1.0f;
    float mBusinessRequiredUpperMinSuperiority = 1.0f;
    float mBusinessRequiredMaxSuperiority = 1.0f;
    float mCharacterScale = 1.0f;
    float mAttackScale = 1.0f;
};
