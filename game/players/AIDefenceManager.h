#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "engine/render/Vec2f.h"

class AIOperation;
class AIPlayer;
class BusinessDefenceRequest;
class CharacterDefenceRequest;
class Character;

// Guards a computer family's businesses and members: keeps a unit request
// for each, posts, heals, fortifies, seats and patrols the guards, and
// counter-attacks the area round a business that enemies have entered.
class AIDefenceManager
{
public:
    struct CounterAttack
    {
        // The building index with bit 31 set.
        uint32_t mKey = 0;
        std::unique_ptr<AIOperation> mOperation;
    };

    AIDefenceManager();
    ~AIDefenceManager();
    AIDefenceManager(const AIDefenceManager&) = delete;
    AIDefenceManager& operator=(const AIDefenceManager&) = delete;

    void Init(AIPlayer& owner);
    void LoadSettings();
    void Update();

    void DefendBusiness(int building, float importance);
    void DefendCharacter(int character, float importance, bool escort);
    void StopDefendingCharacter(int character);
    // The largest path distance from the character to one of its guards; 0 without.
    float GetMaxGuardDistance(int character) const;
    // Above 10000 every guard counts; below, those whose path distance is
    // under the square of the radius.
    int CountGuardsWithin(int character, float radius) const;

    static uint32_t CounterAttackKey(int building) { return static_cast<uint32_t>(building) | 0x80000000u; }

    float GetBusinessScale() const { return mBusinessScale; }
    float GetCharacterScale() const { return mCharacterScale; }
    float GetAttackScale() const { return mAttackScale; }
    const std::map<int, std::unique_ptr<BusinessDefenceRequest>>& GetBusinessRequests() const { return mBusinesses; }
    const std::map<int, std::unique_ptr<CharacterDefenceRequest>>& GetCharacterRequests() const { return mCharacters; }
    const std::list<CounterAttack>& GetCounterAttacks() const { return mCounterAttacks; }
    int GetCounterAttacksLaunched() const { return mCounterAttacksLaunched; }

private:
    bool HasCounterAttack(int building) const;
    void ReevaluateBusiness(BusinessDefenceRequest& request);
    // False when the request is to be dropped.
    bool ReevaluateCharacter(CharacterDefenceRequest& request);
    void CheckIntruders(BusinessDefenceRequest& request);
    void Escort();
    VX::Vec2f RandomAround(const VX::Vec2f& point) const;
    bool IsGuarded(const CharacterDefenceRequest& request, Character*& character) const;

    std::map<int, std::unique_ptr<BusinessDefenceRequest>> mBusinesses;
    std::map<int, std::unique_ptr<CharacterDefenceRequest>> mCharacters;
    std::list<CounterAttack> mCounterAttacks;
    AIPlayer* mOwner = nullptr;
    int mReevaluationTimer = 0;
    int mEscortTimer = 0;
    float mBusinessScale = 1.0f;
    float mBusinessRequiredLowerMinSuperiority = 1.0f;
    float mBusinessRequiredUpperMinSuperiority = 1.0f;
    float mBusinessRequiredMaxSuperiority = 1.0f;
    float mCharacterScale = 1.0f;
    float mAttackScale = 1.0f;
    int mCounterAttacksLaunched = 0;
};
