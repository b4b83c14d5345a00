/*
 * Plays one scripted courtship for family 0 on top of a running lockstep game. Step drives
 * everything: at kStartStep it has Start set the scene directly in the world, and on later steps
 * Watch turns what the world shows into one-way flags that GiveOrders answers with one order each.
 * Scene setting and watching happen on every machine, while orders leave only the one called with
 * givesOrders. People are kept as ids and looked up again each step, so one who has left play
 * comes back as null.
 */
#include "HouseholdStory.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/PathGrid.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/Priest.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/family/Spouse.h"

namespace
{
const int kFamily = 0;
const ECharacterType kBeauty = static_cast<ECharacterType>(49);
const int kSavings = 50000;
// The family's yes to the engagement: answer 0.
const int kYes = 0;

// The nearest point a unit can stand on.
VX::Vec2f Walkable(const VX::Vec2f& near)
{
    // When no walkable cell is found the wished point itself is returned, so callers get a
    // position either way.
    VX::Vec2f found = near;
    return gPathGrid.FindNearestWalkablePos(near.x, near.y, found) ? found : near;
}

FamilySoldier* Capo()
{
    return dynamic_cast<FamilySoldier*>(gFamilies[kFamily].GetCapo());
}

Player* OwnPlayer()
{
    return g_pWorld != nullptr ? g_pWorld->GetPlayer(kFamily) : nullptr;
}

// The family's unit of one of the children's adult classes, if any.
const Character* Adult()
{
    for (int id : gActiveCharacterIDs)
    {
        const Character* unit = Character::FromID(id);
        // A missing unit gets type -1, which matches none of the three types, so the cast below
        // never meets null.
        const ECharacterType type = unit != nullptr ? unit->GetType() : static_cast<ECharacterType>(-1);
        if ((type == FAMILYHENCHMAN || type == LAWYER || type == SEDUCTRESS) &&
            static_cast<const Mafioso*>(unit)->GetFamily() == &gFamilies[kFamily])
            return unit;
    }
    return nullptr;
}
} // namespace

// Assigning a fresh object restores the member initialisers: ids to -1, flags to false. A new
// field needs an initialiser to be reset between games.
void HouseholdStory::Reset()
{
    *this = HouseholdStory();
}

// mBeauty doubles as the sign that the scene is complete. If Start gave up early it stays -1, and
// the later steps only print their HOUSE line.
void HouseholdStory::Step(int step, bool givesOrders)
{
    if (step == kStartStep)
        Start(givesOrders);
    else if (step > kStartStep && mBeauty >= 0)
    {
        // Watching comes first so that an order can answer what was seen in the same step.
        Watch(step);
        if (givesOrders)
            GiveOrders();
    }
    Print(step);
}

void HouseholdStory::Start(bool givesOrders)
{
    Family& family = gFamilies[kFamily];
    FamilySoldier* capo = Capo();
    Building* home = family.GetSafehouse();
    for (int id : gActiveCharacterIDs)
        if (Priest::AsPriest(Character::FromID(id)) != nullptr)
        {
            mPriest = id;
            break;
        }
    if (capo == nullptr || home == nullptr || mPriest < 0 || g_pWorld == nullptr)
    {
        std::printf("HOUSEHOLD missing %s%s%s\n", capo == nullptr ? " capo" : "", home == nullptr ? " home" : "",
                    mPriest < 0 ? " priest" : "");
        return;
    }
    // A wife from the start would be another story: he courts anew, as the
    // head of a family that serves no boss of the city's, with the money
    // for it.
    if (Character* widowed = family.GetSpouse())
    {
        // The family lets go of her before she is taken out of play, so it keeps no pointer to a
        // removed character.
        family.SetSpouse(nullptr);
        g_pWorld->DeActivateCharacter(widowed->GetID(), false);
    }
    family.SetBossMode(0);
    family.mSavings = kSavings;
    VX::Vec2f door;
    home->GetDoorPosition(door);
    // Both places lie along x from the door: with the door at (10, 20) the capo goes to (13, 20)
    // and the beauty to (14.5, 20), each moved to walkable ground if needed.
    const VX::Vec2f start = Walkable(door + VX::Vec2f(3.0f, 0.0f));
    capo->SetPos(start.x, start.y);
    Character* beauty = g_pWorld->ActivateCharacter(kBeauty, nullptr, false, SPOUSESPORTY, -1);
    if (beauty == nullptr)
    {
        std::printf("HOUSEHOLD missing beauty\n");
        return;
    }
    const VX::Vec2f by = Walkable(start + VX::Vec2f(1.5f, 0.0f));
    beauty->SetPos(by.x, by.y);
    mBeauty = beauty->GetID();
    if (givesOrders && OwnPlayer() != nullptr)
        OwnPlayer()->GetCharacterSender().SendCharacterClick(capo->GetID(), mBeauty, 0);
}

