#include "tests/ui/ingame/HudScreenshotFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/FontManager.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/LocaleTable.h"
#include "game/core/PlayerSetup.h"
#include "game/core/World.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"

namespace HudScreenshot
{
void Fixture::StartScreen(const char* folder, bool figures)
{
    if (!TestSupport::GlScreenshot::HaveDisplay())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    StartScreenSteps(folder, figures);
}

void Fixture::StartScreenSteps(const char* folder, bool figures)
{
    mShot.reset(new TestSupport::GlScreenshot(folder));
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
    if (figures)
        CharacterAnim::InitCharacters();
    mFigures = figures;
    mStarted = true;
}

void Fixture::StartOnePlayerWorld()
{
    mWorld.reset(new World());
    g_pWorld = mWorld.get();
    gHumanPlayer = new LocalPlayer();
    mWorld->GetPlayerSetups().push_back(PlayerSetup("boss", 5, false, 0, 0, 0));
    mWorld->AddPlayer("boss", false, true, false);
}

void Fixture::DeleteFigures()
{
    for (Character* character : mCharacters)
    {
        gCharacterTable[size_t(character->GetID())] = nullptr;
        delete character;
    }
    mCharacters.clear();
}

void Fixture::StopWorld()
{
    DeleteFigures();
    if (mWorld)
        mWorld->Clear();
    g_pWorld = nullptr;
    mWorld.reset();
    for (Family& family : gFamilies)
        family.Init();
}

void Fixture::StopScreen()
{
    if (!mStarted)
    {
        if (mShot)
            mShot->Finish();
        return;
    }
    if (mFigures)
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
    mStarted = false;
}

void Fixture::AddFigureToTable(Character* character)
{
    const int id = int(mCharacters.size());
    if (gCharacterTable.size() <= size_t(id))
        gCharacterTable.resize(size_t(id) + 1, nullptr);
    gCharacterTable[size_t(id)] = character;
    character->SetID(id);
    CharacterAnim* set = CharacterAnim::GetCharacterAnim(character->GetType());
    EXPECT_TRUE(set != nullptr);
    if (set != nullptr)
        character->GetVisual().mAnimState = set->GetState(CharacterAnim::GetStateID("IDLE"));
    mCharacters.push_back(character);
}

void Fixture::Draw()
{
    mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
    ASSERT_TRUE(mShot->DrawRoot(mWidth, mHeight, mPixels.data(), [this]() { DrawAfterTheWidgets(); }));
}

Rgb Fixture::At(int x, int y) const
{
    const unsigned char* p = &mPixels[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
}

bool Fixture::Near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= tolerance;
}

int Fixture::CountNear(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += Near(At(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

int Fixture::LitIn(int x0, int y0, int x1, int y1) const
{
    return (x1 - x0) * (y1 - y0) - CountNear(x0, y0, x1, y1, Rgb{0, 0, 0}, 30);
}

std::string Fixture::Describe(int x, int y) const
{
    const Rgb c = At(x, y);
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(c.r) + ", " +
           std::to_string(c.g) + ", " + std::to_string(c.b);
}
} // namespace HudScreenshot
