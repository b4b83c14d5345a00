#pragma once
// Accepted telephone contracts of the local family (family 0), each with its
// short description, as the contract system keeps them: offers of kinds a
// script added, asked of their guard script and accepted in the family's
// name. The family gets a safehouse on a small map and its boss goes to the
// office; the script engines run while the contracts do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/ICMInstance.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/ScriptManager.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/support/TempFolder.h"

namespace InGameUiTesting
{
class RunningContracts
{
public:
    RunningContracts() = default;
    RunningContracts(const RunningContracts&) = delete;
    RunningContracts& operator=(const RunningContracts&) = delete;
    ~RunningContracts()
    {
        if (!mStarted)
            return;
        if (g_pWorld != nullptr)
            g_pWorld->GetContractManager()->Clear();
        gScriptManager.Destroy();
        gFamilies[0].Init();
        Building::DeleteAll();
        mMap.reset();
    }

    void Start(const std::vector<std::string>& tasks)
    {
        mStarted = true;
        gScriptManager.Init();
        mMap.reset(new PopulationTestSupport::ScopedMap(8, 4));
        Building* safehouse = PopulationTestSupport::AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(1, 1));
        safehouse->SetOwner(&gFamilies[0]);
        gFamilies[0].mBossMode = 0;
        TestSupport::WriteFile("contracttest/guard.lua", "return 'true'\n");
        TestSupport::WriteFile("contracttest/instance.lua", "\n");
        TestSupport::WriteFile("contracttest/main.lua", "while true do vx.wait() end\n");
        const char* const categories[] = {"PRODUCE", "LOAN", "ALWAYS"};
        InternationalConnectionsManager* contracts = g_pWorld->GetContractManager();
        ASSERT_NE(contracts, nullptr);
        for (size_t i = 0; i < tasks.size(); ++i)
        {
            const std::string node = "contracttest/node" + std::to_string(i) + ".ini";
            TestSupport::WriteFile(node,
                                   std::string("[Data]\nGuardScript=contracttest/guard.lua\nMaxInstances=1\n"
                                               "InstanceScript=contracttest/instance.lua\nDialogSample=\n"
                                               "Source=NEWSPAPERBOY\nMainScript=contracttest/main.lua\n"
                                               "Frequency=100\nCategory=") +
                                       categories[i % 3] + "\n");
            contracts->AddDynamicMission("", node, 0);
            contracts->Update();
        }
        ASSERT_EQ(contracts->GetInstances().size(), tasks.size());
        for (size_t i = 0; i < tasks.size(); ++i)
        {
            const int key = contracts->GetInstances()[i]->GetKey();
            contracts->UpdateShortDescription(key, tasks[i]);
            contracts->AcceptOffer(key, 0);
            ASSERT_TRUE(contracts->GetInstances()[i]->IsAccepted());
        }
    }

private:
    bool mStarted = false;
    std::unique_ptr<PopulationTestSupport::ScopedMap> mMap;
};
} // namespace InGameUiTesting
