#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/WeaponProperties.h"
#include "game/objects/WeaponRegistry.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/ui/ingame/HudScreenshotFixture.h"
#include "tests/ui/ingame/ShopTestSupport.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/UnlockNotice.h"

namespace
{
using HudScreenshot::Rgb;

// The store manager's dialog, the arms dealer's shop, the chat line, the
// statistics window and the unlock notice on the OpenGL module with our own
// pictures, fonts and figures, drawn and read back.
class BargainsAndTalkScreenshotTest : public HudScreenshot::Fixture
{
protected:
    void SetUp() override
    {
        StartScreen("bargainshot", true);
        if (!StartedScreen())
            return;
        LoadCharacterProperties();
        WeaponRegistry::Initialize();
        LoadWeaponProperties();

        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gHumanPlayer = new LocalPlayer();
        const char* nicks[] = {"boss", "anna", "cpu"};
        for (int k = 0; k < 3; ++k)
        {
            mWorld->GetPlayerSetups().push_back(PlayerSetup(nicks[k], 5, k == 2, 0, k, k));
            mWorld->AddPlayer(nicks[k], false, k == 0, false);
        }
        gFamilies[0].mColor = 0xFF3030;
        gFamilies[1].mColor = 0x30FF30;
        gFamilies[2].mColor = 0x3030FF;
        gHumanPlayer->SetFamily(0);
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(50);
        InGamePanels::Install();
        ASSERT_TRUE(gNPCDialog.Init());
    }
    void TearDown() override
    {
        if (mStarted)
        {
            DeselectAllCharacters();
            gUnlockNotice.Destroy();
            gStatsScreen.Destroy();
            gInGameChatBar.Destroy();
            BuyWeaponsPanel::Destroy();
            gNPCDialog.Destroy();
            InGamePanels::Uninstall();
            if (!mGunmanWeapons.empty())
                const_cast<CharacterProperties*>(GetCharacterProperties(GUNMAN))->mAvailableWeapons = mGunmanWeapons;
            DeleteFigures();
            Building::DeleteAll();
            mMap.reset();
            StopWorld();
            FreeWeaponProperties();
            WeaponRegistry::Deinitialize();
            UnloadCharacterProperties();
        }
        StopScreen();
    }

    // A figure of the type standing idle at (x, z), in the table and the family.
    Soldier* Figure(ECharacterType type, int family, float x = 0.0f, float z = 0.0f)
    {
        Soldier* character = AddFigure(new Soldier(type), family);
        character->SetPos(x, z);
        return character;
    }

    // The pixels of the rectangle that are not near the colour.
    int UnlikeIn(int x0, int y0, int x1, int y1, Rgb colour) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Near(At(x, y), colour, 30) ? 0 : 1;
        return count;
    }

    std::unique_ptr<PopulationTestSupport::ScopedMap> mMap;
    std::vector<int> mGunmanWeapons;
};

const Rgb kCream{230, 235, 200};
const Rgb kBlue{0, 210, 255};
const Rgb kBlack{0, 0, 0};
} // namespace

