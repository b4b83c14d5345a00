/*
 * Adds input, a one-player world and character figures to the base screenshot fixture. StartScreen
 * has to succeed before the rest is of use, and StopWorld and StopScreen undo the two halves.
 * Figures live in mCharacters, which owns them, and in the global gCharacterTable, which only
 * points at them.
 */
#include "tests/ui/ingame/HudScreenshotFixture.h"

#include "engine/core/Input.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/UILayers.h"

namespace HudScreenshot
{
void Fixture::StartScreen(const char* folder, bool figures)
{
    UiScreenshot::Fixture::StartScreen(folder, UiScreenshot::Clock::RUNNING);
    if (!StartedScreen())
        return;
    UILayers::ShowLayer(1);
    ASSERT_TRUE(Input::Initalize());
    if (figures)
        CharacterAnim::InitCharacters();
    // Set last, so StopScreen unloads the character animations only if they were loaded.
    mFigures = figures;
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
        // The slot is emptied before the delete, so the global table does not keep a dead pointer.
        gCharacterTable[size_t(character->GetID())] = nullptr;
        delete character;
    }
    mCharacters.clear();
}

void Fixture::StopWorld()
{
    // Figures go first, while their world still exists, and Clear runs while g_pWorld still points
    // at it.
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
    if (mStarted)
    {
        if (mFigures)
            CharacterAnim::DeinitCharacters();
        mFigures = false;
        Input::Deinitialize();
    }
    UiScreenshot::Fixture::StopScreen();
}

void Fixture::AddFigureToTable(Character* character)
{
    // The id is the number of figures so far, so the first gets 0 and the table grows to fit.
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

} // namespace HudScreenshot
