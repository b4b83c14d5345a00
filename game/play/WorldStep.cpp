#include <cmath>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/core/VXMath.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/logic/MapElement.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/MissionManager.h"
#include "game/missions/ScriptManager.h"
#include "game/objects/Dynamic.h"
#include "game/objects/Item.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/NewspaperBoy.h"

namespace
{
const int kTextCategoryIngameUI = 8;
const float kTwoPi = 6.28318530718f;

void StartProfiler(const char* name)
{
    if (VX::gTimer != nullptr)
        VX::gTimer->StartProfiler(name);
}

void StopProfiler(const char* name)
{
    if (VX::gTimer != nullptr)
        VX::gTimer->StopProfiler(name);
}

std::string IngameText(const char* key)
{
    return LocaleTable::Get().GetText(key, kTextCategoryIngameUI);
}
} // namespace

bool World::IsBannerFinal() const
{
    return mBannerFinal && gGameTime.GetStep() > mUnlockNoticeStep + 2;
}

bool World::HasEnded() const
{
    if (mPlayerSetups.empty())
        return false;
    return IsSinglePlayerHost() ? IsBannerFinal() : EveryPlayerHasOldResult();
}

bool World::IsLocalPlayerAlone() const
{
    int humans = 0;
    for (const PlayerSetup& setup : mPlayerSetups)
    {
        if (!setup.mIsComputer)
            ++humans;
    }
    return humans == 1;
}

bool World::Update()
{
    // A world not set up or paused takes no step.
    if (!mInitialized || mPaused)
        return false;

    // A single-player game ends on its banner (UpdateMenus holds it).
    if (mHeldByEndMenu)
        return false;

    // Other games stop once every result is old enough to have been seen.
    if (!IsSinglePlayerHost() && EveryPlayerHasOldResult())
        return false;

    // Fast-forward makes every step due at once.
    VX::ResetFPU();
    if (mFastForward)
        gGameTime.MakeStepDue();

    // Step 0 is always due.
    if (gGameTime.GetStep() != 0 && !gGameTime.IsStepDue())
    {
        gGameTime.MarkStep();
        return false;
    }

    // The host's orders for the due step must be here.
    if (!GotMessages())
    {
        gGameTime.ShiftOrigin(1);
        gGameTime.MarkStep();
        return false;
    }

    // The step.
    StartProfiler("World::Update");
    VX::ResetFPU();
    ExecuteMessages();
    SendMessages();
    gGameTime.SetStep(gGameTime.GetStep() + 1);
    gGameTime.MarkStep();

    StartProfiler("World::Update Characters");
    UpdateWinningCriteria();
    // The next id is taken first: the character may leave play in its update,
    // and so may others it sends away (a chief's bodyguards); those move the
    // walk on past themselves.
    auto it = gActiveCharacterIDs.begin();
    struct WalkMark
    {
        explicit WalkMark(std::list<int>::iterator* walk) { gActiveCharacterWalk = walk; }
        ~WalkMark() { gActiveCharacterWalk = nullptr; }
    } mark(&it);
    while (it != gActiveCharacterIDs.end())
    {
        int id = *it;
        ++it;
        if (id < 0 || id >= static_cast<int>(gCharacterTable.size()))
            continue;
        Character* character = gCharacterTable[static_cast<size_t>(id)];
        if (character != nullptr)
            character->Update();
    }
    // The walks the shots of the characters' turns held back get their routes.
    Character::SettleAllPlannedMoves();
    SpawnCivilians();
    UpdateNewspaperBoys();
    StopProfiler("World::Update Characters");

    // A building's update may add buildings; walk by index.
    for (size_t i = 0; i < gBuildings.size(); ++i)
    {
        if (gBuildings[i] != nullptr)
            gBuildings[i]->Update();
    }

    StartProfiler("World::Update Vehicles");
    UpdateVehicles();
    StopProfiler("World::Update Vehicles");

    StartProfiler("World::Update Dynamics");
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i] != nullptr)
            mItems[i]->Update();
    }
    UpdateDynamics(mDeterministicDynamics);
    StopProfiler("World::Update Dynamics");

    gMissionManager.Update();
    Family::UpdateAll();
    if (mContractManager != nullptr)
        mContractManager->Update();

    StartProfiler("World::Update Scripts");
    gScriptManager.Update();
    StopProfiler("World::Update Scripts");

    StartProfiler("World::Update Players");
    for (size_t i = 0; i < mPlayers.size(); ++i)
    {
        if (mPlayers[i] != nullptr)
            mPlayers[i]->Update();
    }
    StopProfiler("World::Update Players");

    Family::UpdateKillLeader();
    // Nothing held back outlasts its step.
    Character::SettleAllPlannedMoves();

    StopProfiler("World::Update");
    return true;
}

