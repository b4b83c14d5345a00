/*
 * Checks how the debug overlay turns a label and a number into one text per id, and which texts
 * survive pruning. SetValue writes through the single overlay that Get returns, GetTexts exposes
 * the map the assertions read, and Prune drops the entries that no longer qualify. The overlay
 * goes with the world: after the world is cleared, Get returns null.
 */
#include "game/players/AIDebugOverlay.h"
#include "tests/game/players/AITestSupport.h"

namespace
{
using AITestSupport::AIFixture;

class AIDebugOverlayTest : public AIFixture
{
};

TEST_F(AIDebugOverlayTest, TextsAreTheLabelAndThreeDigitsAndTheLastOneStays)
{
    StartHostedGame(2, 1);
    ASSERT_NE(nullptr, AIDebugOverlay::Get()) << "the World makes it";
    struct Case
    {
        const char* label;
        float value;
        const char* text;
    } cases[] = {{"Idling", 1.23456f, "Idling1.23"}, {"Intelligence", 0.5f, "Intelligence0.5"},
                 {"", -1.0f, "-1"},             {"DefenceBusiness", 1234.5f, "DefenceBusiness1.23e+03"},
                 {"Team", 0.0f, "Team0"}};
    for (const Case& c : cases)
    {
        // Every case writes to id 7, so a new text replaces the last. The number keeps three
        // significant digits: 1.23456 gives 1.23, and 1234.5 turns to 1.23e+03.
        AIDebugOverlay::SetValue(7, c.label, c.value);
        ASSERT_EQ(1u, AIDebugOverlay::Get()->GetTexts().count(7));
        EXPECT_EQ(c.text, AIDebugOverlay::Get()->GetTexts().at(7));
    }
    EXPECT_EQ(1u, AIDebugOverlay::Get()->GetTexts().size());
    mWorld->Clear();
    EXPECT_EQ(nullptr, AIDebugOverlay::Get());
    // With no overlay left, the call has to return without using one.
    AIDebugOverlay::SetValue(7, "Idling", 1.0f);
}

TEST_F(AIDebugOverlayTest, OnlyComputerFamiliesUnitsOnDrawnTilesKeepTheirTexts)
{
    StartHostedGame(2, 1);
    Mafioso* computers = Soldier(1, VX::Vec2f(-12, 12));
    Mafioso* humans = Soldier(0, VX::Vec2f(-14, 12));
    Mafioso* dead = Soldier(1, VX::Vec2f(-16, 12));
    Mafioso* offMap = Soldier(1, VX::Vec2f(-18, 12));
    UseCity({0, 1});
    // Negating x brings these three on to the map, -12 becoming 12; the fourth stays outside at
    // -18.
    for (Mafioso* unit : {computers, humans, dead})
        unit->SetPos(-unit->GetPosX(), unit->GetPosY());
    dead->SetDamage(dead->GetMaxHitPoints());
    struct Case
    {
        bool paused;
        size_t kept;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases)
    {
        for (Mafioso* unit : {computers, humans, dead, offMap})
        {
            unit->SetFamily(&gFamilies[unit->GetFamilyIndex()]);
            AIDebugOverlay::SetValue(unit->GetID(), "Team", 1.0f);
        }
        // No tile is drawn without a frame: only a paused world keeps texts.
        mWorld->SetPaused(c.paused);
        AIDebugOverlay::Get()->Prune();
        EXPECT_EQ(c.kept, AIDebugOverlay::Get()->GetTexts().size()) << (c.paused ? "paused" : "running");
        EXPECT_EQ(c.kept, AIDebugOverlay::Get()->GetTexts().count(computers->GetID()));
    }
    mWorld->SetPaused(false);
}

} // namespace
