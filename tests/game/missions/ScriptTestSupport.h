#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/IniFile.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/ScriptManager.h"
#include "game/players/LocalPlayer.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/missions/RecordingDrain.h"
#include "tests/support/TempFolder.h"

namespace ScriptTest
{
// What the scripts asked of the interface, one line a request.
class RecordingInterface : public RecordingDrain
{
protected:
    void Record(const StepEvent& event) override
    {
        switch (event.mKind)
        {
        case StepEvent::SCRIPT_SPLASH_SCREEN:
            mRequests.push_back("splash " + event.mSplash.mImage + "|" + event.mSplash.mHeadline + "|" +
                                event.mSplash.mText + "|" + event.mSplash.mSound + "|" +
                                std::to_string(event.mSplash.mCharacterType));
            break;
        case StepEvent::SCRIPT_GOAL:
            mRequests.push_back("goal " + event.mText);
            break;
        case StepEvent::SCRIPT_MESSAGE:
            mRequests.push_back("message " + event.mText);
            break;
        case StepEvent::SCRIPT_MINIMAP_ALERT:
            mRequests.push_back("alert " + std::to_string(int(event.mPosition.x)) + " " +
                                std::to_string(int(event.mPosition.y)));
            break;
        case StepEvent::SCRIPT_MINIMAP_SHOWN:
            mRequests.push_back(event.mValue != 0 ? "minimap on" : "minimap off");
            break;
        case StepEvent::SCRIPT_TIMER_START:
            mRequests.push_back("timer " + std::to_string(event.mValue) + " " + std::to_string(event.mTimerMode));
            break;
        case StepEvent::SCRIPT_TIMER_STOP:
            mRequests.push_back("timer off");
            break;
        default:
            break;
        }
    }
};

// The two engines in a folder of their own, with the game's list of the
// scripts an order may start, a console that keeps its lines, and the
// interface requests recorded.
class ScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new TestSupport::TempFolder("scripts"));
        mConsole.reset(new VX::Console());
        TestSupport::WriteFile("data/lua/kind5scripts.txt", "# listed\ndata/lua/general/spawntaskforce.lua\n");
        TestSupport::WriteFile("data/lua/general/spawntaskforce.lua",
                               "rk.definewstag('started ' .. rk.gettimestep() .. ' ' .. (arg and arg[0] or '-'))\n");
        gScriptManager.Init();
        delete gHumanPlayer;
        gHumanPlayer = new LocalPlayer();
    }

    void TearDown() override
    {
        gScriptManager.Destroy();
        ClearScriptStores();
        delete gHumanPlayer;
        gHumanPlayer = nullptr;
        VX::gConsole = nullptr;
        mConsole.reset();
        mFolder.reset();
    }

    // Runs the source once in the deterministic engine, or the local one, as
    // a script that came with the game.
    Lines Call(const std::string& source, LuaLibraryFunc extra = nullptr)
    {
        TestSupport::WriteFile("data/lua/test/call.lua", source);
        return gScriptManager.CallScript("data/lua/test/call.lua", {}, extra);
    }

    // The error text of the statements, or "no error".
    std::string Raised(const std::string& statements, LuaLibraryFunc extra = nullptr)
    {
        Lines results = Call("local ok, e = pcall(function() " + statements +
                                 " end)\nif ok then return 'no error' end\nreturn tostring(e)\n",
                             extra);
        return results.empty() ? "(no result)" : results[0];
    }

    // Runs the source as a local script until it ends (a few updates).
    void RunLocal(const std::string& source)
    {
        TestSupport::WriteFile("data/lua/test/local.lua", source);
        gScriptManager.StartLocalScript("data/lua/test/local.lua", {});
        for (int i = 0; i < 3; ++i)
            gScriptManager.Update();
    }

    size_t Mark() const { return mConsole->mLines.size(); }
    Lines LinesSince(size_t mark) const
    {
        Lines lines;
        for (size_t i = mark; i < mConsole->mLines.size(); ++i)
            lines.push_back(mConsole->mLines[i].mText);
        return lines;
    }
    static bool AnyHas(const Lines& lines, const std::string& text)
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<TestSupport::TempFolder> mFolder;
    std::unique_ptr<VX::Console> mConsole;
    RecordingInterface mInterface;
};

// The engines beside a world of the plain map, started with the players the
// test lays out first; the families and buildings are new again afterwards.
class ScriptWorldFixture : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        TestSupport::WriteFile("map.ini", WorldTestSupport::PlainMap());
        gMapIniFile = VX::IniFile::Open("map.ini", false);
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
    }
    void TearDown() override
    {
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        Building::DeleteAll();
        for (Family& family : gFamilies)
            family.Init();
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        ScriptFixture::TearDown();
    }

    // A new game of Anna (slot 0, at this machine) and Bert (slot 1).
    void StartGame(bool bertIsComputer)
    {
        mWorld->GetPlayerSetups().clear();
        mWorld->GetPlayerSetups().push_back(PlayerSetup("Anna", 5, false, 0, 0, 0));
        mWorld->GetPlayerSetups().push_back(PlayerSetup("Bert", 5, bertIsComputer, 0, 1, 1));
        mWorld->SetLocalSlot(0);
        mWorld->Init(true, true);
    }

    // The value of the Lua expression after the statements, as text; the
    // prelude comes first.
    std::string Result(const std::string& prelude, const std::string& expression, const std::string& statements)
    {
        Lines lines = Call(prelude + statements + "\nreturn tostring((" + expression + "))\n");
        return lines.empty() ? "(no result)" : lines[0];
    }

    std::unique_ptr<World> mWorld;
};
} // namespace ScriptTest
