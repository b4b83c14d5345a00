/*
 * Runs short Lua snippets against the script functions for the interface, the camera and sounds,
 * and checks what reaches the game. Call() uses an engine that has no ui table, RunLocal() the
 * local engine that has one. What the local engine does comes back in three ways: through tags the
 * snippet defines with rk.definewstag, as requests recorded in mInterface, or as lines logged
 * after a Mark(), since an error in a local snippet is read from the log and not from a return
 * value.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RtsCamera.h"
#include "tests/game/missions/ScriptTestSupport.h"

using namespace ScriptTest;

namespace
{
class UiScriptLibraryTest : public ScriptFixture
{
protected:
    // Runs the local script and reads back the tags it defined.
    std::vector<std::string> Local(const std::string& source)
    {
        // Tags pile up across runs, so the stores are emptied first and the result holds just what
        // this source defined.
        ClearScriptStores();
        RunLocal(source);
        return gWorldScriptTags;
    }
};

TEST_F(UiScriptLibraryTest, OnlyTheLocalEngineHasTheInterface)
{
    EXPECT_EQ(Call("return type(ui) .. ' ' .. type(sound.playuisound) .. ' ' .. type(sound.playsound)"),
              (Lines{"nil function nil"}));
    EXPECT_EQ(Local("rk.definewstag(type(ui) .. ' ' .. type(sound.playuisound) .. ' ' .. type(sound.playsound))"),
              (std::vector<std::string>{"table nil function"}));
}

TEST_F(UiScriptLibraryTest, RequestsReachTheInterfaceWithTheirNumbersTruncated)
{
    RunLocal("ui.showminimap(0.5) ui.showminimap(0) ui.startvisualtimer(1500.7) ui.startvisualtimer('2000', 1.9)\n"
             "ui.stopvisualtimer() ui.addbluealert('30', 40)\n");
    // Switches test for non-zero before any truncation, so 0.5 turns the minimap on, while 1500.7
    // becomes 1500 and mode 1.9 becomes 1. Strings that read as numbers are accepted, and a timer
    // without a mode gets 0.
    EXPECT_EQ(mInterface.mRequests, (Lines{"minimap on", "minimap off", "timer 1500 0", "timer 2000 1", "timer off",
                                           "alert 30 40"}));
}

TEST_F(UiScriptLibraryTest, ArgumentErrorsAndEmptySelection)
{
    struct Case
    {
        const char* statements;
        const char* said;
    } cases[] = {
        {"ui.getselectedcharacters(nil)", "(Type mismatch. Parameter must be a function.)"},
        {"ui.getselectedcharacters(3)", "(Type mismatch. Parameter must be a function.)"},
        {"ui.showminimap()", "CheckRequiredParams(): Too few"},
        {"ui.showminimap('on')", "(Type mismatch. Parameter must be a number (0 or 1).)"},
        {"ui.startvisualtimer({})", "(Type mismatch. Parameter must be a number (timeamount - in ms))"},
        {"ui.startvisualtimer(5, 'x')", "(Type mismatch. Parameter must be a number (timermode - default is TM_COUNTDOWN))"},
        {"ui.lookat(1, {})", "bad argument #2 to 'lookat' (Type mismatch. Parameter must be a number.)"},
        {"ui.selectcharacter(rk.stringtouserdata('1073741829'))", "CheckValidCharacter(): id '5' is invallid."},
        {"sound.playsound({})", "(Type mismatch. Parameter must be a string (soundfile).)"},
    };
    for (const Case& c : cases)
    {
        size_t mark = Mark();
        RunLocal(c.statements);
        EXPECT_TRUE(AnyHas(LinesSince(mark), c.said)) << c.statements;
    }
    EXPECT_EQ(Local("local t = ui.getselectedcharacters() rk.definewstag(type(t) .. tostring(next(t)))"),
              (std::vector<std::string>{"tablenil"}));
    // A script id carries its kind in the top three bits: 0x20000000 marks a family, so payload
    // 57005 gives 536927917.
    EXPECT_EQ(Local("rk.definewstag(rk.userdatatostring(ui.getuiplayer()))"),
              (std::vector<std::string>{std::to_string(0x20000000 + 57005)}));
}

TEST_F(UiScriptLibraryTest, TheCameraFollowsTheScript)
{
    RtsCamera camera;
    // The global only borrows this local camera and must be null again before the test returns.
    gRtsCamera = &camera;
    camera.SetZoomRange(0.01f, 100.0f);
    RunLocal("ui.setviewangle(1.25, 0.5) ui.lookat('10', 20)\n"
             "rk.definewstag(string.format('%.2f %.2f', ui.getcameraheading(), ui.getcamerapitch()))\n"
             "local x, y, z = ui.getcameratarget(0)\n"
             "rk.definewstag(string.format('%.1f %.1f %.1f', x, y, z))\n");
    EXPECT_FLOAT_EQ(camera.mYawTarget, 1.25f);
    EXPECT_EQ(gWorldScriptTags, (std::vector<std::string>{"1.25 0.50", "10.0 0.0 20.0"}));
    gRtsCamera = nullptr;
}

TEST_F(UiScriptLibraryTest, PlayUiSoundChecksTheFamilyEvenWhenItIsNotLocal)
{
    // The local player is family 0, so ids 536870920 (family 8) and 536870913 (family 1) both name
    // somebody else.
    gHumanPlayer->SetFamily(0);
    EXPECT_NE(Raised("sound.playuisound(rk.stringtouserdata('536870920'), 'a.wav')")
                  .find("CheckValidFamily(): id '8' is invallid."),
              std::string::npos);
    EXPECT_NE(Raised("sound.playuisound(rk.stringtouserdata('536870913'), {})").find("(soundfile)"),
              std::string::npos);
    EXPECT_EQ(Raised("sound.playuisound(rk.stringtouserdata('536870913'), 'missing.wav')"), "no error");
}
} // namespace
