#include "game/sim/World.h"
#include "game/play/WorldRecord.h"

#include <algorithm>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/RenderColor.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/characters/abilities/BornAbilities.h"
#include "game/characters/abilities/Burglar.h"
#include "game/sim/Archive.h"
#include "game/core/GameConsoleCommands.h"
#include "game/families/PlaceStartingCharacters.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/core/Player.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/core/WorldRenderState.h"
#include "game/families/Building.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/missions/BuildingScriptLibrary.h"
#include "game/families/Family.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/logic/Map.h"
#include "game/missions/FamilyMissionOrders.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/missions/MissionManager.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/ScriptManager.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/BloodParticleSystem.h"
#include "game/objects/BulletTracerManager.h"
#include "game/objects/Dynamic.h"
#include "game/objects/Item.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/TileEngineSteam.h"
#include "game/objects/Vehicle.h"
#include "game/players/AIDebugOverlay.h"
#include "game/players/AIPlayer.h"
#include "game/players/LocalPlayer.h"
#include "game/play/WeaponEffects.h"
#include "game/play/BuildingMarkerViews.h"
#include "game/units/civilians/NewspaperBoy.h"

namespace
{
const int kTextCategoryIngameUI = 8;
const char* const kBulletTexture = "data/effect_textures/particles/bullet.tga";
const char* const kDefaultSetupScript = "data/lua/mapsetup/stdsetup.lua";
const char* const kDefaultInternationalPool = "data/maps/multiplayer/smalltest/icm_list.ini";
const float kHalfPi = 1.5707964f;

// What PreserveMessages moved aside.
std::deque<Message*> sPreservedQueue;
std::list<TimeStepCommandSet*> sPreservedCommandSets;

// Every per-map setting has a default, so a world without a chosen map still
// starts the way a map without the key would.
std::string MapValue(const char* section, const char* key, const char* defaultValue)
{
    if (gMapIniFile == nullptr)
        return defaultValue;
    return gMapIniFile->GetValue(section, key, defaultValue);
}

int MapInt(const char* section, const char* key, int defaultValue)
{
    if (gMapIniFile == nullptr)
        return defaultValue;
    return gMapIniFile->GetIntValue(section, key, defaultValue);
}

float MapFloat(const char* section, const char* key, float defaultValue)
{
    if (gMapIniFile == nullptr)
        return defaultValue;
    return gMapIniFile->GetFloatValue(section, key, defaultValue);
}

template <class T>
void DeleteAll(std::vector<T*>& objects)
{
    std::vector<T*> taken;
    taken.swap(objects);
    for (T* object : taken)
        delete object;
}

// The missions answer the families' orders in every program that can make a
// world, from its start.
const bool kMissionFamilyOrdersInstalled = (FamilyMissionAccess::Install(&MissionFamilyOrders::Answers()), true);
// The objects make and feed the tile engine's street steam in every program
// that can make a world, from its start.
const bool kStreetSteamInstalled = (TileEngine::SetStreetSteam(&StartStreetSteam, &EmitStreetSteam), true);
// The abilities the priests and collectors are made with, in every program
// that can make a world, from its start.
const bool kBornAbilitiesInstalled = (BornAbilityAccess::Install(&BornAbilities::Abilities()), true);
} // namespace

World::World()
    : mActivationCounter(0), mCommandDelay(1), mLag(1), mWaiting(false), mBloodParticleSystem(nullptr),
      mSmokeParticleSystem(nullptr), mBulletTexture(nullptr), mContractManager(nullptr), mChildrenGrowUp(true),
      mWifeEngagement(true), mMaxTraffic(0), mCurrentTraffic(0), mLastTrafficSpawnTime(0), mPaused(false),
      mPauseLabel(nullptr), mInitialized(false), mFastForward(false), mMaxCivilians(0), mCheckOtherFamilies(true),
      mCheckSafeHouseLost(true), mLocalPlayerNumber(-1), mLocalSlot(0), mHosting(false), mSinglePlayer(false),
      mSendingStopped(false), mUnlockNoticeStep(-1), mStepSent(nullptr), mCrowdingCheck(false),
      mCharacterActivation(&World::BringCharacterIntoPlay), mCharacterDeActivation(&World::TakeCharacterOutOfPlay),
      mMessageExecution(&World::CarryOutMessage)
{
    // A world not yet started has its contract manager too, with no offers:
    // the telephone and the family orders always find one.
    mContractManager = new InternationalConnectionsManager();
    // Headless runs and tests have no interface layer to show the label on.
    if (gRootContainer != nullptr)
    {
        mPauseLabel = new Label(gRootContainer);
        // Black letters over a dimmed, often night-dark city: a light rim
        // keeps them readable.
        mPauseLabel->SetFont("Impact", 20, 2, VX::RenderColor(230, 235, 200, 255));
        mPauseLabel->SetTextColor(VX::RenderColor(0, 0, 0, 255));
        mPauseLabel->SetText(LocaleTable::Get().GetText("Paused", kTextCategoryIngameUI));
        mPauseLabel->SetColor(VX::RenderColor(0, 0, 0, 0));
        mPauseLabel->SetVisible(false);
    }
}

