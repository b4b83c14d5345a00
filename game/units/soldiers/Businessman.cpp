#include "game/units/soldiers/Businessman.h"

#include <string>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/Archive.h"
#include "game/core/Command.h"
#include "game/core/DataPacker.h"
#include "game/core/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/soldiers/SoldierRecord.h"

namespace
{
const int kSearchFollow = 23;
const float kArrival = 1.0f;
// He stops this far short of the civilian and pays once within the second.
const float kBribeApproach = 4.0f;
const float kBribeReachSquared = 25.0f;
const float kHoldStillChance = 0.9f;
const float kHoldStillPerRespect = 0.0001f;
// Where the office boost is measured from, in each building's own frame.
const VX::Vec2f kBuildingCentre(5.0f, 10.0f);

bool IsCivilianType(int type)
{
    return type == CIVILIAN_FEMALE || type == CIVILIAN_MALE;
}

float ReadFloat(VX::IniFile* ini, const char* key, float value)
{
    return ini != nullptr ? ini->GetFloatValue("Specials", key, value) : value;
}
} // namespace

Businessman::Businessman()
    : Soldier(BUSINESSMAN), mNextBoostTime(0), mBribeTarget(-1), mBribeCost(0), mBoostRange(100.0f),
      mInOfficeBoost(0.1f), mInShopBoost(0.5f)
{
    Type = BUSINESSMAN;
    InitType();
    VX::IniFile* ini = gCharacterProperties[BUSINESSMAN].mIniFile;
    mBoostRange = ReadFloat(ini, "BoostRange", mBoostRange);
    mInOfficeBoost = ReadFloat(ini, "InOfficeBoost", mInOfficeBoost);
    mInShopBoost = ReadFloat(ini, "InShopBoost", mInShopBoost);
    mBribeCost = ini != nullptr ? ini->GetIntValue("Specials", "BribeCost", mBribeCost) : mBribeCost;
}

Businessman::~Businessman()
{
    TakeBackBoosts();
}

Civilian* Businessman::Unbribed(int id) const
{
    Character* character = FromID(id);
    if (character == nullptr || !IsCivilianType(character->GetType()))
        return nullptr;
    Civilian* civilian = static_cast<Civilian*>(character);
    return civilian->GetBribeFamily() != mpFamily ? civilian : nullptr;
}

bool Businessman::ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command)
{
    if ((defaultCommand == ORDER_ATTACK_CHARACTER || defaultCommand == ORDER_BRIBE) && target != nullptr &&
        Unbribed(target->GetID()) == target)
    {
        *command = kBribeCommand;
        return true;
    }
    return Soldier::ClassQueryCharacterCommand(target, defaultCommand, command);
}

bool Businessman::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    payload.ReadInt();
    // A short order is refused alike on every machine.
    if (payload.HasFailed())
        return false;
    mBribeTarget = -1;
    if (opcode == ORDER_ATTACK_CHARACTER || opcode == ORDER_BRIBE)
    {
        const int id = payload.ReadInt();
        Civilian* civilian = payload.HasFailed() ? nullptr : Unbribed(id);
        if (civilian != nullptr)
        {
            const VX::Vec2f to = civilian->GetPos();
            const float d = mPos.Dist(to);
            bool started = true;
            if (d > kBribeApproach)
            {
                const float k = (d - kBribeApproach) / d;
                started = MoveTo(mPos.x + (to.x - mPos.x) * k, mPos.y + (to.y - mPos.y) * k,
                                 mbRunWhileExecutingCommand, true, kSearchFollow, kArrival, false);
            }
            if (started)
            {
                const int respect = mpFamily != nullptr ? mpFamily->GetRespect() : 0;
                civilian->HoldStill(kHoldStillChance + kHoldStillPerRespect * static_cast<float>(respect));
                mFollowingCharacterID = id;
                mFollowingCharactersLastPosition = to;
                mFollowingProspect = true;
                mStatus = kStatusFollowing;
                mBribeTarget = id;
                return true;
            }
        }
    }
    payload.Rewind();
    return Soldier::HandleCommand(command);
}

void Businessman::Think()
{
    if (mBribeTarget != -1)
        UpdateBribe();
    if (gGameTime.GetTime() >= mNextBoostTime)
        RefreshBoosts();
    Soldier::Think();
}

void Businessman::UpdateBribe()
{
    Character* character = FromID(mBribeTarget);
    if (character != nullptr && IsCivilianType(character->GetType()))
    {
        if (mPos.DistSquared(character->GetPos()) >= kBribeReachSquared)
            return;
        Civilian* civilian = static_cast<Civilian*>(character);
        // Without the money nothing happens; the civilian stays as he was.
        if (civilian->GetBribeFamily() != mpFamily && mpFamily != nullptr && mpFamily->UseMoney(mBribeCost, false))
            civilian->SetBribeFamily(mpFamily);
    }
    mBribeTarget = -1;
    mFollowingCharacterID = -1;
}

void Businessman::AddBoost(Business* business, int buildingIndex, float amount)
{
    mBoosts.emplace_back(buildingIndex, amount);
    business->AddBoost(amount);
}

void Businessman::TakeBackBoosts()
{
    for (const std::pair<int, float>& boost : mBoosts)
    {
        Building* building = SoldierRecord::BuildingAt(boost.first);
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business != nullptr)
            business->AddBoost(-boost.second);
    }
    mBoosts.clear();
}

void Businessman::RefreshBoosts()
{
    TakeBackBoosts();
    if (State == ECharacterState::INOFFICE)
    {
        if (mpFamily != nullptr)
        {
            const float rangeSquared = mBoostRange * mBoostRange;
            const int count = mpFamily->GetNumOwnedBuildings();
            for (int i = 0; i < count; ++i)
            {
                Building* building = mpFamily->GetOwnedBuilding(i);
                Business* business = building != nullptr ? building->GetBusiness() : nullptr;
                if (business == nullptr)
                    continue;
                if (building->LocalToWorld(kBuildingCentre).DistSquared(mPos) < rangeSquared)
                    AddBoost(business, building->GetId(), mInOfficeBoost);
            }
        }
    }
    else
    {
        const MapElement* element = gMap != nullptr ? gMap->GetElement(mPos) : nullptr;
        Building* building = element != nullptr ? element->mBuilding : nullptr;
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business != nullptr)
        {
            AddBoost(business, building->GetId(), mInShopBoost);
            PlaySpeech(kSpeechInShop, -1);
        }
    }
    mNextBoostTime = gGameTime.GetTime() + kBoostInterval;
}

void Businessman::Serialize(Archive& archive)
{
    Soldier::Serialize(archive);
    archive << static_cast<unsigned int>(mBoosts.size());
    for (const std::pair<int, float>& boost : mBoosts)
        archive << boost.first << boost.second;
    archive << mNextBoostTime << mBribeTarget << mBribeCost << mBoostRange << mInOfficeBoost << mInShopBoost;
}

void Businessman::DeSerialize(Archive& archive)
{
    Soldier::DeSerialize(archive);
    // The buildings keep their own stored factors: nothing is added again.
    const int count = archive.ReadCount(8);
    mBoosts.clear();
    for (int i = 0; i < count; ++i)
    {
        const int building = archive.ReadInt();
        const float amount = archive.ReadFloat();
        mBoosts.emplace_back(building, amount);
    }
    mNextBoostTime = archive.ReadInt();
    mBribeTarget = archive.ReadInt();
    mBribeCost = archive.ReadInt();
    mBoostRange = archive.ReadFloat();
    mInOfficeBoost = archive.ReadFloat();
    mInShopBoost = archive.ReadFloat();
}
