// The screens through which the game talks to the player, drawn by the OpenGL
// module with our own pictures and fonts and read back: the sample city's
// splash, the ringing telephone with two contracts' tasks, the information dialog
// with a live portrait and a scrolling text, and the single-player pause menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/PlayerSetup.h"
#include "game/core/World.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "tests/support/GlScreenshot.h"
#include "tests/ui/ingame/RunningContracts.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/SplashScreen.h"
#include "ui/ingame/TelephoneView.h"
#include "ui/ingame/WinLose.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

const Rgb kCream{230, 235, 200};
const Rgb kBlue{0, 210, 255};
const Rgb kOrange{255, 150, 0};
const Rgb kGold{211, 179, 88};

class TalkScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        mShot.reset(new TestSupport::GlScreenshot("talkshot"));
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data", "data");
        ASSERT_TRUE(mShot->Start());
        VX::Timer::Initialize();
        VX::TextureManager::Initialize();
        FontManager::SetBasePath("data/fonts/ansi");
        FontManager::SetTextScale(1.0f);
        LocaleTable::Get().SetLanguage("english");
        gFontTable = FontTable::Load("data/user_interface/fonts.ini");
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        UILayers::Create();
        UILayers::ShowLayer(1);
        ASSERT_TRUE(Input::Initalize());
        gRenderer->GetScreenSize(&mWidth, &mHeight);
        CharacterAnim::InitCharacters();
        mStarted = true;

        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gHumanPlayer = new LocalPlayer();
        mWorld->GetPlayerSetups().push_back(PlayerSetup("boss", 5, false, 0, 0, 0));
        mWorld->AddPlayer("boss", false, true, false);
        gHumanPlayer->SetFamily(0);
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(50);
    }
    void TearDown() override
    {
        if (!mStarted)
        {
            if (mShot)
                mShot->Finish();
            return;
        }
        gSplashScreen.Destroy();
        gInformationDialog.Destroy();
        gTelephoneView.Destroy();
        gTelephoneView.Reset();
        gInGameLobby.Destroy();
        WinLose::Destroy();
        mServer.reset();
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        for (Character* character : mCharacters)
        {
            gCharacterTable[size_t(character->GetID())] = nullptr;
            delete character;
        }
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        delete gHumanPlayer;
        gHumanPlayer = nullptr;
        for (Family& family : gFamilies)
            family.Init();
        CharacterAnim::DeinitCharacters();
        Input::Deinitialize();
        UILayers::Destroy();
        delete gFontTable;
        gFontTable = nullptr;
        delete gRootContainer;
        gRootContainer = nullptr;
        VX::TextureManager::Deinitialize();
        VX::Timer::Deinitialize();
        mShot->Finish();
    }

    void Draw(const char* png)
    {
        mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
        ASSERT_TRUE(gRenderer->BeginFrame());
        gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 0));
        Renderer::SetDefaultStates(gRenderer);
        gRenderer->SetRenderState(0, 0);
        VX::Matrix identity;
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
        gRootContainer->Draw(0, 0);
        mShot->ReadPixels(mWidth, mHeight, mPixels.data());
        gRenderer->EndFrame();
        // Kept beside the run for a look at what was checked.
        TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/testwork/" + png + ".tga", mWidth, mHeight, mPixels.data());
    }
    Rgb At(int x, int y) const
    {
        const unsigned char* p = &mPixels[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance)
    {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= tolerance;
    }
    int CountNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Near(At(x, y), colour, tolerance) ? 1 : 0;
        return count;
    }
    int LitIn(int x0, int y0, int x1, int y1) const
    {
        return (x1 - x0) * (y1 - y0) - CountNear(x0, y0, x1, y1, Rgb{0, 0, 0}, 30);
    }
    std::string Describe(int x, int y) const
    {
        const Rgb c = At(x, y);
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(c.r) + ", " +
               std::to_string(c.g) + ", " + std::to_string(c.b);
    }

    std::unique_ptr<TestSupport::GlScreenshot> mShot;
    std::unique_ptr<World> mWorld;
    std::unique_ptr<Server> mServer;
    std::vector<Character*> mCharacters;
    std::vector<unsigned char> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    bool mStarted = false;
};
} // namespace