World::~World()
{
    delete mPauseLabel;
    delete mContractManager;
    for (Message* message : mMessageQueue)
        delete message;
    for (TimeStepCommandSet* set : mOpenCommandSets)
    {
        for (Message* message : set->mMessages)
            delete message;
        delete set;
    }
    ForgetWeaponEffects(*this);
    ForgetBuildingMarkerViews(*this);
    if (g_pWorld == this)
        g_pWorld = nullptr;
}

void World::Init(bool newWorld, bool loadingSavedGame)
{
    // The clock starts at step 0, unpaused, and no step of an earlier game
    // is left to write out.
    WorldRecord::Get().Clear();
    gGameTime.SetStep(0);
    gGameTime.SetStepLength(kStepLength);
    if (mPaused)
        gGameTime.SyncToStep(gGameTime.GetStep());
    mPaused = false;
    mHeldByEndMenu = false;
    if (mPauseLabel != nullptr)
        mPauseLabel->SetVisible(false);

    // The map's hour of day.
    gGameTime.SetHourOfDay(MapFloat("Environment", "StartHour", 8.0f));

    // Families and character tables.
    VX::ResetFPU();
    for (Family& family : gFamilies)
        family.Init();
    // Every machine starts each game's walks alike, whatever the last game did.
    gFamilyIterationStamp = 0;
    Family::ResetIterationMarks();
    ClearCharacterTables();

    // Particle systems.
    mBloodParticleSystem = new BloodParticleSystem();
    AddVisualDynamic(mBloodParticleSystem);
    mSmokeParticleSystem = new SmokeParticleSystem();
    AddVisualDynamic(mSmokeParticleSystem);
    mSmokeParticleSystem->mRemoveWhenEmpty = false;
    mSmokeParticleSystem->mParticleLifetime = 0.08f;
    mSmokeParticleSystem->mFadeRate = 0.5f;
    mSmokeParticleSystem->mGravity = -1.0f;
    mSmokeParticleSystem->mParticleColor = VX::RenderColor(140, 140, 140, 50);
    if (VX::gTextureManager != nullptr)
        mBulletTexture = VX::gTextureManager->LoadTexture(kBulletTexture);
    mSmokeParticleSystem->SetQuadTexture(mBulletTexture, 1);

    // Effects, scripts, queues.
    if (gBulletTracers != nullptr)
        gBulletTracers->Clear();
    AIDebugOverlay::Create();
    gScriptManager.Init();
    // The scripts' named values and world tags start empty with every game;
    // a loaded game reads its tags back afterwards.
    ClearScriptStores();
    mCivilianSpawnQueue.clear();
    NewspaperBoy::ClearHeadlines();

    // Winning criteria.
    mCheckOtherFamilies = true;
    mCheckSafeHouseLost = true;

    // A new game.
    if (newWorld)
    {
        gCharacterTable.assign(kCharacterTableSize, nullptr);
        gFreeCharacterIDs.clear();
        for (int id = 0; id < kCharacterTableSize; ++id)
            gFreeCharacterIDs.push_back(id);

        for (int k = 0; k < Family::kNumFamilies; ++k)
        {
            gFamilies[k].mIndex = k;
            for (int j = 0; j < Family::kNumFamilies; ++j)
                gFamilies[k].mAllied[j] = j == k;
        }

        if (!loadingSavedGame)
            SpawnNPCs();

        if (gHumanPlayer != nullptr)
            gHumanPlayer->SetFamily(-1);
        mLocalPlayerNumber = -1;

        for (bool& taken : gStartPositionTaken)
            taken = false;
        for (const PlayerSetup& setup : mPlayerSetups)
        {
            if (setup.mStartPosition >= 0 && setup.mStartPosition < kNumStartPositions)
                gStartPositionTaken[setup.mStartPosition] = true;
        }
        for (int i = 0; i < kNumStartPositions; ++i)
            gStartPositions[i] = gDefaultStartPositions[i];

        std::string setupScript = loadingSavedGame ? std::string() : MapValue("Logic", "Setup", kDefaultSetupScript);
        mChildrenGrowUp = MapInt("Logic", "ChildrenGrowUp", 1) == 1;
        mWifeEngagement = MapInt("Logic", "WifeEngagement", 1) == 1;

        int localSlot = mLocalSlot;
        // AddPlayer takes the record of the next player: the records are walked
        // by index, and a record list longer than the eight families is cut.
        size_t playerCount = std::min(mPlayerSetups.size(), static_cast<size_t>(Family::kNumFamilies));
        for (size_t i = 0; i < playerCount; ++i)
        {
            AddPlayer(mPlayerSetups[i].mName.c_str(), !loadingSavedGame && setupScript.empty(),
                      static_cast<int>(i) == localSlot, !loadingSavedGame);
        }

        if (!setupScript.empty())
            gScriptManager.CallScript(setupScript, {});

        if (!loadingSavedGame)
        {
            for (size_t i = 0; i < mPlayers.size(); ++i)
            {
                if (gFamilies[i].GetCapo() != nullptr)
                    continue;
                VX::System::CPrint("No Capo for family %d!!", static_cast<int>(i));
                Character* capo = ActivateCharacter(PELNO, nullptr, false, static_cast<ECharacterType>(-1), -1);
                gFamilies[i].SetCapo(capo);
            }
            TurnCameraToLocalCapo();
            for (size_t a = 0; a < mPlayers.size(); ++a)
            {
                for (size_t b = 0; b < mPlayers.size(); ++b)
                {
                    if (a != b && mPlayerSetups[a].mTeam == mPlayerSetups[b].mTeam)
                        Family::MakeAlliance(static_cast<int>(a), static_cast<int>(b));
                }
            }
            InitVehicles();
        }
    }

    mInitialized = true;

    // Contract offers; the follow camera starts off.
    delete mContractManager;
    mContractManager = new InternationalConnectionsManager();
    gFollowCamera = false;
    std::string pool = MapValue("Logic", "InternationalPool", kDefaultInternationalPool);
    if (pool != "?")
        mContractManager->Parse(pool);

    // World script.
    std::string worldScript = MapValue("Logic", "WorldScript", "");
    if (!worldScript.empty())
        gScriptManager.StartDeterministicScript(worldScript, {});

    // Safe-house and police-station relations, then the missions.
    SetSafeHousePoliceStationRelations();
    gMissionManager.Init();

    // A new game takes its first step at once.
    if (newWorld && !loadingSavedGame)
        Update();

    // The clock counts from now, so the time the start took is no backlog
    // of steps.
    gGameTime.ShiftOrigin(gGameTime.GetScaledRealTime() / kStepLength);
    mWaiting = false;
}

