// The statistics window's refresh, which runs every frame while Tab is held,
// and the arms dealer's offers refresh, which runs every 200 ms of game time
// while the shop is open, on the null renderer. Budget: each under 1 % of
// the 64 ms step (0.64 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGameFolder.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/sim/GameTime.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/StatsScreen.h"

namespace
{
// Both benchmarks call this before building a Scene. The static flag keeps a success for the whole
// process, so the second benchmark reuses the running renderer, while a failed start leaves it
// false and is tried again on the next call.
bool StartNullRenderer()
{
    static bool started = false;
    if (!started)
        started = BenchSupport::StartNullRendererInGameCopy("bench_hudtalk");
    return started;
}

// Every highscore holder is a unit of its family; a category's holder id
// names its family.
class HolderWorld : public GameStatisticsWorld
{
public:
    bool FindCharacter(int id, Facts& facts) override
    {
        // Holder ids start at 1000, so the small table ids handed out by Scene::Unit are never
        // answered as highscore holders.
        if (id < 1000)
            return false;
        facts.mID = id;
        facts.mClass = 2;
        // Undoes the packing 1000 + category * 8 + slot used when the records are set. Category 13
        // is held by 1000 + 104 + 5 = 1109; here 109 % 8 gives slot 5 and 109 / 8 gives category
        // 13 again.
        facts.mFamilySlot = (id - 1000) % 8;
        facts.mType = GameStatistics::GetTypeOfCategory((id - 1000) / 8);
        return true;
    }
};

// Eight families with capos in the HUD layer; the world's slots are theirs.
struct Scene
{
    Scene()
    {
        VX::TextureManager::Initialize();
        gRootContainer = new Container(nullptr, true);
        gRootContainer->SetRelativeSize(1.0f, 1.0f);
        UILayers::Create();
        UILayers::ShowLayer(1);
        gHudLayer->SetSize(1024, 768);
        // The global points into this object, so only one Scene may live at a time and it must
        // stay where it was built.
        g_pWorld = &mWorld;
        gHumanPlayer = new LocalPlayer();
        for (int k = 0; k < 8; ++k)
        {
            // The setup goes in first, so the k-th entry is already there when the k-th player is
            // added.
            mWorld.GetPlayerSetups().push_back(PlayerSetup("p", 5, false, 0, k, k));
            mWorld.AddPlayer("p", false, k == 0, false);
        }
        gHumanPlayer->SetFamily(0);
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(100);
    }
    // Takes down the interface first, then the units, buildings and map it may show, then the
    // world and the layers. It serves both benchmarks, so it also runs when no shop panel was
    // shown and no map was made.
    ~Scene()
    {
        DeselectAllCharacters();
        BuyWeaponsPanel::Destroy();
        gStatsScreen.Destroy();
        // The table holds plain pointers to units owned by mUnits, so they are nulled before the
        // units are freed. The table keeps its length for the next Scene.
        for (size_t i = 0; i < gCharacterTable.size(); ++i)
            gCharacterTable[i] = nullptr;
        mUnits.clear();
        Building::DeleteAll();
        gMap = nullptr;
        mMap.reset();
        mWorld.Clear();
        g_pWorld = nullptr;
        UILayers::Destroy();
        delete gRootContainer;
        gRootContainer = nullptr;
        for (Family& family : gFamilies)
            family.Init();
        VX::TextureManager::Deinitialize();
    }

    // Makes a unit owned by mUnits and enters it in the global table under its index there, so ids
    // run 0, 1, 2 in order of creation. The returned pointer lasts until the Scene goes: growth of
    // the vector moves the owners, not the units.
    Mafioso* Unit(int family, ECharacterType type, const VX::Vec2f& at)
    {
        std::unique_ptr<Mafioso> unit(new Mafioso(type));
        unit->SetFamily(&gFamilies[family]);
        unit->SetPos(at.x, at.y);
        const int id = int(mUnits.size());
        unit->SetID(id);
        if (gCharacterTable.size() <= size_t(id))
            gCharacterTable.resize(size_t(id) + 1, nullptr);
        gCharacterTable[size_t(id)] = unit.get();
        mUnits.push_back(std::move(unit));
        return mUnits.back().get();
    }

