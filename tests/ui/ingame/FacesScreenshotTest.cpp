#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/PlayerSetup.h"
#include "game/core/World.h"
#include "game/families/Family.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "tests/support/GlScreenshot.h"
#include "tests/ui/ingame/FacesTestSupport.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/LeaderBar.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

// The leader bar, its hub, the info panel and the stats window on the OpenGL
// module with our own pictures and figures, drawn and read back.
class FacesScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";
        mShot.reset(new TestSupport::GlScreenshot("facesshot"));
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
        if (!mStarted)
        {
            if (mShot)
                mShot->Finish();
            return;
        }
        DeselectAllCharacters();
        gBossDetailViewId = -1;
        FreeDrivingCaption();
        gCharacterStatsWindow.Destroy();
        CharacterInfoPanel::Destroy();
        LeaderBar::Destroy();
        HelpBar::Destroy();
        FunctionBar::Destroy();
        for (Character* character : mCharacters)
        {
            gCharacterTable[size_t(character->GetID())] = nullptr;
            delete character;
        }
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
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

    // A figure of the type standing idle, in the table and the family.
    template <typename T> T* Figure(T* character)
    {
        const int id = int(mCharacters.size());
        if (gCharacterTable.size() <= size_t(id))
            gCharacterTable.resize(size_t(id) + 1, nullptr);
        gCharacterTable[size_t(id)] = character;
        character->SetID(id);
        character->SetFamily(&gFamilies[0]);
        CharacterAnim* set = CharacterAnim::GetCharacterAnim(character->GetType());
        EXPECT_TRUE(set != nullptr);
        if (set != nullptr)
            character->GetVisual().mAnimState = set->GetState(CharacterAnim::GetStateID("IDLE"));
        mCharacters.push_back(character);
        return character;
    }

    void Draw()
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
    // The pixels of the rectangle that are not near black.
    int LitIn(int x0, int y0, int x1, int y1) const
    {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                lit += Near(At(x, y), Rgb{0, 0, 0}, 30) ? 0 : 1;
        return lit;
    }
    std::string Describe(int x, int y) const
    {
        const Rgb c = At(x, y);
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(c.r) + ", " +
               std::to_string(c.g) + ", " + std::to_string(c.b);
    }

    std::unique_ptr<TestSupport::GlScreenshot> mShot;
    std::unique_ptr<World> mWorld;
    std::vector<Character*> mCharacters;
    std::vector<unsigned char> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    bool mStarted = false;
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