void World::SetHosting(bool hosting, bool singlePlayer)
{
    mHosting = hosting;
    mSinglePlayer = singlePlayer;
}

void World::AddPlayer(const char* name, bool createStartUnits, bool isLocalPlayer, bool spawnAll)
{
    int k = static_cast<int>(mPlayers.size());
    if (k >= static_cast<int>(mPlayerSetups.size()) || k >= Family::kNumFamilies)
    {
        VX::System::CPrint("World::AddPlayer(): no set-up record for player %d", k);
        return;
    }
    const PlayerSetup& setup = mPlayerSetups[static_cast<size_t>(k)];

    Player* player = nullptr;
    if (setup.mIsComputer && mHosting && MapInt("AIPlayers", "Disabled", 0) == 0)
        player = new AIPlayer(k);
    else
        player = new Player(k);
    player->SetName(name);
    player->SetFamily(&gFamilies[k]);
    mPlayers.push_back(player);

    int p = setup.mStartPosition;
    if (p < 0 || p >= kNumStartPositions)
    {
        p = -1;
        for (int i = 0; i < kNumStartPositions; ++i)
        {
            if (!gStartPositionTaken[i])
            {
                p = i;
                break;
            }
        }
    }
    if (p >= 0)
    {
        gStartPositionTaken[p] = true;
        gFamilies[k].mStartPosition = p;
        gFamilies[k].mColorIndex = p;
        gFamilies[k].mColor = gFamilyColours[p];
    }
    else
    {
        // More players than start positions: the family starts at the first.
        VX::System::CPrint("World::AddPlayer(): no free start position for player %d", k);
        p = 0;
        gFamilies[k].mStartPosition = p;
        gFamilies[k].mColorIndex = p;
        gFamilies[k].mColor = gFamilyColours[p];
    }

    if (isLocalPlayer)
    {
        if (gHumanPlayer != nullptr)
            gHumanPlayer->SetFamily(k);
        mLocalPlayerNumber = k;
    }

    if (createStartUnits)
        PlaceStartingCharacters(name, k, gStartPositions[p], spawnAll, setup.mIsComputer);

    VX::ResetFPU();
}

