#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "tests/ui/ingame/FacesTestSupport.h"
#include "tests/ui/ingame/HudScreenshotFixture.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/LeaderBar.h"

namespace
{
using HudScreenshot::Rgb;

// The leader bar, its hub, the info panel and the stats window on the OpenGL
// module with our own pictures and figures, drawn and read back.
class FacesScreenshotTest : public HudScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("facesshot", true);
        if (!StartedScreen())
            return;
        StartOnePlayerWorld();
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(50);
        ASSERT_TRUE(FunctionBar::Init(5, -73));
        ASSERT_TRUE(HelpBar::Init(5, -18));
        ASSERT_TRUE(LeaderBar::Init(5, 3));
        ASSERT_TRUE(CharacterInfoPanel::Init(5, -179));
        ASSERT_TRUE(gCharacterStatsWindow.Init());
        LoadDrivingCaption();
    }
    void TearDown() override
    {
        if (mStarted)
        {
            DeselectAllCharacters();
            gBossDetailViewId = -1;
            FreeDrivingCaption();
            gCharacterStatsWindow.Destroy();
            CharacterInfoPanel::Destroy();
            LeaderBar::Destroy();
            HelpBar::Destroy();
            FunctionBar::Destroy();
            StopWorld();
        }
        StopScreen();
    }

    // A figure of the type standing idle, in the table and the family.
    template <typename T> T* Figure(T* character) { return AddFigure(character, 0); }
};

const Rgb kCream{230, 235, 200};
const Rgb kBlue{0, 210, 255};
} // namespace

TEST_F(FacesScreenshotTest, LeadersPortraitsHubInfoPanelAndStatsWindowShowAtTheirPixels)
{
    FacesTesting::TestBoss* capo = Figure(new FacesTesting::TestBoss());
    gFamilies[0].SetCapo(capo);
    capo->SetMemberCapacity(2);
    capo->mEntry = NamedBossLevelStep{0, 0, 0, 1500};
    Soldier* lieutenant = Figure(new Soldier(GUNMAN));
    gFamilies[0].SetCapoSotto(0, lieutenant);
    Soldier* member = Figure(new Soldier(HENCHMAN));
    gFamilies[0].mMemberIds = {member->GetID()};
    lieutenant->GetVisual().SetSelected(true);
    lieutenant->SetDamage(lieutenant->GetMaxHitPoints() / 2);
    LeaderBar::Update();
    CharacterInfoPanel::Update();
    ASSERT_TRUE(LeaderBar::IsVisible());
    ASSERT_TRUE(CharacterInfoPanel::IsVisible());
    Draw();

    // The capo's panel: our cream rim, his figure in the portrait.
    EXPECT_TRUE(Near(At(5, 3), kCream, 40)) << Describe(5, 3);
    EXPECT_GT(LitIn(5 + 4, 3 + 6, 5 + 89, 3 + 88), 200) << "no figure in the capo's portrait";
    // The capo sotto's panel beside it, selected: the light blue frame.
    EXPECT_TRUE(Near(At(5 + 94, 3 + 50), kCream, 40)) << Describe(5 + 94, 3 + 50);
    EXPECT_TRUE(Near(At(5 + 94 + 3, 3 + 5 + 30), kBlue, 40)) << Describe(5 + 94 + 3, 3 + 5 + 30);
    EXPECT_GT(LitIn(5 + 94 + 4, 3 + 6, 5 + 94 + 90, 3 + 76), 200) << "no figure in the capo sotto's portrait";
    // Half his health: the green ends halfway along the bar.
    EXPECT_TRUE(Near(At(5 + 94 + 7 + 10, 3 + 85 + 3), Rgb{0, 255, 0}, 60)) << Describe(5 + 94 + 17, 3 + 88);
    EXPECT_FALSE(Near(At(5 + 94 + 7 + 70, 3 + 85 + 3), Rgb{0, 255, 0}, 60)) << Describe(5 + 94 + 77, 3 + 88);
    // The hub right of one leader on a wide screen: the member's grey icon.
    const int hubX = LeaderBar::HubX(1, mWidth >= 1024);
    EXPECT_TRUE(Near(At(hubX + 1, 3 + 1), Rgb{230 * 164 / 255, 235 * 164 / 255, 200 * 164 / 255}, 40))
        << Describe(hubX + 1, 4);
    // The info panel in the lower left shows the capo sotto.
    const int panelY = mHeight - 179;
    EXPECT_TRUE(Near(At(5, panelY), kCream, 40)) << Describe(5, panelY);
    EXPECT_GT(LitIn(5 + 4, panelY + 6, 5 + 91, panelY + 77), 200) << "no figure in the info panel's portrait";

    // The stats window over it all, for the capo, titled with his type's name.
    std::string& title = gCharacterProperties[PELNO].mUIName;
    const std::string kept = title;
    title = "PELNO";
    gBossDetailViewId = capo->GetID();
    LeaderBar::Update();
    ASSERT_TRUE(gCharacterStatsWindow.IsOpen());
    Draw();
    const int wx = (mWidth - 600) / 2, wy = (mHeight - 340) / 2;
    EXPECT_TRUE(Near(At(wx + 300, wy), kBlue, 40)) << Describe(wx + 300, wy);
    EXPECT_TRUE(Near(At(wx + 1, wy + 150), kBlue, 40)) << Describe(wx + 1, wy + 150);
    // The combat row's second segment is empty: its grey backing shows.
    EXPECT_TRUE(Near(At(wx + 169 + 64 + 30, wy + 140 + 9 + 4), Rgb{100, 100, 100}, 30))
        << Describe(wx + 263, wy + 153);
    // The title's cream letters round (300, 30).
    int cream = 0;
    for (int y = wy + 15; y < wy + 45; ++y)
        for (int x = wx + 200; x < wx + 400; ++x)
            cream += Near(At(x, y), kCream, 60) ? 1 : 0;
    EXPECT_GT(cream, 20);
    title = kept;
}
