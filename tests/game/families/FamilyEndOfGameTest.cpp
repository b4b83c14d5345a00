// A family's end: the result once, the dissolution and its order, and the
// vision of a family that has lost.
#include <gtest/gtest.h>

#include "game/map/tiles/Tile.h"
#include "game/units/civilians/Prospect.h"
#include "tests/game/families/FamilyTestSupport.h"
#include "tests/game/units/police/PoliceTestSupport.h"

namespace
{
// Each test starts from a fresh game with players and drives the families directly. The helpers
// read the world through what a family's end leaves behind: hit points, prospects in the character
// table and viewer counts on the map.
class FamilyEndOfGameTest : public PoliceTestSupport::PoliceFixture
{
protected:
    void SetUp() override
    {
        PoliceFixture::SetUp();
        RestartWithPlayers(true);
    }

    void TearDown() override
    {
        // Hosting is switched off while the world still exists, before the base class takes its
        // turn, so a test that ends early does not leave it on.
        mWorld->SetHosting(false, false);
        PoliceFixture::TearDown();
    }

    // Activates a gunman without assigning a family; the caller makes him a capo, lieutenant or
    // soldier.
    Mafioso* Unit()
    {
        return dynamic_cast<Mafioso*>(mWorld->ActivateCharacter(GUNMAN, nullptr, false, kNoType, -1));
    }

    // AddViewer returns the count including the new viewer, so one is subtracted: an unseen cell
    // returns 1 and gives 0. The viewer is removed again, which leaves the cell as it was.
    static int Viewers(int x, int y, int slot)
    {
        MapElement* cell = gMap->GetElementTilePos(VX::Vec2i(x, y));
        const int count = cell->AddViewer(slot) - 1;
        cell->RemoveViewer(slot);
        return count;
    }

    static int Prospects()
    {
        int count = 0;
        // Slots of the table can be null and are skipped.
        for (Character* character : gCharacterTable)
            count += character != nullptr && character->GetType() == PROSPECT ? 1 : 0;
        return count;
    }

