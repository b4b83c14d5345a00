#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Container.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "ui/frontend/ModelPreview.h"

namespace
{
// The shipped sets, read from the game folder as a game start reads them.
class ModelPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(TARNWICK_GAME_DIR);
        CharacterAnim::InitCharacters();
    }
    void TearDown() override
    {
        CharacterAnim::DeinitCharacters();
        std::filesystem::current_path(mPrevious);
    }
    std::filesystem::path mPrevious;
};
} // namespace

TEST_F(ModelPreviewTest, ShowsTheTypesModelInTheStateOrIdle)
{
    Container root(nullptr, true);
    ModelPreview preview(&root, 0.5f, false);
    EXPECT_FALSE(preview.HasAnimationSet());

    ASSERT_TRUE(preview.SetModel(GUNMAN, "SHOOTHANDGUN", 3));
    CharacterAnim* set = CharacterAnim::GetLoaded(GUNMAN);
    ASSERT_TRUE(set);
    ASSERT_TRUE(preview.GetModel());
    EXPECT_EQ(set->GetState(CharacterAnim::GetStateID("SHOOTHANDGUN")), preview.GetState());
    EXPECT_EQ(preview.GetState(), preview.GetModel()->GetAnimState());
    EXPECT_EQ(3, preview.GetWeapon());

    // A state the type lacks falls back to IDLE.
    ASSERT_TRUE(preview.SetModel(CIVILIAN_MALE, "SHOOTSNIPERRIFLE", 0));
    EXPECT_EQ(CharacterAnim::GetLoaded(CIVILIAN_MALE)->GetState(CharacterAnim::GetStateID("IDLE")), preview.GetState());
    EXPECT_FALSE(preview.SetAnimState("FLY"));
    EXPECT_EQ(nullptr, preview.GetState());
    EXPECT_TRUE(preview.SetAnimState("walk"));

    // -1 forgets the model and the state but keeps the set: the background stays.
    EXPECT_FALSE(preview.SetModel(-1, "IDLE", 9));
    EXPECT_EQ(nullptr, preview.GetModel());
    EXPECT_EQ(nullptr, preview.GetState());
    EXPECT_TRUE(preview.HasAnimationSet());
    EXPECT_EQ(9, preview.GetWeapon());
}