// Each flag is set the first time its condition holds and is not cleared before Reset, so each
// HOUSEHOLD line appears once a game. Several can fall in one step: a wife first seen already
// married prints "engaged" with 1 and then "married".
void HouseholdStory::Watch(int step)
{
    Family& family = gFamilies[kFamily];
    const CivilianBeauty* beauty = dynamic_cast<CivilianBeauty*>(Character::FromID(mBeauty));
    if (!mListened && beauty != nullptr && beauty->IsInConversation())
    {
        mListened = true;
        Note("listens", step);
    }
    const Spouse* wife = Spouse::Of(&family);
    if (!mEngaged && wife != nullptr)
    {
        mEngaged = true;
        // The wife's id is stored separately, so nothing here relies on her keeping the beauty's.
        mWife = wife->GetID();
        Note("engaged", step, wife->IsMarried() ? 1 : 0);
    }
    FamilySoldier* capo = Capo();
    Priest* priest = Priest::AsPriest(Character::FromID(mPriest));
    if (!mBeforePriest && capo != nullptr && capo->CanTalkToPriest(priest))
    {
        mBeforePriest = true;
        Note("wedding", step);
    }
    if (!mMarried && wife != nullptr && wife->IsMarried())
    {
        mMarried = true;
        Note("married", step);
    }
    if (!mHidden && wife != nullptr && wife->IsHidden())
    {
        mHidden = true;
        Note("hidden", step);
    }
    if (!mBorn && !family.mChildren.empty())
    {
        mBorn = true;
        Note("born", step, static_cast<int>(family.mChildren.front()->GetType()));
    }
    // A child counts as grown once a birth was seen, the children's list is empty again and an
    // adult is in play. Until one is found, the search repeats each step.
    const Character* adult = mBorn && !mGrown && family.mChildren.empty() ? Adult() : nullptr;
    if (adult != nullptr)
    {
        mGrown = true;
        Note("grown", step, static_cast<int>(adult->GetType()));
    }
}

// The player's part, each click once the world shows what it answers.
void HouseholdStory::GiveOrders()
{
    Player* own = OwnPlayer();
    FamilySoldier* capo = Capo();
    Priest* priest = Priest::AsPriest(Character::FromID(mPriest));
    // Leaving here sets no sent flag, so an order that is due waits for a later step instead of
    // being lost.
    if (own == nullptr || capo == nullptr || priest == nullptr)
        return;
    CharacterMessageSender& units = own->GetCharacterSender();
    if (mListened && !mEngagementSent)
    {
        mEngagementSent = true;
        own->GetFamilySender().SendOrder(FamilyOrders::ENGAGEMENT, kYes, mBeauty);
    }
    // To stand before the priest on the side of the street, his bride
    // following him.
    if (mEngaged && !mWalkSent)
    {
        mWalkSent = true;
        // The target lies 2 units from the priest towards the capo. With the priest at (10, -6)
        // and the capo at (10, 4) the factor is 2 / 10 and the target (10, -4). If both share a
        // point, the length test avoids dividing by zero.
        const VX::Vec2f toStreet = capo->GetPos() - priest->GetPos();
        const float length = toStreet.Len();
        const VX::Vec2f beforeAltar =
            length > 0.0f ? priest->GetPos() + toStreet * (2.0f / length) : priest->GetPos();
        units.SendMoveTo(capo->GetID(), beforeAltar, 0);
    }
    if (mBeforePriest && !mWeddingSent)
    {
        mWeddingSent = true;
        units.SendCharacterClick(capo->GetID(), mPriest, 0);
    }
    // mWife is valid here: Watch handles the engagement before the marriage and both need the same
    // wife.
    if (mMarried && !mHomeSent)
    {
        mHomeSent = true;
        units.SendCharacterClick(capo->GetID(), mWife, 0);
    }
    // The capo stays at home, where the child grows up by him.
    Building* home = gFamilies[kFamily].GetSafehouse();
    if (mBorn && !mStaySent && home != nullptr)
    {
        mStaySent = true;
        VX::Vec2f inside;
        home->GetSpot(inside, true);
        units.SendMoveTo(capo->GetID(), inside, 0);
    }
}

void HouseholdStory::Print(int step) const
{
    const Family& family = gFamilies[kFamily];
    const Spouse* wife = Spouse::Of(&family);
    // Without a wife the married field is -1 and the mate state -9; an unmarried one shows 0.
    std::printf("HOUSE %d %d %d %d", step, family.GetMoney(), wife != nullptr ? (wife->IsMarried() ? 1 : 0) : -1,
                wife != nullptr ? wife->GetMateState() : -9);
    for (const Character* child : family.mChildren)
        std::printf(" %d", static_cast<int>(child->GetType()));
    std::printf(" |");
    for (int id : gActiveCharacterIDs)
    {
        const Character* unit = Character::FromID(id);
        // The class test must come before the cast, since the active characters include civilians.
        if (unit != nullptr && unit->GetCharacterClass() == Character::CLASS_MAFIOSO &&
            static_cast<const Mafioso*>(unit)->GetFamily() == &family)
            std::printf(" %d", static_cast<int>(unit->GetType()));
    }
    std::printf("\n");
}

void HouseholdStory::Note(const char* what, int step, int type)
{
    // A negative type means there is none to print; 0 is a real value, as for an engagement not
    // yet a marriage.
    if (type >= 0)
        std::printf("HOUSEHOLD %s %d %d\n", what, step, type);
    else
        std::printf("HOUSEHOLD %s %d\n", what, step);
}