    FamilyTestSupport::RecordingPanels mPanels;
};

// The first result stands: 2 for a win, with its time and text. The later loss changes nothing,
// and a winner is not dissolved.
TEST_F(FamilyEndOfGameTest, TheResultIsRecordedOnce)
{
    Advance(50);
    gFamilies[0].EndGame(true, "won");
    const int time = Now();
    // Time has to move on before the second call, or an overwritten result time would look the
    // same.
    Advance(50);
    gFamilies[0].EndGame(false, "lost");
    EXPECT_EQ(gFamilies[0].GetResult(), 2);
    EXPECT_EQ(gFamilies[0].GetResultTime(), time);
    EXPECT_EQ(gFamilies[0].GetResultText(), "won");
    EXPECT_FALSE(gFamilies[0].IsDissolved());
}

// A single-player game leaves its human loser as it is; the computer's loser
// and every loser of a game of several are dissolved and watch the city.
TEST_F(FamilyEndOfGameTest, WhoIsDissolvedOnALoss)
{
    struct Case
    {
        const char* name;
        bool singlePlayer;
        int family;
        bool dissolved;
    } cases[] = {
        {"human, single player", true, 0, false},
        {"computer, single player", true, 1, true},
        {"human, several players", false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RestartWithPlayers(true);
        // Must come before EndGame, which decides by the single-player flag whether a human loser
        // is dissolved.
        mWorld->SetHosting(true, c.singlePlayer);
        Character* capo = Unit();
        gFamilies[c.family].SetCapo(capo);
        // Starts the countdown by hand, so the -1 checked below shows that EndGame stopped it,
        // whether or not the family was dissolved.
        gFamilies[c.family].mSafehouseLostTime = Now();
        gFamilies[c.family].EndGame(false, "lost");
        EXPECT_EQ(gFamilies[c.family].GetResult(), 1);
        EXPECT_EQ(gFamilies[c.family].IsDissolved(), c.dissolved);
        EXPECT_EQ(gFamilies[c.family].mVisibilityMode, c.dissolved ? 1 : 0);
        // The capo dies only when his family is dissolved, so his hit points confirm the flag from
        // outside the family.
        EXPECT_EQ(capo->GetHitPoints() <= 0, c.dissolved);
        EXPECT_EQ(gFamilies[c.family].mSafehouseLostTime, -1) << "the countdown stops";
        mWorld->SetHosting(false, false);
    }
}

TEST_F(FamilyEndOfGameTest, DissolutionLeavesOtherFamiliesBuildingsAndPeopleAlone)
{
    Family& family = gFamilies[1];
    Family& other = gFamilies[0];
    // The family still lists a building the other family now owns, and one
    // the other family extorts.
    Building* taken = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(13, 1));
    taken->SetOwner(&other);
    // Added to the list by hand, because the building already belongs to the other family.
    // Dissolve must clear such a stale entry without taking the building from its real owner.
    family.mOwnedBuildings.push_back(taken);
    Building* extorted = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(13, 5));
    extorted->StartExtortion(&other, 20.0f);
    family.mExtortedBuildings.push_back(extorted);
    Building* ownExtortion = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(17, 5));
    ownExtortion->StartExtortion(&family, 30.0f);

    Mafioso* capo = Unit();
    family.SetCapo(capo);
    Mafioso* lieutenant = Unit();
    family.SetCapoSotto(0, lieutenant);
    Mafioso* living = Unit();
    living->SetPos(30.0f, 35.0f);
    family.AddSoldier(living);
    Mafioso* dead = Unit();
    family.AddSoldier(dead);
    // Dead but still on the family's list: he has to leave play like the living man, yet must not
    // return as a prospect.
    dead->SetDamage(dead->GetMaxHitPoints());
    Mafioso* ranked = Unit();
    family.AddSoldier(ranked);
    ranked->SetRank(4);
    Mafioso* rival = Unit();
    other.AddSoldier(rival);
    // The IDs are noted beforehand because both men are gone after Dissolve and can then only be
    // looked up, not reached through their pointers.
    const int livingId = living->GetID();
    const int deadId = dead->GetID();
    const int prospects = Prospects();

    family.Dissolve();

    EXPECT_TRUE(family.IsDissolved());
    EXPECT_TRUE(family.mOwnedBuildings.empty());
    EXPECT_TRUE(family.mExtortedBuildings.empty());
    EXPECT_EQ(mSafehouse->GetOwner(), nullptr);
    EXPECT_EQ(mShop->GetOwner(), nullptr);
    EXPECT_EQ(taken->GetOwner(), &other);
    EXPECT_EQ(extorted->GetExtortioner(), &other);
    EXPECT_EQ(ownExtortion->GetExtortioner(), nullptr);
    EXPECT_LE(capo->GetHitPoints(), 0);
    EXPECT_LE(lieutenant->GetHitPoints(), 0);
    // Rank-5 soldiers leave play; the living one comes back as a prospect
    // where he stood.
    EXPECT_EQ(Character::FromID(livingId), nullptr);
    EXPECT_EQ(Character::FromID(deadId), nullptr);
    // Exactly one more: the living soldier comes back, the dead one does not.
    EXPECT_EQ(Prospects(), prospects + 1);
    EXPECT_EQ(family.GetSoldiers().size(), 1u);
    EXPECT_EQ(family.GetSoldiers().front(), ranked);
    EXPECT_GT(rival->GetHitPoints(), 0);
    EXPECT_EQ(other.GetSoldiers().size(), 1u);
}

// Each mode first takes back the viewers the previous one added. Mode 1 covers the map except
// marked cells, mode 2 covers those as well, and mode 0 covers nothing.
TEST_F(FamilyEndOfGameTest, VisibilityModesUndoWhatTheyApplied)
{
    Tile marked;
    marked.mReserved = -2;
    MapElement* left = gMap->GetElementTilePos(VX::Vec2i(3, 3));
    Tile* before = left->mTile;
    // The cell now points at a local variable, so the old tile must be put back before the test
    // returns, or the map would keep a dangling pointer.
    left->mTile = &marked;
    Family& family = gFamilies[1];
    const int marks = mPanels.MinimapMarks();

    family.SetVisibilityMode(1);
    EXPECT_EQ(Viewers(0, 0, 1), 1);
    EXPECT_EQ(Viewers(3, 3, 1), 0) << "full vision leaves the marked cell out";
    family.SetVisibilityMode(1);
    EXPECT_EQ(Viewers(0, 0, 1), 1) << "the same mode again keeps the counts";
    // The count at (0, 0) stays 1 rather than rising to 2, because mode 1 is undone before mode 2
    // is applied.
    family.SetVisibilityMode(2);
    EXPECT_EQ(Viewers(0, 0, 1), 1);
    EXPECT_EQ(Viewers(3, 3, 1), 1);
    family.SetVisibilityMode(0);
    EXPECT_EQ(Viewers(0, 0, 1), 0);
    EXPECT_EQ(Viewers(3, 3, 1), 0);
    EXPECT_EQ(Viewers(0, 0, 0), 0) << "other slots are untouched";
    // Four calls give four marks, so the repeated mode 1 also marks the minimap although it leaves
    // the counts alone.
    EXPECT_EQ(mPanels.MinimapMarks(), marks + 4);
    left->mTile = before;
}
} // namespace