void World::PreserveMessages()
{
    for (Message* message : mMessageQueue)
        sPreservedQueue.push_back(message);
    mMessageQueue.clear();
    sPreservedCommandSets.splice(sPreservedCommandSets.end(), mOpenCommandSets);
}

void World::RestorePreservedMessages()
{
    for (Message* message : sPreservedQueue)
        mMessageQueue.push_back(message);
    sPreservedQueue.clear();
    mOpenCommandSets.splice(mOpenCommandSets.end(), sPreservedCommandSets);
}

void World::TurnCameraToLocalCapo()
{
    const int local = gHumanPlayer != nullptr ? gHumanPlayer->GetFamilyIndex() : -1;
    if (gRtsCamera == nullptr || local < 0 || local >= Family::kNumFamilies)
        return;
    const Character* capo = gFamilies[local].GetCapo();
    if (capo == nullptr)
        return;
    // The player looks at the boss from behind. Characters have no facing of
    // their own: every one faces angle 0.
    const float capoAngle = 0.0f;
    const float yaw = capoAngle - kHalfPi;
    gRtsCamera->mYaw = yaw;
    gRtsCamera->SetYawTarget(yaw);
    gRtsCamera->Update();
    // A capo outside the map leaves the camera where it is.
    const VX::Vec2f& pos = capo->GetPos();
    if (gMap != nullptr && gMap->GetElement(pos) != nullptr)
        gRtsCamera->LookAt(VX::Vec3f(pos.x, 0.0f, pos.y));
}

void World::SerializeRTScamera(Archive& archive)
{
    if (gRtsCamera == nullptr)
    {
        VX::System::CPrint("World::SerializeRTScamera(): no camera");
        return;
    }
    const RtsCamera& camera = *gRtsCamera;
    archive << camera.mPosition;
    archive << camera.GetViewWidth();
    archive << camera.GetPointAtHeight(0.0f);
    archive << camera.mYaw << camera.mPitch << camera.mRoll << camera.mZoom;
}

namespace
{
void GuardSafehouse(Building* station, int safehouse)
{
    PoliceStationBusiness* business = PoliceStationBusiness::OfBuilding(station->GetId());
    if (business != nullptr)
        business->AddGuardedSafehouse(safehouse);
}
} // namespace

void World::SetSafeHousePoliceStationRelations()
{
    HelperLayer* layer = gHelperManager != nullptr ? gHelperManager->FindLayer("ChiefOfPolice") : nullptr;
    if (layer != nullptr)
    {
        Building* station = nullptr;
        for (const HelperObject* helper : layer->GetObjects())
        {
            // A helper off the map stands on no building and links nothing.
            MapElement* element =
                gMap != nullptr ? gMap->GetElement(VX::Vec2f(helper->mPosition.x, helper->mPosition.z)) : nullptr;
            Building* building = element != nullptr ? element->mBuilding : nullptr;
            if (building == nullptr)
                continue;
            if (building->GetBusinessKind() == EBusinessKind::POLICESTATION)
                station = building;
            else if (building->GetBusinessKind() == EBusinessKind::SAFEHOUSE && building->GetOwner() != nullptr &&
                     station != nullptr)
                GuardSafehouse(station, building->GetId());
        }
        if (!layer->GetObjects().empty())
            return;
    }

    for (Building* station : gBuildings)
    {
        if (station == nullptr || station->GetBusinessKind() != EBusinessKind::POLICESTATION)
            continue;
        VX::Vec2f stationPoint = station->LocalToWorld(VX::Vec2f(10.0f, 15.0f));
        int nearest = -1;
        float nearestDistance = 100000000.0f;
        for (Building* safehouse : gBuildings)
        {
            if (safehouse == nullptr || safehouse->GetBusinessKind() != EBusinessKind::SAFEHOUSE ||
                safehouse->GetOwner() == nullptr)
                continue;
            float distance = safehouse->LocalToWorld(VX::Vec2f(5.0f, 20.0f)).DistSquared(stationPoint);
            if (distance < nearestDistance)
            {
                nearestDistance = distance;
                nearest = safehouse->GetId();
            }
        }
        if (nearest >= 0)
            GuardSafehouse(station, nearest);
    }
}