    World mWorld;
    std::unique_ptr<Map> mMap;
    std::vector<std::unique_ptr<Mafioso>> mUnits;
};

void BM_StatsScreenRefreshEightFamiliesEveryHighscoreHeld(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene;
    for (int k = 0; k < 8; ++k)
        gFamilies[k].SetCapo(scene.Unit(k, GUNMAN, VX::Vec2f(1.0f, 1.0f)));
    // Two pairs are allied and families 4 to 7 stay alone, so the screen has both cases to lay
    // out.
    Family::MakeAlliance(0, 1);
    Family::MakeAlliance(2, 3);
    // Every category that has a type is held, spread over the families:
    // the most lines the screen can have.
    HolderWorld holders;
    gGameStatistics.Reset();
    gGameStatistics.SetWorld(&holders);
    for (int category = 0; category < GameStatistics::kNumCategories; ++category)
    {
        const int type = GameStatistics::GetTypeOfCategory(category);
        if (type >= 0)
            gGameStatistics.SetRecordHolder(1000 + category * 8 + category % 8, type);
    }
    gStatsScreen.Init();
    gStatsScreen.Show();
    for (auto _ : state)
        gStatsScreen.Refresh();
    // The holders are a local of this function, so the global statistics must let go of them
    // before it returns.
    gGameStatistics.SetWorld(nullptr);
    gGameStatistics.Reset();
}
BENCHMARK(BM_StatsScreenRefreshEightFamiliesEveryHighscoreHeld)->Unit(benchmark::kMicrosecond);

void BM_ShopRefreshFiftyCustomers(benchmark::State& state)
{
    if (!StartNullRenderer())
    {
        state.SkipWithError("no null renderer");
        return;
    }
    Scene scene;
    scene.mMap.reset(new Map(24, 24));
    gMap = scene.mMap.get();
    Building* shop = new Building(EBuildingType::ARMSDEALER_1, VX::Vec2i(4, 4));
    shop->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(2, 2));
    // The two sizes of 2 by 2 make a footprint of 2 columns by 4 rows, and each of its eight map
    // elements is pointed at the shop.
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 4; ++row)
        {
            VX::Vec2i world;
            shop->LocalTileToWorldTile(world, VX::Vec2i(column, row));
            gMap->GetElementTilePos(world)->mBuilding = shop;
        }
    // Searches cell centres row by row for the first point within the shop. An x of 0 means none
    // found yet, which no hit can equal because centres start at 0.5; both loops stop on the first
    // hit.
    VX::Vec2f inside(0.0f, 0.0f);
    for (int y = 0; y < 120 && inside.x == 0.0f; ++y)
        for (int x = 0; x < 120 && inside.x == 0.0f; ++x)
            if (!shop->IsPointOutside(VX::Vec2f(float(x) + 0.5f, float(y) + 0.5f)))
                inside = VX::Vec2f(float(x) + 0.5f, float(y) + 0.5f);
    Mafioso* dealer = scene.Unit(1, NPCSTOREMANAGER, inside);
    for (int i = 0; i < 50; ++i)
    {
        Mafioso* customer = scene.Unit(0, GUNMAN, inside);
        customer->SetCurrentWeaponIndex(0);
        // The customers are picked by selection: the check below expects all 50 in the panel,
        // without the dealer, who is not selected.
        customer->GetVisual().SetSelected(true);
    }
    gFamilies[0].AddMoney(1000000, false, true);
    // Our gunmen's and weapons' own figures from the game folder.
    LoadCharacterProperties();
    LoadWeaponProperties();
    BuyWeaponsPanel::Show(dealer->GetID());
    BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
    // Without this check an empty panel would be timed and look fast. The early return frees the
    // properties itself and leaves the panel to the Scene's destructor.
    if (panel == nullptr || panel->GetUnitIds().size() != 50 || !panel->GetOfferButton(2)->IsVisible())
    {
        state.SkipWithError("the customers or the offers are missing");
        FreeWeaponProperties();
        UnloadCharacterProperties();
        return;
    }
    for (auto _ : state)
        panel->RefreshOffers();
    BuyWeaponsPanel::Destroy();
    FreeWeaponProperties();
    UnloadCharacterProperties();
}
BENCHMARK(BM_ShopRefreshFiftyCustomers)->Unit(benchmark::kMicrosecond);
} // namespace