TEST_F(BargainsAndTalkScreenshotTest, TheBargainShowsTheManagersFaceAndItsCardsAndTheChatLineItsRecipients)
{
    Soldier* manager = Figure(GUNMAN, 1);
    NpcDialogRequest request;
    request.mCost = 2500;
    request.mNpcId = manager->GetID();
    request.mTakeOverKind = NPCDialog::TAKE_OVER_PLAIN;
    request.mOpcode = 305;
    request.mTalkerId = 0;
    ASSERT_TRUE(InGamePanels::OpenNpcDialog(request));
    Draw();
    const int x0 = mWidth / 2 - 256, y0 = mHeight / 2 - 128;
    // Our cream rim, the manager in the portrait, the red "squeeze him" card
    // and the green "buy shop" card, both tinted by the dialog's grey.
    EXPECT_TRUE(Near(At(x0 + 1, y0 + 1), kCream, 40)) << Describe(x0 + 1, y0 + 1);
    EXPECT_GT(UnlikeIn(x0 + 11, y0 + 21, x0 + 191, y0 + 210, kBlack), 300) << "no face in the portrait";
    EXPECT_TRUE(Near(At(x0 + 206 + 10, y0 + 21 + 30), Rgb{150 * 230 / 255, 40 * 230 / 255, 30 * 230 / 255}, 40))
        << Describe(x0 + 216, y0 + 51);
    EXPECT_TRUE(Near(At(x0 + 352 + 10, y0 + 21 + 30), Rgb{30 * 230 / 255, 110 * 230 / 255, 50 * 230 / 255}, 40))
        << Describe(x0 + 362, y0 + 51);
    // The price in light blue under the cards.
    EXPECT_GT(CountNear(x0 + 370, y0 + 167, x0 + 500, y0 + 200, kBlue, 60), 20);
    gNPCDialog.Show(false);

    // The chat line open over the HUD: its light blue rim 92 pixels above the
    // bottom, and above it one button for Anna and "All" (the computer gets none).
    gInGameChatBar.Init(ChatBar::MODE_IN_GAME);
    gInGameChatBar.Open();
    ChatBar::OnRecipientClick(gInGameChatBar.GetRecipientLabel(), &gInGameChatBar);
    ASSERT_EQ(gInGameChatBar.GetRecipientButtons().size(), 2u);
    Draw();
    const int lx = mWidth / 2 - 249, ly = mHeight - 92;
    EXPECT_TRUE(Near(At(lx + 1, ly + 1), kBlue, 40)) << Describe(lx + 1, ly + 1);
    EXPECT_TRUE(Near(At(lx + 200, ly + 31), kBlue, 40)) << Describe(lx + 200, ly + 31);
    EXPECT_FALSE(Near(At(lx + 1, ly - 1), kBlue, 40)) << Describe(lx + 1, ly - 1);
    // Both buttons show their picture and caption: something is drawn there.
    EXPECT_GT(UnlikeIn(lx + 10, ly - 48, lx + 110, ly - 24, kBlack), 200) << "no button for Anna";
    EXPECT_GT(UnlikeIn(lx + 10, ly - 24, lx + 110, ly, kBlack), 200) << "no button for everybody";
    // Anna's caption in her green.
    EXPECT_GT(CountNear(lx + 10, ly - 48, lx + 110, ly - 24, Rgb{48, 255, 48}, 80), 10);
}

