/*
 * Checks the statistics screen through its real widgets: rows grouped by alliance, highscore lines
 * that stretch a row, and the mark for a family without a standing capo. Each test seats families,
 * sets up what it needs (alliances, record holders or kills), then calls Init and Show and reads
 * texts, sizes and positions back. The seating must come before Init, which builds the rows. The
 * screen, statistics and families are globals, so the fixture and the alliance test's loop put
 * them back between uses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/sim/PlayerSetup.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/StatsScreenRow.h"

using InGameUiTesting::InGameUiTest;

namespace
{
// The units that hold highscores, by id: their family slot and type.
class HolderWorld : public GameStatisticsWorld
{
public:
    bool FindCharacter(int id, Facts& facts) override
    {
        auto it = mUnits.find(id);
        // An id that was never entered leaves facts untouched and reports no such unit.
        if (it == mUnits.end())
            return false;
        facts.mID = id;
        facts.mClass = 2;
        facts.mFamilySlot = it->second.first;
        facts.mType = it->second.second;
        return true;
    }
    std::map<int, std::pair<int, int>> mUnits;
};

// Every text in "Impact" 10 pixels a character; the world's slots as the
// test seats them, each family with its capo unless told otherwise.
class StatsScreenTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        for (int size : {19, 21, 29})
        {
            UiTest::WriteTestFont("fonts", size, 10.0f, float(size));
            std::filesystem::create_directories("fonts/Impact");
            // copy_file throws if the target exists, so a test must start in a folder that does
            // not hold these fonts yet.
            std::filesystem::copy_file("fonts/Test/" + std::to_string(size) + ".vxf",
                                       "fonts/Impact/" + std::to_string(size) + ".vxf");
        }
        gGameStatistics.Reset();
        // The global statistics keep a pointer to this fixture's member, so TearDown has to take
        // it back before the fixture dies.
        gGameStatistics.SetWorld(&mHolders);
    }
    void TearDown() override
    {
        gStatsScreen.Destroy();
        gGameStatistics.SetWorld(nullptr);
        gGameStatistics.Reset();
        InGameUiTest::TearDown();
    }

    // Replaces all player setups with one per family, where slot and family share the index k.
    // Families listed in withoutCapo get a setup and a colour but no capo. Characters and
    // alliances of an earlier call are not removed here.
    void Seat(int families, const std::vector<int>& withoutCapo = {})
    {
        mWorld->GetPlayerSetups().clear();
        for (int k = 0; k < families; ++k)
        {
            mWorld->GetPlayerSetups().push_back(PlayerSetup("p" + std::to_string(k), 5, false, 0, k, k));
            gFamilies[k].mColor = 0x102030 + k;
            if (std::find(withoutCapo.begin(), withoutCapo.end(), k) != withoutCapo.end())
                continue;
            Mafioso* capo = AddSoldier(k, 5.0f * float(k), 0.0f);
            capo->SetName("Capo" + std::to_string(k));
            gFamilies[k].SetCapo(capo);
        }
    }

    // The family's units hold the first count categories that have a type.
    void Hold(int family, int count)
    {
        for (int category = 0; category < GameStatistics::kNumCategories && count > 0; ++category)
        {
            const int type = GameStatistics::GetTypeOfCategory(category);
            // Skips categories without a type and those whose type maps back to another category,
            // so that no type is entered twice. Skipped categories do not use up count.
            if (type < 0 || GameStatistics::GetCategoryOfType(type) != category)
                continue;
            // One id per category keeps the holders apart in the map, whichever family they belong
            // to.
            const int id = 1000 + category;
            mHolders.mUnits[id] = std::make_pair(family, type);
            gGameStatistics.SetRecordHolder(id, type);
            --count;
        }
    }

    // The row's top edge relative to the screen's root. The index is the family's slot, not its
    // place from top to bottom.
    int RowY(int slot) const
    {
        int x = 0, y = 0;
        gStatsScreen.GetRoot()->GetChildPosition(gStatsScreen.GetRows()[size_t(slot)]->mContainer, &x, &y);
        return y;
    }

    HolderWorld mHolders;
};
} // namespace

TEST_F(StatsScreenTest, AlliancesGroupTheRowsWithAGapBetweenGroupsAndNoneAfterTheLast)
{
    struct Case
    {
        const char* name;
        int families;
        std::vector<std::pair<int, int>> alliances;
        // Slots from top to bottom, with -1 for a gap between groups.
        std::vector<int> order;
        std::vector<int> rowY; // by slot
        int bottomY;
    };
    // Rows start at 114, a row with one line takes 22 pixels and a gap 20. Three lone families
    // therefore stand at 114, 114 + 22 + 20 = 156 and 198, and the bottom frame follows at 220.
    // With alliances 0-2 and 1-3, slot 2 comes directly under slot 0 at 136, and slot 1 starts the
    // next group at 136 + 22 + 20 = 178.
    const std::vector<Case> cases = {
        {"each alone", 3, {}, {0, -1, 1, -1, 2}, {114, 156, 198}, 114 + 3 * 22 + 2 * 20},
        {"two alliances", 4, {{0, 2}, {1, 3}}, {0, 2, -1, 1, 3}, {114, 178, 136, 200}, 114 + 4 * 22 + 20},
        // A script may ally a family no player holds: it has no row.
        {"an ally without a row", 2, {{0, 6}}, {0, -1, 1}, {114, 156}, 114 + 2 * 22 + 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Seat(c.families);
        for (const auto& pair : c.alliances)
            Family::MakeAlliance(pair.first, pair.second);
        gStatsScreen.Init();
        EXPECT_FALSE(gStatsScreen.IsVisible());
        gStatsScreen.Show();
        EXPECT_TRUE(gStatsScreen.IsVisible());
        EXPECT_EQ(gStatsScreen.GetOrder(), c.order);
        for (size_t slot = 0; slot < c.rowY.size(); ++slot)
            EXPECT_EQ(RowY(int(slot)), c.rowY[slot]) << "slot " << slot;
        int x = 0, y = 0;
        gStatsScreen.GetRoot()->GetChildPosition(gStatsScreen.GetBottomFrame(), &x, &y);
        EXPECT_EQ(y, c.bottomY);
        // The window is centred: top, middle and bottom frames.
        int mw = 0, mh = 0;
        gStatsScreen.GetMiddleFrame()->GetSize(&mw, &mh);
        // The middle frame starts 40 pixels down, below the top frame, and ends where the bottom
        // frame begins: 220 - 40 = 180 in the first case.
        EXPECT_EQ(mh, c.bottomY - 40);
        int rx = 0, ry = 0;
        gHudLayer->GetChildPosition(gStatsScreen.GetRoot(), &rx, &ry);
        EXPECT_EQ(rx, (ScreenWidth() - 600) / 2);
        // The 80 pixels are the top and bottom frames together, so the first case centres a window
        // of 180 + 80 = 260.
        EXPECT_EQ(ry, (ScreenHeight() - mh - 80) / 2);
        int sw = 0, sh = 0;
        gStatsScreen.GetPlayersShade()->GetSize(&sw, &sh);
        EXPECT_EQ(sw, 242);
        EXPECT_EQ(sh, c.bottomY - 114 + 61);
        gStatsScreen.Hide();
        EXPECT_FALSE(gStatsScreen.IsVisible());

        // The cases share one fixture, so the screen, the characters and the families' state are
        // cleared before the next case seats its own.
        gStatsScreen.Destroy();
        ForgetCharacters();
        for (Family& family : gFamilies)
            family.Init();
    }
}

TEST_F(StatsScreenTest, EveryHeldHighscoreTakesALineAndTheBackgroundGrowsWithThem)
{
    Seat(2);
    int held = 0;
    for (int category = 0; category < GameStatistics::kNumCategories; ++category)
    {
        const int type = GameStatistics::GetTypeOfCategory(category);
        // The same condition as in Hold, so Hold(0, held) fills every category counted here.
        held += type >= 0 && GameStatistics::GetCategoryOfType(type) == category ? 1 : 0;
    }
    // Each category belongs to one type, so a family holds at most one line
    // per typed category: fewer than the 30 lines a row has.
    ASSERT_GT(held, 20);
    ASSERT_LE(held, StatsScreenRow::kMaxHighscoreLines);
    Hold(0, held);
    gStatsScreen.Init();
    gStatsScreen.Show();

    const StatsScreenRow& row = *gStatsScreen.GetRows()[0];
    int w = 0, h = 0;
    row.mBackground->GetSize(&w, &h);
    EXPECT_EQ(w, 520);
    EXPECT_EQ(h, 20 * held);
    // Lines are filled from the top without holes: the first held ones have text, the rest stay
    // empty.
    for (int k = 0; k < StatsScreenRow::kMaxHighscoreLines; ++k)
        EXPECT_EQ(row.mHighscoreLines[k]->GetText().empty(), k >= held) << "line " << k;
    // "name (count)": the type's shown name, then the family's count.
    const int firstType = GameStatistics::GetTypeOfCategory(0) >= 0 ? GameStatistics::GetTypeOfCategory(0) : -1;
    // The first line belongs to category 0 only if that category passes Hold's condition;
    // otherwise the text is not checked.
    if (firstType >= 0 && GameStatistics::GetCategoryOfType(firstType) == 0)
    {
        const CharacterProperties* properties = GetCharacterProperties(firstType);
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(row.mHighscoreLines[0]->GetText(),
                  LocaleTable::Get().GetText(properties->mUIName, 5) + " (" +
                      std::to_string(gGameStatistics.GetStat(0, 0)) + ")");
    }
    // A family holding nothing still takes a line, and 2 pixels more.
    const StatsScreenRow& other = *gStatsScreen.GetRows()[1];
    other.mBackground->GetSize(&w, &h);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(other.mHighscoreLines[0]->GetText(), "");
    // Row 0 takes 20 pixels a line plus 2, and the other 20 are the gap between two families that
    // are not allied. With 24 lines held, row 1 would start at 114 + 480 + 2 + 20 = 616.
    EXPECT_EQ(RowY(1), 114 + 20 * held + 2 + 20);
}

TEST_F(StatsScreenTest, KillsEndAtTheirEdgeAndAFallenOrMissingCapoMarksTheRowForGood)
{
    // Family 2 is seated without a capo, which gives its row the fallback name and the marker from
    // the first Show.
    Seat(3, {2});
    for (int k = 0; k < 12; ++k)
        gFamilies[1].AddKill();
    gStatsScreen.Init();
    gStatsScreen.Show();
    const std::vector<StatsScreenRow*>& rows = gStatsScreen.GetRows();
    EXPECT_EQ(rows[0]->mName->GetText(), "Capo0");
    EXPECT_EQ(rows[2]->mName->GetText(), "An opponent");
    EXPECT_EQ(rows[1]->mKills->GetText(), "12");
    int x = 0, y = 0;
    rows[1]->mContainer->GetChildPosition(rows[1]->mKills, &x, &y);
    // The number is right-aligned to x = 369: "12" is two characters of 10 pixels, so it starts at
    // 349.
    EXPECT_EQ(x, 369 - 20);

    EXPECT_FALSE(rows[0]->mOutMarker->IsVisible());
    EXPECT_TRUE(rows[2]->mOutMarker->IsVisible());
    rows[2]->mContainer->GetChildPosition(rows[2]->mName, &x, &y);
    // A marked row has its name at 64; row 0 is checked for the same place once its capo has
    // fallen.
    EXPECT_EQ(x, 64);

    // The capo falls: the marker shows and stays, even once he stands again.
    Character* capo = gFamilies[0].GetCapo();
    capo->SetDamage(capo->GetMaxHitPoints());
    // Show alone picks up the fall; the screen is not built again, so the rows reference stays
    // usable.
    gStatsScreen.Show();
    EXPECT_TRUE(rows[0]->mOutMarker->IsVisible());
    capo->SetDamage(0);
    // Hiding and showing again gives the screen a chance to read the healed capo, and the marker
    // must still not go away.
    gStatsScreen.Hide();
    gStatsScreen.Show();
    EXPECT_TRUE(rows[0]->mOutMarker->IsVisible());
    rows[0]->mContainer->GetChildPosition(rows[0]->mName, &x, &y);
    EXPECT_EQ(x, 64);
    // The names are those the screen was built with.
    gFamilies[2].SetCapo(capo);
    // Were Show to read the names afresh, row 2 would now say "Capo0".
    gStatsScreen.Show();
    EXPECT_EQ(rows[2]->mName->GetText(), "An opponent");
}
