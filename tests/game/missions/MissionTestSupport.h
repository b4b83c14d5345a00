#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/sim/DeterministicRandom.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/missions/EventEdge.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/LuaMission.h"
#include "tests/game/missions/RecordingDrain.h"
#include "tests/game/missions/ScriptTestSupport.h"

namespace MissionTest
{
using ScriptTest::RecordingDialog;

// The script engines of the scripts' fixture, a bare World for the markers,
// the dialog recorded, and the general generator at a known state.
class GraphFixture : public ScriptTest::ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptTest::ScriptFixture::SetUp();
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
        gRandomGeneral.Seed(1234);
        for (Family& family : gFamilies)
            family.mBossMode = 2;
    }

    void TearDown() override
    {
        mEngine.reset();
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        for (Family& family : gFamilies)
            family.Init();
        ScriptTest::ScriptFixture::TearDown();
    }

    // A graph of family 0 from the definition text.
    EventEngine& LoadGraph(const std::string& text, const std::string& path = "data/graphs/test.ini")
    {
        TestSupport::WriteFile(path, text);
        mEngine.reset(new EventEngine(&gFamilies[0]));
        mEngine->Load(path);
        return *mEngine;
    }

    // A guard script that answers with the Lua expression.
    static std::string Guard(const std::string& name, const std::string& answer)
    {
        const std::string path = "data/lua/test/guard_" + name + ".lua";
        TestSupport::WriteFile(path, "return " + answer + "\n");
        return path;
    }

    // A mission script that waits for good.
    static std::string Waiter()
    {
        TestSupport::WriteFile("data/lua/test/wait.lua", "while true do vx.wait() end\n");
        return "data/lua/test/wait.lua";
    }

    // A node section: the waiting script, the guard, a description, edges.
    static std::string Node(const std::string& name, const std::string& guard, const std::string& edges = "")
    {
        return "[" + name + "]\nScript=" + Waiter() + "\nGuardScript=" + guard + "\nDescription=" + name +
               "\n" + edges;
    }

    static std::string Edge(const std::string& name, const std::string& target, const std::string& weight,
                            const std::string& locked = "false")
    {
        return name + "=Target=" + target + ", Weight=" + weight + ", Locked=" + locked + "\n";
    }

    std::string CurrentName() const
    {
        return mEngine && mEngine->GetCurrentNode() ? mEngine->GetCurrentNode()->GetName() : "(none)";
    }

    LuaMission* CurrentLuaMission() const
    {
        if (!mEngine || !mEngine->GetCurrentNode())
            return nullptr;
        Mission* mission = mEngine->GetCurrentNode()->GetMission();
        return mission && mission->GetMissionKind() == Mission::MISSION_LUA ? static_cast<LuaMission*>(mission)
                                                                            : nullptr;
    }

    std::unique_ptr<World> mWorld;
    std::unique_ptr<EventEngine> mEngine;
    RecordingDialog mDialog;
};
} // namespace MissionTest