TEST_F(TalkScreenshotTest, TheSampleCitysSplashShowsItsPictureHeadlineTextAndStatus)
{
    gMapIniFile = VX::IniFile::Open("data/maps/samplecity/samplecity.ini");
    ASSERT_NE(gMapIniFile, nullptr);
    gSplashScreen.Init("Loading data...");
    ASSERT_TRUE(gSplashScreen.HasImage());
    gSplashScreen.SetStatusText("Time remaining : 9 seconds");
    Draw("talk_splash");

    // Our dusk sky at the top, the roofs' dark at the bottom left.
    EXPECT_TRUE(Near(At(mWidth / 2, 2), Rgb{30, 20, 60}, 30)) << Describe(mWidth / 2, 2);
    EXPECT_GT(CountNear(0, mHeight - 60, 200, mHeight, Rgb{18, 16, 22}, 20), 2000);
    // The orange headline above the text, the text's light letters ending
    // 618 of 768 rows down.
    int hx = 0, hy = 0, tx = 0, ty = 0;
    gSplashScreen.GetRoot()->GetChildPosition(gSplashScreen.GetHeadline(), &hx, &hy);
    gSplashScreen.GetRoot()->GetChildPosition(gSplashScreen.GetText(), &tx, &ty);
    EXPECT_GT(CountNear(hx, hy, hx + 300, hy + 40, kOrange, 60), 100) << "no orange headline";
    const int textEnd = 618 * mHeight / 768;
    EXPECT_GT(CountNear(tx, ty, tx + 17 * mWidth / 20, textEnd, Rgb{255, 254, 207}, 40), 200) << "no text";
    EXPECT_LT(CountNear(tx, textEnd + 4, tx + 17 * mWidth / 20, textEnd + 40, Rgb{255, 254, 207}, 40), 20)
        << "text below row 618";
    // The cream status line in the top-right corner.
    EXPECT_GT(CountNear(mWidth - 260, 8, mWidth - 8, 34, kCream, 60), 40) << "no status line";
}

TEST_F(TalkScreenshotTest, ARingingTelephoneShakesUnderItsTaskList)
{
    InGameUiTesting::RunningContracts contracts;
    contracts.Start({"Deliver 20 cases of liquor", "Repay the harbour master $5000"});
    gTelephoneView.Init();
    gTelephoneView.Show(true);
    gTelephoneView.StartRinging(nullptr);
    // Real time 0.15 s: the second frame, its left handset end lifted.
    gTelephoneView.Update();
    Draw("talk_telephone");

    const int px = mWidth - 128, py = mHeight - 128;
    // The red body and the cream rim of the dial.
    EXPECT_GT(CountNear(px + 30, py + 100, px + 98, py + 115, Rgb{150, 20, 20}, 40), 300) << Describe(px + 40, py + 110);
    EXPECT_GT(CountNear(px + 50, py + 74, px + 78, py + 102, kCream, 40), 40) << Describe(px + 64, py + 75);
    // "Tasks:" in cream, right-aligned 20 pixels left of the screen's edge,
    // just above the telephone.
    EXPECT_GT(CountNear(mWidth - 120, py - 50, mWidth - 20, py - 34, kCream, 60), 20) << "no task heading";
    EXPECT_LT(CountNear(mWidth - 19, py - 50, mWidth, py - 34, kCream, 60), 3);
    // The two contracts' tasks in gold on the lines below it, right-aligned alike.
    for (int line = 1; line <= 2; ++line)
    {
        const int top = py - 50 + 16 * line;
        EXPECT_GT(CountNear(mWidth - 160, top, mWidth - 20, top + 16, kGold, 60), 20) << "no task on line " << line;
        EXPECT_LT(CountNear(mWidth - 19, top, mWidth, top + 16, kGold, 60), 3) << "line " << line;
    }
}