void World::UpdateDynamics(std::vector<Dynamic*>& dynamics)
{
    for (size_t i = 0; i < dynamics.size(); ++i)
    {
        Dynamic* dynamic = dynamics[i];
        if (dynamic == nullptr)
            continue;
        dynamic->Update();
        if (!dynamic->IsFinished())
            continue;
        delete dynamic;
        if (i + 1 == dynamics.size())
            dynamics.pop_back();
        else
            dynamics[i] = nullptr;
    }
}

void World::SpawnCivilians()
{
    int count = gNumCivilians;
    float draw = gRandomCharacters.NextFloat();
    int wanted = GetNumWantedCivilians();
    // With no civilians at all the ratio is infinite: one comes whenever one is wanted.
    bool spawn = count == 0 ? wanted > 0 : static_cast<float>(wanted - count) / static_cast<float>(count) > draw;
    if (!spawn)
        return;
    VX::Vec2f position(-1.0f, -1.0f);
    if (!mCivilianSpawnQueue.empty())
    {
        position = mCivilianSpawnQueue.front();
        mCivilianSpawnQueue.pop_front();
    }
    ActivateCivilian(position, nullptr);
}

void World::UpdateNewspaperBoys()
{
    float hour = gGameTime.GetHourOfDay();
    if (gNumNewspaperBoys != 0 || !(hour > 8.0f) || !(hour < 20.0f))
        return;
    HelperLayer* layer = gHelperManager != nullptr ? gHelperManager->FindLayer("NewspaperboyPositions") : nullptr;
    if (layer == nullptr)
        return;
    for (const HelperObject* helper : layer->GetObjects())
    {
        Character* character = ActivateCharacter(NEWSPAPERBOY, nullptr, false, static_cast<ECharacterType>(-1), -1);
        NewspaperBoy* boy = dynamic_cast<NewspaperBoy*>(character);
        if (boy == nullptr)
            continue;
        VX::Vec2f post(helper->mPosition.x, helper->mPosition.z);
        // He comes out of the nearest residential door and walks to his stand.
        Business* home = FindNearestResidentialBusiness(post, false, false);
        VX::Vec2f start = post;
        if (home != nullptr && home->GetBuilding() != nullptr)
            home->GetBuilding()->GetDoorPosition(start);
        boy->SetPos(start.x, start.y);
        // Brought into [0, 2 pi) without transcendental calls: the step must not
        // depend on the machine's maths library. A map may give the helper any
        // float: only a few turns are left for the loops.
        float angle = VX::FewTurns(helper->mRotation);
        while (angle < 0.0f)
            angle += kTwoPi;
        while (angle >= kTwoPi)
            angle -= kTwoPi;
        boy->SetStand(angle, post);
        boy->MoveTo(post.x, post.y, false, true, AMS_PAVEMENT | AMS_ROAD, 1.0f, false);
    }
}

void World::UpdateWinningCriteria()
{
    int living = 0;
    int lost = 0;
    // The lost families that were beaten in play, not left by their players.
    int beaten = 0;
    for (Family& family : gFamilies)
    {
        Character* capo = family.GetCapo();
        if (capo == nullptr)
            continue;
        ++living;
        if (family.GetResult() == 1)
        {
            ++lost;
            beaten += family.HasLeftGame() ? 0 : 1;
            continue;
        }
        if (capo->GetHitPoints() <= 0)
        {
            family.EndGame(false, IngameText("YOU DIED!"));
            ++lost;
            beaten += family.HasLeftGame() ? 0 : 1;
        }
        else if (mCheckSafeHouseLost && family.IsSafehouseLossExpired())
        {
            family.EndGame(false, IngameText("YOU LOST YOUR MAIN SAFEHOUSE!"));
            ++lost;
            beaten += family.HasLeftGame() ? 0 : 1;
        }
    }
    // The player families are the first families: 0 to living - 1 stand for them.
    int last = living < Family::kNumFamilies ? living : Family::kNumFamilies;

    if (!IsSinglePlayerHost() && living - lost > 1)
    {
        int first = -1;
        for (int i = 0; i < last; ++i)
        {
            if (gFamilies[i].GetResult() == 0)
            {
                first = i;
                break;
            }
        }
        if (first >= 0)
        {
            bool allAllied = true;
            for (int i = first; i < last; ++i)
            {
                if (gFamilies[i].GetResult() == 0 && !gFamilies[first].IsAllied(i))
                    allAllied = false;
            }
            if (allAllied)
            {
                std::string text = IngameText("ALLIED VICTORY!");
                for (int i = 0; i < last; ++i)
                {
                    if (gFamilies[i].GetResult() == 0)
                        gFamilies[i].EndGame(true, text);
                }
            }
        }
    }

    // The last boss standing has beaten someone: players who only left the
    // session leave the others playing on.
    if (mCheckOtherFamilies && lost == living - 1 && living > 1 && beaten > 0)
    {
        std::string text = IngameText("ALL THE OTHER BOSSES DIED!");
        for (int i = 0; i < last; ++i)
        {
            if (gFamilies[i].GetResult() == 0)
                gFamilies[i].EndGame(true, text);
        }
    }
}
