/*
 * Checks how a character.ini becomes a set of animation states: which sections are accepted, how
 * frame numbers turn into milliseconds, and what is measured on the model in its reference pose.
 * The fixture writes small models and animations into a temporary folder; Read then runs a text
 * through the constructor and catches what it prints. Further tests cover the type registry, which
 * finds sets through characters.ini and answers with the gunman's where it finds none, and the
 * game's own data. The registry is static, so its tests end with DeinitCharacters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/VXOWriter.h"
#include "engine/render/Vec3f.h"
#include "engine/render/VertexAnimationWriter.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "tests/game/characters/FigureFixture.h"
#include "tests/support/TempFolder.h"

using TestSupport::WriteFile;

namespace
{
using namespace FigureFixture;

// Put before the sections under test, it makes file=rise.vta mean anims/rise.vta and supplies the
// model that poses are measured on.
const char* const kGeneral = "[GENERAL]\nanimpath=anims/\nobjectfile=fig.vxo\nexplodefile=fig.clone\n";

class CharacterAnimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteFixtureModel("fig");
        // The tests expect this animation to run at 24 frames a second, last 1000 ms and rise 1
        // unit per second; still.vta below has a single frame.
        WriteRise("anims/rise.vta");
        WriteRise("anims/still.vta", 1);
        // This copy is for names that begin with data/, which are not put under animpath.
        WriteRise("data/rise.vta");
    }
    // Sets loaded through the registry outlive a test, so without this the next test would meet
    // them.
    void TearDown() override { CharacterAnim::DeinitCharacters(); }

    // Reads the text as a type's character.ini; the console lines go to lines.
    std::unique_ptr<CharacterAnim> Read(const std::string& text, std::string* lines = nullptr)
    {
        WriteFile("character.ini", text);
        testing::internal::CaptureStdout();
        std::unique_ptr<CharacterAnim> set(new CharacterAnim("character.ini"));
        std::string out = testing::internal::GetCapturedStdout();
        if (lines)
            *lines = out;
        return set;
    }

    TestSupport::TempFolder mFolder{"character_anim"};
};
} // namespace

TEST_F(CharacterAnimTest, SectionsFollowTheirCaseRulesAndFailuresAreReported)
{
    struct Case
    {
        const char* what;
        const char* ini;
        int state;           // the state the file should define, -1 none
        bool model;          // the GENERAL section took effect
        const char* message; // a console line the read must print, "" none
    };
    // The rows are also used by number below: cases[7] is the duplicate and cases[3] the missing
    // animation, so a new row belongs at the end.
    const Case cases[] = {
        {"state names ignore case", "[idle2]\nfile=rise.vta\n", 2, true, ""},
        {"GENERAL must be exact", "[general]\nobjectfile=fig.vxo\n[IDLE]\nfile=anims/rise.vta\n", 1, false,
         "unrecognized state in character.ini character.ini: general"},
        {"unknown state", "[FLY]\nfile=rise.vta\n", -1, true,
         "unrecognized state in character.ini character.ini: FLY"},
        {"missing animation", "[WALK]\nfile=nothing.vta\n", -1, true,
         "Could not open animation file: anims/nothing.vta"},
        {"data/ names are used as written", "[RUN]\nfile=data/rise.vta\n", 5, true, ""},
        {"Data/ is not data/", "[RUN]\nfile=Data/rise.vta\n", -1, true,
         "Could not open animation file: anims/Data/rise.vta"},
        {"missing shadow keeps the state", "[IDLE]\nfile=rise.vta\nshadowfile=none.vta\n", 1, true,
         "Could not open shadow animation file: anims/none.vta"},
        {"duplicate: the later wins", "[IDLE]\nfile=rise.vta\n[idle]\nfile=rise.vta\nfps=12\n", 1, true,
         "CharacterAnim: Duplicate state found in character.ini : 'idle'"},
        {"unknown weapon", "[BAT]\nfile=rise.vta\nweapon=bat\n", 31, true, "Unknown weapon 'bat'?"},
        {"fps 0 drops the state", "[IDLE]\nfile=rise.vta\nfps=0\n", -1, true, "needs a positive fps"},
        {"negative fps drops the state", "[IDLE]\nfile=rise.vta\nfps=-24\n", -1, true, "needs a positive fps"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string lines;
        std::string ini = c.ini;
        // The row with its own [general] section gets no valid one in front. It writes
        // anims/rise.vta in full, since without GENERAL no animpath is in effect.
        if (std::string(c.ini).find("[general]") == std::string::npos)
            ini = kGeneral + ini;
        std::unique_ptr<CharacterAnim> set = Read(ini, &lines);
        EXPECT_EQ(c.model, set->GetBodyModel() != nullptr);
        // The loop keeps the highest defined id. A row defines one state at most, so this is that
        // state, or -1 for none.
        int defined = -1;
        for (int id = 0; id < CharacterAnim::kNumStates; ++id)
            if (set->HasState(id))
                defined = id;
        EXPECT_EQ(c.state, defined);
        if (*c.message)
            EXPECT_NE(std::string::npos, lines.find(c.message)) << lines;
        else
            EXPECT_EQ("", lines);
    }
    // The duplicate's later section is the one kept, under the name it was written with.
    std::unique_ptr<CharacterAnim> set = Read(std::string(kGeneral) + cases[7].ini);
    EXPECT_FLOAT_EQ(12.0f, set->GetState(1)->mFps);
    EXPECT_EQ("idle", set->GetStateNames().at(1));
    // A section whose animation is missing still names its state.
    set = Read(std::string(kGeneral) + cases[3].ini);
    EXPECT_EQ(1u, set->GetStateNames().count(3));
}

TEST_F(CharacterAnimTest, TimesComeFromFramesAndTruncate)
{
    std::unique_ptr<CharacterAnim> set = Read(std::string(kGeneral) +
                                              "[ATTACK]\nfile=rise.vta\nstartframe=4\nattackframes=10;20;30;\n"
                                              "[BAT]\nfile=rise.vta\nattackframes=5;12\nlooping=0\n"
                                              "[HANDS]\nfile=rise.vta\nfps=48\nbloodframe=10\nmorphtime=0.25\n"
                                              "[IDLE]\nfile=still.vta\n"
                                              "[THROW]\nfile=rise.vta\nstartframe=-2147483647\n"
                                              "attackframes=99999999999;-5;\n");
    const CharacterAnimState* attack = set->GetState(14);
    ASSERT_TRUE(attack);
    ASSERT_EQ(3, attack->mNumAttacks);
    // A time is (frame - startframe) * 1000 / fps. Frame 10 with startframe 4 is 6 / 24 s = 250
    // ms; frame 20 gives 666.67 and frame 30 gives 1083.33, both cut to whole milliseconds.
    EXPECT_EQ(250, attack->GetAttackTime(0));
    EXPECT_EQ(666, attack->GetAttackTime(1));
    EXPECT_EQ(1083, attack->GetAttackTime(2));
    // An index past the last attack gives the largest int, so no int time comes after it.
    EXPECT_EQ(2147483647, attack->GetAttackTime(3));
    EXPECT_EQ(1000, attack->GetCycleTime()) << "looping: the animation's length at its own rate";
    EXPECT_EQ(100, attack->GetBlendTime());

    // Without a closing ';' the last number is not an attack frame.
    const CharacterAnimState* bat = set->GetState(31);
    ASSERT_EQ(1, bat->mNumAttacks);
    EXPECT_EQ(5, bat->mAttackFrames[0]);
    // A state that does not loop reports this fixed length, not the animation's 1000 ms.
    EXPECT_EQ(10000000, bat->GetCycleTime());

    // At twice the animation's own rate the state plays in half the time.
    const CharacterAnimState* hands = set->GetState(30);
    // 48 over 24 is a rate of 2, so 1000 ms become 500. Blood frame 10 is 10 / 48 s = 208.33 ms,
    // and morphtime is given in seconds: 0.25 is 250 ms.
    EXPECT_FLOAT_EQ(2.0f, hands->mRate);
    EXPECT_EQ(500, hands->mDuration);
    EXPECT_EQ(208, hands->mBloodTime);
    EXPECT_EQ(250, hands->GetBlendTime());

    // A one-frame animation has no rate of its own: played as written, no NaN.
    const CharacterAnimState* idle = set->GetState(1);
    ASSERT_TRUE(idle);
    EXPECT_FLOAT_EQ(24.0f, idle->mRate);
    EXPECT_EQ(0, idle->mDuration);

    // Frame numbers beyond int saturate, and so do the times made from them.
    const CharacterAnimState* thrown = set->GetState(33);
    ASSERT_TRUE(thrown);
    EXPECT_EQ(2147483647, thrown->mAttackFrames[0]);
    EXPECT_EQ(2147483647, thrown->GetAttackTime(0));
    // Counted from startframe -2147483647, frame -5 is 2147483642 frames in, about 89 billion ms
    // and far beyond int. For the first attack the subtraction alone would already overflow an
    // int.
    EXPECT_EQ(2147483647, thrown->GetAttackTime(1));
}

TEST_F(CharacterAnimTest, SocketsAndWeaponWindow)
{
    std::unique_ptr<CharacterAnim> set =
        Read(std::string(kGeneral) +
             "[SHOOTHANDGUN]\nfile=rise.vta\nsockets=2\nattackoffset=1\nweapon=HANDGUN\n"
             "[SHOOTMACHINEGUN]\nfile=rise.vta\nsocketstartframe=0\nsocketendframe=12\nweapon=TOMMYGUN\n"
             "[THROW]\nfile=rise.vta\nsockets=3\nattackoffset=-1\n"
             "[SHOOT2HANDGUN]\nfile=rise.vta\nsockets=2\nattackoffset=2147483647\n"
             "[HANDS]\nfile=rise.vta\n");
    struct Case
    {
        int state, attack, socket;
    };
    // The socket is (attack + attackoffset) modulo sockets, wrapped so that it is not negative.
    // State 33: (0 - 1) modulo 3 = 2. State 22: 1 + 2147483647 = 2147483648 is even, so 0,
    // although the sum does not fit an int. Without a sockets entry, state 30 answers 0.
    const Case sockets[] = {{16, 0, 1}, {16, 1, 0}, {16, 2, 1}, {33, 0, 2}, {33, 1, 0}, {30, 5, 0}, {22, 1, 0}, {22, 2, 1}};
    for (const Case& c : sockets)
        EXPECT_EQ(c.socket, set->GetState(c.state)->GetSocket(c.attack)) << c.state << " attack " << c.attack;

    struct Window
    {
        int state, t, weapon;
    };
    // State 16 has no frame window and shows its weapon at both times. State 18 ends its window at
    // frame 12, which is 12 / 24 s = 500 ms: 499 still has weapon 9, while 501 and -1 have none,
    // which is 0.
    const Window windows[] = {{16, 0, 3}, {16, 100000, 3}, {18, 0, 9}, {18, 499, 9}, {18, 501, 0}, {18, -1, 0},
                              {30, 0, 0}};
    for (const Window& w : windows)
        EXPECT_EQ(w.weapon, set->GetState(w.state)->GetWeaponAt(w.t)) << w.state << " at " << w.t;

    // Ids outside the table are no state; asking for one gives the lowest defined.
    for (int id : {-1, 93, 1000})
    {
        // 93 is the first id past the table, whose last is 92. The lowest state defined in this
        // set is 16, so that one is returned and not null.
        EXPECT_FALSE(set->HasState(id)) << id;
        EXPECT_EQ(set->GetState(16), set->GetState(id)) << id;
    }
    EXPECT_EQ(-1, CharacterAnim::GetStateID("FLY"));
    EXPECT_EQ(92, CharacterAnim::GetStateID("idle_newspaper"));
}

TEST_F(CharacterAnimTest, ReferencePoseGivesBoundsCameraTopVertexAndSocketHeight)
{
    std::unique_ptr<CharacterAnim> set = Read(std::string(kGeneral) +
                                              "[IDLE]\nfile=rise.vta\n"
                                              "[DIE]\nfile=rise.vta\nlooping=0\n"
                                              "[SHOOTHANDGUN]\nfile=rise.vta\ncrwcampos=1 2 3\n"
                                              "[SHOOTSHOTGUN]\nfile=rise.vta\ncrwcampos=1 2\n");
    const CharacterAnimState* idle = set->GetState(1);
    // Posed at 100 ms: everything has risen by 0.1.
    EXPECT_NEAR(0.1f, idle->mBoundsMin.y, 1e-3f);
    EXPECT_NEAR(2.1f, idle->mBoundsMax.y, 1e-3f);
    EXPECT_NEAR(-0.5f, idle->mBoundsMin.x, 1e-3f);
    EXPECT_NEAR(1.1f, idle->mBoundsCenter.y, 1e-3f);
    // The radius is the half diagonal of the bounds: half sizes of 0.75, 1 and 1 give about 1.601.
    EXPECT_NEAR(std::sqrt(0.75f * 0.75f + 1.0f + 1.0f), idle->mBoundsRadius, 1e-3f);
    // The camera height is 0.81 of the figure's height, 2.1 - 0.1 = 2, and not of its raised top:
    // that would give 1.701 instead of 1.62.
    EXPECT_NEAR(2.0f * 0.81f, idle->mCameraPos.y, 1e-3f);
    EXPECT_NEAR(1.0f + 1.6f, idle->mCameraPos.z, 1e-3f);
    EXPECT_EQ(2, idle->mTopVertex) << "the first of the highest corners";
    EXPECT_EQ(0.0f, idle->mSocketHeight) << "only attack states measure their sockets";

    // The fall is measured at its end.
    EXPECT_NEAR(1.0f, set->GetState(7)->mBoundsMin.y, 1e-3f);

    // Socket height at time 0: the mean of the six socket corners.
    const CharacterAnimState* shoot = set->GetState(16);
    // The sum is 5.5 / 6, about 0.917. At time 0 nothing has risen yet; the pose at 100 ms used
    // for the bounds would add 0.1.
    EXPECT_NEAR((1 + 1 + 2 + 0.5f * 3) / 6.0f, shoot->mSocketHeight, 1e-3f);
    EXPECT_NEAR(1.0f, shoot->mCameraPos.x, 1e-6f);
    EXPECT_NEAR(3.0f, shoot->mCameraPos.z, 1e-6f);
    // Two numbers are not a camera position.
    EXPECT_NEAR(1.6f + 1.0f, set->GetState(24)->mCameraPos.z, 1e-3f);
    EXPECT_EQ(0.0f, set->GetState(24)->mSocketHeight);

    // The first socket's right angle is at its second corner, the second's at its third.
    EXPECT_EQ(2, set->GetSocketRotation(0));
    EXPECT_EQ(1, set->GetSocketRotation(1));
}

// A model that cannot be loaded leaves the states in place. Times need the animation alone (12 /
// 24 s = 500 ms), while bounds, socket height and top vertex need a posed figure and keep their
// zeros.
TEST_F(CharacterAnimTest, WithoutModelStatesKeepTheirTimesOnly)
{
    std::unique_ptr<CharacterAnim> set =
        Read("[GENERAL]\nanimpath=anims/\nobjectfile=missing.vxo\n[SHOOTHANDGUN]\nfile=rise.vta\nattackframes=12;\n");
    EXPECT_EQ(nullptr, set->GetBodyModel());
    const CharacterAnimState* shoot = set->GetState(16);
    ASSERT_TRUE(shoot);
    EXPECT_EQ(500, shoot->GetAttackTime(0));
    EXPECT_EQ(0.0f, shoot->mBoundsMax.y);
    EXPECT_EQ(0.0f, shoot->mSocketHeight);
    EXPECT_EQ(0, shoot->mTopVertex);
    EXPECT_EQ(nullptr, set->MakeCharacterEngineObject(0, false));
}

TEST_F(CharacterAnimTest, RegistryLoadsByTypeAndFallsBackToTheGunman)
{
    WriteFile("character.ini", std::string(kGeneral) + "[IDLE]\nfile=rise.vta\n");
    WriteFile("walker/character.ini", std::string(kGeneral) + "[WALK]\nfile=rise.vta\n");
    // path=./ leads to the character.ini in the current folder. STREETCOP has a section with a
    // name but no path, which counts as having no set.
    WriteFile("data/characters/characters.ini",
              "[GUNMAN]\nname=Gunman\npath=./\n[CIVILIAN_MALE]\npath=walker/\n[STREETCOP]\nname=Cop\n");
    CharacterAnim::InitCharacters();
    EXPECT_FALSE(CharacterAnim::LoadBasicTypes()) << "eight of the ten have no path";
    CharacterAnim* gunman = CharacterAnim::GetLoaded(GUNMAN);
    CharacterAnim* civilian = CharacterAnim::GetLoaded(CIVILIAN_MALE);
    ASSERT_TRUE(gunman);
    ASSERT_TRUE(civilian);
    EXPECT_TRUE(gunman->HasState(1));
    EXPECT_TRUE(civilian->HasState(3));
    // GetLoaded reports what is really there, null for this type, while GetCharacterAnim puts the
    // gunman's set in its place. Ids that are no type, here -1 and 65, get it as well.
    EXPECT_EQ(nullptr, CharacterAnim::GetLoaded(STREETCOP));
    EXPECT_EQ(gunman, CharacterAnim::GetCharacterAnim(STREETCOP));
    EXPECT_EQ(gunman, CharacterAnim::GetCharacterAnim(-1));
    EXPECT_EQ(gunman, CharacterAnim::GetCharacterAnim(65));
    EXPECT_EQ(civilian, CharacterAnim::GetCharacterAnim(CIVILIAN_MALE));
    // Loading again reads nothing again.
    CharacterAnim::LoadBasicTypes();
    EXPECT_EQ(gunman, CharacterAnim::GetLoaded(GUNMAN));
}

// A type that the list names no set for is not looked up again while the
// list stays as it was; a list written anew, or the list of another folder,
// is read again.
TEST_F(CharacterAnimTest, ATypeWithoutASetIsLookedUpAgainOnlyInAnotherList)
{
    WriteFile("character.ini", std::string(kGeneral) + "[IDLE]\nfile=rise.vta\n");
    WriteFile("walker/character.ini", std::string(kGeneral) + "[WALK]\nfile=rise.vta\n");
    WriteFile("data/characters/characters.ini", "[GUNMAN]\npath=./\n");
    CharacterAnim::InitCharacters();
    CharacterAnim* gunman = CharacterAnim::GetCharacterAnim(GUNMAN);
    ASSERT_TRUE(gunman);
    EXPECT_EQ(gunman, CharacterAnim::GetCharacterAnim(BOUNCER));
    EXPECT_EQ(gunman, CharacterAnim::GetCharacterAnim(BOUNCER));

    // The list now names the bouncer's set.
    WriteFile("data/characters/characters.ini", "[GUNMAN]\npath=./\n[BOUNCER]\npath=walker/\n");
    // The miss remembered above must not survive the rewritten list. State 3 is defined by
    // walker/character.ini and not by the gunman's file, which tells the two sets apart.
    CharacterAnim* bouncer = CharacterAnim::GetCharacterAnim(BOUNCER);
    ASSERT_TRUE(bouncer);
    EXPECT_NE(gunman, bouncer);
    EXPECT_TRUE(bouncer->HasState(3));

    // Another folder, whose list names the henchman's set.
    EXPECT_EQ(gunman, CharacterAnim::GetCharacterAnim(HENCHMAN));
    const std::filesystem::path here = std::filesystem::current_path();
    WriteFile("other/data/characters/characters.ini", "[GUNMAN]\npath=./\n[HENCHMAN]\npath=walker/\n");
    std::filesystem::current_path("other");
    CharacterAnim* henchman = CharacterAnim::GetCharacterAnim(HENCHMAN);
    // Restored before the assertion, as ASSERT_TRUE leaves the test at once on failure.
    std::filesystem::current_path(here);
    ASSERT_TRUE(henchman);
    EXPECT_NE(gunman, henchman);
}

TEST(CharacterAnimContentTest, EveryBasicTypeHasItsStatesAndSockets)
{
    // The game folder's sets, as a game start loads them.
    std::filesystem::path previous = std::filesystem::current_path();
    // A plain TEST has no fixture, so it enters the game folder itself and goes back before the
    // first check can fail.
    std::filesystem::current_path(TARNWICK_GAME_DIR);
    testing::internal::CaptureStdout();
    CharacterAnim::InitCharacters();
    bool all = CharacterAnim::LoadBasicTypes();
    std::string lines = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(all);
    EXPECT_EQ("", lines) << "every named file is there";
    const ECharacterType types[] = {CIVILIAN_MALE, CIVILIAN_FEMALE, STREETCOP, HOODLUMLEADER, NPCSTOREMANAGER,
                                    NEWSPAPERBOY,  GUNMAN,          STREETGIRL, BOUNCER,      HENCHMAN};
    for (ECharacterType type : types)
    {
        SCOPED_TRACE(GetCharacterTypeName(type));
        CharacterAnim* set = CharacterAnim::GetLoaded(type);
        ASSERT_TRUE(set);
        ASSERT_TRUE(set->GetBodyModel());
        for (const char* state : {"IDLE", "WALK", "RUN", "WALK_DETERIORATED", "DIE", "HANDS", "TALK", "IDLE_SITTING"})
            EXPECT_TRUE(set->HasState(CharacterAnim::GetStateID(state))) << state;
        // GetState answers an undefined id with another state, so the HasState checks above must
        // pass for these measurements to mean WALK.
        const CharacterAnimState* walk = set->GetState(CharacterAnim::GetStateID("WALK"));
        EXPECT_GT(walk->mBoundsMax.y, 1.0f) << "a standing figure";
        EXPECT_GT(walk->GetCycleTime(), 0);
        // The figure lies on the ground at the end of its fall.
        const CharacterAnimState* die = set->GetState(CharacterAnim::GetStateID("DIE"));
        EXPECT_LT(die->mBoundsMax.y, 0.6f);
        EXPECT_GT(die->mBoundsMin.y, -0.05f);
        EXPECT_EQ(0, set->GetSocketRotation(0)) << "the sockets begin with their right angle";
        EXPECT_EQ(0, set->GetSocketRotation(1));
        // Hands held at the sides at the start of a punch: about hip height.
        const CharacterAnimState* hands = set->GetState(CharacterAnim::GetStateID("HANDS"));
        EXPECT_GT(hands->mSocketHeight, 0.3f);
        EXPECT_LT(hands->mSocketHeight, walk->mBoundsMax.y);
        ASSERT_EQ(1, hands->mNumAttacks);
    }
    CharacterAnimState* gun = CharacterAnim::GetLoaded(GUNMAN)->GetState(CharacterAnim::GetStateID("SHOOTHANDGUN"));
    ASSERT_TRUE(gun);
    // 3 is the weapon that HANDGUN gives in the socket test. It also tells this state from one
    // that GetState would return in place of a missing SHOOTHANDGUN.
    EXPECT_EQ(3, gun->mWeapon);
    // The aimed hand is at about shoulder height.
    EXPECT_GT(gun->mSocketHeight, 0.95f);
    CharacterAnim::DeinitCharacters();
}

TEST(CharacterAnimContentTest, EachBossHasHisOwnFigureOfAGunmansSize)
{
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TARNWICK_GAME_DIR);
    testing::internal::CaptureStdout();
    CharacterAnim::InitCharacters();
    CharacterAnim* gunman = CharacterAnim::GetCharacterAnim(GUNMAN);
    const ECharacterType bosses[] = {PELNO, TUSKY, DORSIO, TEVARO};
    std::vector<CharacterAnim*> sets;
    // A set is loaded when it is asked for, so the bosses are requested while the game folder is
    // still current.
    for (ECharacterType type : bosses)
        sets.push_back(CharacterAnim::GetCharacterAnim(type));
    std::string lines = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(previous);
    EXPECT_EQ("", lines) << "every named file is there";
    ASSERT_TRUE(gunman);
    for (size_t i = 0; i < sets.size(); ++i)
    {
        SCOPED_TRACE(GetCharacterTypeName(bosses[i]));
        ASSERT_TRUE(sets[i]);
        // The gunman's set stands in for a missing one, so a different pointer shows that the boss
        // has his own.
        EXPECT_NE(gunman, sets[i]) << "the boss wears the gunman's figure";
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(sets[j]->GetBodyModel(), sets[i]->GetBodyModel());
        // He moves, shoots and falls as a gunman does, and is as tall: the
        // figure changes how he looks, nothing of how he plays.
        for (const char* state : {"IDLE", "WALK", "RUN", "DIE", "SHOOTHANDGUN", "SHOOTMACHINEGUN", "THROW", "TALK"})
        {
            const int id = CharacterAnim::GetStateID(state);
            // Asserted before GetState, which would answer a missing state with another one and
            // compare that.
            ASSERT_TRUE(sets[i]->HasState(id)) << state;
            const CharacterAnimState* own = sets[i]->GetState(id);
            const CharacterAnimState* his = gunman->GetState(id);
            EXPECT_EQ(his->GetCycleTime(), own->GetCycleTime()) << state;
            EXPECT_EQ(his->mNumAttacks, own->mNumAttacks) << state;
            EXPECT_NEAR(his->mBoundsMax.y, own->mBoundsMax.y, 0.001f) << state;
        }
    }
    CharacterAnim::DeinitCharacters();
}