TEST_F(TalkScreenshotTest, TheDialogShowsALivePortraitAndAScrollingText)
{
    Soldier* speaker = new Soldier(GUNMAN);
    gCharacterTable.resize(1, nullptr);
    gCharacterTable[0] = speaker;
    speaker->SetID(0);
    speaker->SetFamily(&gFamilies[0]);
    CharacterAnim* set = CharacterAnim::GetCharacterAnim(speaker->GetType());
    ASSERT_NE(set, nullptr);
    speaker->GetVisual().mAnimState = set->GetState(CharacterAnim::GetStateID("IDLE"));
    mCharacters.push_back(speaker);

    gInformationDialog.Init(false);
    ASSERT_TRUE(gInformationDialog.Begin(38, -1));
    gInformationDialog.SetHeadline("Lorvanzo", "Welcome");
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "The shop by the docks pays nobody yet, and the family needs every dollar it can take. ";
    gInformationDialog.SetMainText(text, false);
    gInformationDialog.SetButtonTexts("I'm on it!", "");
    gInformationDialog.SetPortraitCharacter(0);
    gInformationDialog.Show(true);
    ASSERT_NE(gInformationDialog.GetScrollBar(), nullptr);
    Draw("talk_dialog");

    const int x = mWidth / 2 - 256, y = mHeight / 2 - 128;
    // The panel's cream rim, the figure in the picture's place.
    EXPECT_TRUE(Near(At(x + 1, y + 100), kCream, 40)) << Describe(x + 1, y + 100);
    EXPECT_GT(LitIn(x + 13, y + 23, x + 191, y + 209), 300) << "no figure in the portrait";
    // The blue thumb at the top of the 100-pixel track.
    EXPECT_GT(CountNear(x + 489, y + 70, x + 496, y + 90, kBlue, 40), 30) << Describe(x + 491, y + 72);
    // The text's cream letters stop at the view's 158 rows.
    EXPECT_GT(CountNear(x + 224, y + 35, x + 494, y + 193, kCream, 50), 300) << "no main text";
    // The mission's one answer in green on the first button; the second is hidden.
    EXPECT_GT(CountNear(x + 220, y + 200, x + 347, y + 225, Rgb{0, 255, 0}, 60), 30) << "no green answer";
    EXPECT_LT(CountNear(x + 353, y + 200, x + 480, y + 225, Rgb{255, 0, 0}, 60), 5);

    // Scrolled to the end, other lines show.
    const std::vector<unsigned char> top = mPixels;
    gInformationDialog.GetScrollBar()->SetPosition(1.0f);
    Draw("talk_dialog_scrolled");
    int changed = 0;
    for (int yy = y + 40; yy < y + 190; ++yy)
        for (int xx = x + 224; xx < x + 480; ++xx)
        {
            const size_t at = (size_t(mHeight - 1 - yy) * size_t(mWidth) + size_t(xx)) * 4;
            changed += top[at] != mPixels[at] ? 1 : 0;
        }
    EXPECT_GT(changed, 200);
}

TEST_F(TalkScreenshotTest, TheSinglePlayerPauseMenuShowsItsButtonsObjectiveAndHint)
{
    gMapIniFile = VX::IniFile::Open("data/maps/samplecity/samplecity.ini");
    mServer.reset(new Server());
    mServer->Host("boss", true);
    WinLose::Init(0, 0);
    gInGameLobby.Init();
    gInGameLobby.SetGoal("Take the shop by the docks.");
    gInGameLobby.Show(true);
    ASSERT_TRUE(gInGameLobby.IsSinglePlayerLayout());
    ASSERT_EQ(gInGameLobby.GetHints().size(), 3u);
    Draw("talk_pause");

    const int x = (mWidth - 602) / 2, y = (mHeight - 222) / 2;
    // The frame's light blue rim and its dark inside over the dimmed screen.
    EXPECT_TRUE(Near(At(x + 300, y), kBlue, 40)) << Describe(x + 300, y);
    EXPECT_TRUE(Near(At(x + 100, y + 8), Rgb{16, 20, 28}, 30)) << Describe(x + 100, y + 8);
    // Four buttons down the left, their captions light blue.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(CountNear(x + 20, y + 21 + 48 * k, x + 148, y + 53 + 48 * k, kBlue, 60), 20) << "button " << k;
    // The objective in cream and the first hint's orange number.
    EXPECT_GT(CountNear(x + 185, y + 33, x + 580, y + 73, kCream, 50), 60) << "no objective";
    EXPECT_GT(CountNear(x + 185, y + 100, x + 240, y + 150, kOrange, 60), 10) << "no hint number";
}
