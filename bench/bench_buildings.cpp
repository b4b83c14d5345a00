// The buildings' share of a lockstep step on the path benchmark's city: a
// pawn shop in each of its 128 shops, 2,000 hopefuls on the streets and ten
// owned shops calling workers that none of them can be (so every call looks
// at every character); and setting the 128 buildings up as a map load does.
// The step's budget is 1/64 of a 64 ms step, the set-up's five steps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchCity.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/units/Mafioso.h"

namespace
{
using BenchCity::Builder;
using BenchCity::kTiles;
using BenchCity::Lcg;

const int kProspects = 2000;
const int kCalling = 10;
const int kStepLength = 64;

class Scene
{
public:
    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    // The path grid is program-wide and outlives this static: it must let go
    // of this city's cells while they still exist.
    ~Scene()
    {
        gPathGrid.Clear();
        if (gMap == &mMap)
            gMap = nullptr;
    }
    bool IsReady() const { return mReady; }
    const std::vector<Building*>& GetShops() const { return mShops; }

private:
    Scene() : mMap(kTiles, kTiles)
    {
        gMap = &mMap;
        Builder builder(mMap);
        if (!builder.Build())
            return;
        // The shops' floors are the shipped ones, front and back.
        const std::string folder = (BenchCity::GameDir() / "data/maps/buildings").string() + "/";
        BusinessLevelProperties front;
        front.mCost = 2000;
        front.mBuildingMapFile = folder + "shopfront_2x2_standard_building.cst";
        front.mWalkMapFile = folder + "shopfront_2x2_standard_walk.wmap";
        BusinessProperties::Add(EBusinessType::PAWN_SHOP, 0, front);
        BusinessLevelProperties back = front;
        back.mBuildingMapFile = folder + "shopback_2x2_standard_building.cst";
        back.mWalkMapFile = folder + "shopback_2x2_standard_walk.wmap";
        BusinessProperties::Add(EBusinessType::LOAN_SHARK, 0, back);
        gCharacterProperties[LOANSHARK].mWorkerReplacement = HENCHMAN;
        gGameTime.SetStepLength(kStepLength);
        gGameTime.SetStep(1000);

        // The city's shops have their back first; a building's root is its
        // front's first tile.
        std::vector<BenchCity::Shop> shops = builder.GetShops();
        Building::DeleteAll();
        for (const BenchCity::Shop& shop : shops)
        {
            Building* building = new Building(EBuildingType::PAWN_SHOP, VX::Vec2i(shop.mRoot.x, shop.mRoot.y + 2));
            building->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(2, 2));
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    mMap.GetElementTilePos(VX::Vec2i(shop.mRoot.x + dx, shop.mRoot.y + dy))->mBuilding = building;
            building->GetBusiness()->Setup();
            mShops.push_back(building);
        }

        // Hopefuls who look like bouncers, where the shops want henchmen.
        Lcg lcg(99);
        for (int i = 0; i < kProspects; ++i)
        {
            Character* prospect = Add(PROSPECT);
            prospect->SetVisualType(BOUNCER);
            for (;;)
            {
                const int x = 1 + lcg.Below(kTiles - 2);
                const int y = 1 + lcg.Below(kTiles - 2);
                if (Builder::IsStreetColumn(x) || Builder::IsStreetColumn(y))
                {
                    prospect->SetPos(5.0f * x + 2.5f, 5.0f * y + 2.5f);
                    break;
                }
            }
        }
        // Ten shops owned by family 1, each with a member inside, asking for
        // their two workers.
        gFamilies[1].mIndex = 1;
        for (int i = 0; i < kCalling; ++i)
        {
            Building* shop = mShops[static_cast<size_t>(i * 12)];
            shop->SetOwner(&gFamilies[1]);
            Character* keeper = Add(GUNMAN);
            const VX::Vec2f inside = shop->LocalToWorld(VX::Vec2f(5.0f, 14.0f));
            keeper->SetPos(inside.x, inside.y);
            shop->GetBusiness()->RequestWorker();
            shop->GetBusiness()->RequestWorker();
        }
        mReady = true;
    }

    Character* Add(ECharacterType type)
    {
        Character* character = type == GUNMAN ? nullptr : new Character(type);
        if (character == nullptr)
        {
            Mafioso* mafioso = new Mafioso(type);
            mafioso->SetFamily(&gFamilies[1]);
            character = mafioso;
        }
        character->InitType();
        const int id = static_cast<int>(gCharacterTable.size());
        gCharacterTable.push_back(character);
        character->SetID(id);
        return character;
    }

    Map mMap;
    std::vector<Building*> mShops;
    bool mReady = false;
};

void BM_BuildingsStep(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError("the city's floor files are missing (build the game folder first)");
        return;
    }
    for (auto _ : state)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        for (size_t i = 0; i < gBuildings.size(); ++i)
            gBuildings[i]->Update();
    }
    size_t queued = 0;
    for (const Building* shop : scene.GetShops())
        queued += shop->GetBusiness()->GetWorkerRequests().size();
    state.counters["queued"] = static_cast<double>(queued);
    state.counters["buildings"] = static_cast<double>(gBuildings.size());
}

void BM_SetUpBuildings(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.IsReady())
    {
        state.SkipWithError("the city's floor files are missing (build the game folder first)");
        return;
    }
    for (auto _ : state)
    {
        for (Building* shop : scene.GetShops())
            shop->GetBusiness()->Setup();
    }
    state.counters["buildings"] = static_cast<double>(scene.GetShops().size());
}
} // namespace

BENCHMARK(BM_BuildingsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetUpBuildings)->Unit(benchmark::kMillisecond);