void World::ClearCharacterTables()
{
    gSelectedCharacters.clear();
    gCharacterTable.clear();
    gActiveCharacterIDs.clear();
    gFreeCharacterIDs.clear();
    gDeadCharacterIDs.clear();
    // No burglar of the last game waits against a door of the new one.
    Burglar::gBurglarEntryTime = 0;
}

void World::Clear()
{
    // Scripts and missions first.
    VX::ResetFPU();
    gScriptManager.Destroy();
    gMissionManager.Clear();

    // Characters leave play in activation order.
    while (!gActiveCharacterIDs.empty())
    {
        int id = gActiveCharacterIDs.front();
        size_t before = gActiveCharacterIDs.size();
        DeActivateCharacter(id, false);
        // An id without a character would hold the loop forever.
        if (gActiveCharacterIDs.size() == before && !gActiveCharacterIDs.empty() &&
            gActiveCharacterIDs.front() == id)
            gActiveCharacterIDs.pop_front();
    }
    ClearCharacterTables();

    // The families are read until the next game starts them again (its
    // digest, its end figures): they let go of what is deleted now.
    for (Family& family : gFamilies)
        family.ForgetWorld();

    // Buildings and vehicles.
    Building::DeleteAll();
    DeleteAll(gVehicles);

    // Items, dynamics and players.
    DeleteAll(mItems);
    DeleteAll(mDeterministicDynamics);
    DeleteAll(mVisualDynamics);
    ForgetWeaponEffects(*this);
    ForgetBuildingMarkerViews(*this);
    // The scripts' building markers were among them.
    ClearBuildingMarkers();
    mBloodParticleSystem = nullptr;
    mSmokeParticleSystem = nullptr;
    // The street steam went with the visual list; the next game's first frame
    // makes its own.
    if (gTileEngine != nullptr && gTileEngine->mSmokeHandedToWorld)
    {
        gTileEngine->mSmoke = nullptr;
        gTileEngine->mSmokeHandedToWorld = false;
    }
    DeleteAll(mPlayers);

    // The local player.
    delete gHumanPlayer;
    gHumanPlayer = nullptr;
    mLocalPlayerNumber = -1;

    // The counters of the lockstep.
    mActivationCounter = 0;
    mCommandDelay = 1;
    mLag = 1;
    mInitialized = false;
    mHeldByEndMenu = false;
    // What the ended game left unshown does not show in the next one.
    mStepEvents.Clear();

    // Queued messages and open command sets.
    for (Message* message : mMessageQueue)
        delete message;
    mMessageQueue.clear();
    for (TimeStepCommandSet* set : mOpenCommandSets)
    {
        // Messages of a set that never came due were never executed.
        for (Message* message : set->mMessages)
            delete message;
        delete set;
    }
    mOpenCommandSets.clear();

    // The eye camera, contract offers, the bullet texture and the rest of the
    // game's state.
    gWorldRenderState.DeleteEyeCamera();
    if (mContractManager != nullptr)
        mContractManager->Clear();
    delete mContractManager;
    mContractManager = nullptr;
    if (mBulletTexture != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(mBulletTexture);
    mBulletTexture = nullptr;
    AIDebugOverlay::Destroy();
    mCivilianSpawnQueue.clear();
    mSpotTimes.clear();
    mMaxTraffic = 0;
    mCurrentTraffic = 0;
}