TEST_F(BargainsAndTalkScreenshotTest, TheShopTurnsThreeWeaponsForItsCustomers)
{
    // Three weapons that have models, none of the unsold kind, for gunmen.
    std::vector<int> offered;
    for (int id = 1; id < WEAPON_COUNT && offered.size() < 3; ++id)
        if (gWeaponProperties[id].mWeaponModel != nullptr && gWeaponProperties[id].mCategory != 4)
            offered.push_back(id);
    ASSERT_EQ(offered.size(), 3u) << "the game folder has too few weapon models";
    CharacterProperties* gunman = const_cast<CharacterProperties*>(GetCharacterProperties(GUNMAN));
    mGunmanWeapons = gunman->mAvailableWeapons;
    gunman->mAvailableWeapons = {0, offered[0], offered[1], offered[2]};
    gFamilies[0].AddMoney(1000000, false, true);

    mMap.reset(new PopulationTestSupport::ScopedMap(24, 24));
    Building* shop = ShopTesting::MakeShop(VX::Vec2i(4, 4));
    const VX::Vec2f inside = ShopTesting::InsideOf(*shop);
    Soldier* dealer = Figure(GUNMAN, 1, inside.x, inside.y);
    Soldier* customer = Figure(GUNMAN, 0, inside.x, inside.y);
    customer->SetCurrentWeaponIndex(0);
    customer->GetVisual().SetSelected(true);

    BuyWeaponsPanel::Show(dealer->GetID());
    BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
    ASSERT_NE(panel, nullptr);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(panel->GetOfferButton(k)->IsVisible()) << "offer " << k;
    BuyWeaponsPanel::OnOfferClicked(panel->GetOfferButton(1), reinterpret_cast<void*>(intptr_t(1)));
    gGameTime.MarkStep();
    const int firstTime = gGameTime.GetRenderTime();
    Draw();
    ASSERT_FALSE(HasFailure());
    const int x0 = mWidth / 2 - 256, y0 = mHeight / 2 - 227;
    // Our orange rim round the background, which starts 20 pixels down.
    EXPECT_TRUE(Near(At(x0 + 1, y0 + 20 + 100), Rgb{255, 150, 0}, 40)) << Describe(x0 + 1, y0 + 120);
    const int offerX[3] = {26, 184, 343};
    for (int k = 0; k < 3; ++k)
    {
        // The weapon's viewport is cleared to black: what is not black is the model.
        const int lit = UnlikeIn(x0 + offerX[k] + 5, y0 + 279 + 20, x0 + offerX[k] + 145, y0 + 279 + 135, kBlack);
        EXPECT_GT(lit, 150) << "no model in offer " << k;
    }
    // The chosen offer wears the yellow marker.
    EXPECT_TRUE(Near(At(x0 + 181 + 1, y0 + 275 + 80), Rgb{255, 255, 0}, 40)) << Describe(x0 + 182, y0 + 355);
    // The customer's type shows in its slot, framed in white.
    EXPECT_TRUE(Near(At(x0 + 222, y0 + 184 + 10), Rgb{255, 255, 255}, 30)) << Describe(x0 + 222, y0 + 194);
    // The models turn: a little later they are drawn otherwise.
    const std::vector<unsigned char> before = mPixels;
    gGameTime.SetStep(gGameTime.GetStep() + 12);
    gGameTime.MarkStep();
    ASSERT_NE(gGameTime.GetRenderTime(), firstTime);
    Draw();
    int changed = 0;
    for (int k = 0; k < 3; ++k)
    {
        int moved = 0;
        for (int y = y0 + 279 + 20; y < y0 + 279 + 135; ++y)
            for (int x = x0 + offerX[k] + 5; x < x0 + offerX[k] + 145; ++x)
            {
                const size_t at = (size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4;
                moved += before[at] != mPixels[at] || before[at + 1] != mPixels[at + 1] ? 1 : 0;
            }
        changed += moved > 20 ? 1 : 0;
    }
    EXPECT_GE(changed, 2);
}

TEST_F(BargainsAndTalkScreenshotTest, TheStatisticsWindowAndTheNoticeShowAtTheirPixels)
{
    for (int k = 0; k < 3; ++k)
    {
        Soldier* capo = Figure(GUNMAN, k);
        capo->SetName(k == 0 ? "VITO" : k == 1 ? "ANNA" : "BOT");
        gFamilies[k].SetCapo(capo);
    }
    Family::MakeAlliance(0, 2);
    gStatsScreen.Init();
    gStatsScreen.Show();
    Draw();
    int middle = 0, width = 0;
    gStatsScreen.GetMiddleFrame()->GetSize(&width, &middle);
    const int rx = (mWidth - 600) / 2, ry = (mHeight - middle - 80) / 2;
    // The light blue line along the top, the frame's sides.
    EXPECT_TRUE(Near(At(rx + 300, ry), kBlue, 40)) << Describe(rx + 300, ry);
    EXPECT_TRUE(Near(At(rx + 1, ry + 60), kBlue, 40)) << Describe(rx + 1, ry + 60);
    // The title's cream letters round (300, 30).
    EXPECT_GT(CountNear(rx + 240, ry + 15, rx + 360, ry + 50, kCream, 60), 20);
    // The rows in their families' colours: Vito and his ally first, then,
    // after the gap, Anna in green.
    EXPECT_GT(CountNear(rx + 45, ry + 114, rx + 200, ry + 134, Rgb{255, 48, 48}, 90), 10) << "no red row";
    EXPECT_GT(CountNear(rx + 45, ry + 136, rx + 200, ry + 156, Rgb{48, 48, 255}, 90), 10) << "no blue row";
    EXPECT_GT(CountNear(rx + 45, ry + 178, rx + 200, ry + 198, Rgb{48, 255, 48}, 90), 10) << "no green row";
    gStatsScreen.Hide();

    // The notice over the whole screen: the night docks, the text and the button.
    gUnlockNotice.Show("data/user_interface/splash/docks_at_night.png", "The docks are listening",
                       "One shop pays us now.", "", SNIPER);
    Draw();
    EXPECT_TRUE(Near(At(mWidth / 2, mHeight * 475 / 768), Rgb{15, 40, 70}, 30)) << Describe(mWidth / 2, mHeight * 475 / 768);
    EXPECT_TRUE(Near(At(mWidth * 92 / 1024, mHeight * 352 / 768), Rgb{255, 200, 90}, 40))
        << Describe(mWidth * 92 / 1024, mHeight * 352 / 768);
    // The button's light blue caption in the lower right.
    EXPECT_GT(CountNear(mWidth - 140, mHeight - 40, mWidth - 12, mHeight - 8, kBlue, 60), 10);
    // The unlock line's cream capitals near the top, centred.
    EXPECT_GT(CountNear(mWidth / 2 - 200, 0, mWidth / 2 + 200, mHeight * 100 / 768 + 4, kCream, 60), 20);
}
