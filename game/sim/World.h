#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/StepEvents.h"
#include "game/sim/TypeNames.h"
#include "game/sim/WorldGenerators.h"

class Archive;
class Building;
class Business;
class Character;
class Civilian;
class DataPacker;
class BloodParticleSystem;
class Dynamic;
class Family;
class InternationalConnectionsManager;
class Item;
class Label;
class Message;
class Player;
class SmokeParticleSystem;
class TimeStepCommandSet;
class Vehicle;
struct WorldState;
struct WorldTables;

namespace VX
{
class Texture;
struct RenderColor;
}

// The single container of one running game: the players, the dynamic objects
// and items, the orders waiting to travel through the lockstep, the civilian
// spawn queue, the traffic bookkeeping and the map's rules. Init prepares a
// game, Update advances it by one fixed step, Clear ends it; the same World
// serves the next game.
class World
{
    // Reads every field the lockstep keeps alike, as the digest does.
    friend class WorldRecord;

public:
    static const int kNumStartPositions = 8;
    static const int kStepLength = 64;
    // The character ids a game hands out: no more characters play at once.
    static constexpr int kCharacterTableSize = 3000;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Set-up and teardown.
    void Init(bool newWorld, bool loadingSavedGame);
    void Clear();
    void AddPlayer(const char* name, bool createStartUnits, bool isLocalPlayer, bool spawnAll);
    void AddDeterministicDynamic(Dynamic* dynamic);
    void AddVisualDynamic(Dynamic* dynamic);
    int AddItem(Item* item);
    void RemoveItem(Item* item);

    void SetPaused(bool paused);
    bool IsPaused() const { return mPaused; }
    // The label over the game's corner that says "Paused" (or what the
    // delay key does); null without an interface.
    const Label* GetPauseLabel() const { return mPauseLabel; }
    bool IsInitialized() const { return mInitialized; }
    void SetFastForward(bool fastForward) { mFastForward = fastForward; }
    bool IsFastForward() const { return mFastForward; }
    bool GetCheckOtherFamilies() const { return mCheckOtherFamilies; }
    void SetCheckOtherFamilies(bool check) { mCheckOtherFamilies = check; }
    void SetCheckSafeHouseLost(bool check) { mCheckSafeHouseLost = check; }
    bool GetChildrenGrowUp() const { return mChildrenGrowUp; }
    bool GetWifeEngagement() const { return mWifeEngagement; }

    static void StartUpdating();
    static void StopUpdating();
    void PreserveMessages();
    void RestorePreservedMessages();

    // The strategy camera's state: position, visible ground width, the ground
    // point looked at, yaw, pitch, roll and zoom. Nothing reads it back.
    void SerializeRTScamera(Archive& archive);

    static void WriteBalanceMark(Archive& archive, int value);
    static void CheckBalanceMark(Archive& archive, int expected);

    // What the session that drives this World tells it; the Game keeps these
    // current, so that the World never looks into the session itself.
    // This machine's entry in the player set-up list, taken by the next Init.
    void SetLocalSlot(int slot) { mLocalSlot = slot; }
    int GetLocalSlot() const { return mLocalSlot; }
    // This machine hosts the session (computer players think only there), and
    // whether the hosted game is single-player.
    void SetHosting(bool hosting, bool singlePlayer);
    // The session was lost or this machine was kicked: no more contributions.
    void SetSendingStopped(bool stopped) { mSendingStopped = stopped; }
    // While set ("Delay Commands" held), this machine's own orders stay
    // queued when a step sends its orders; the frame sets it before each step.
    void SetLocalOrdersHeld(bool held) { mLocalOrdersHeld = held; }
    // The step at which the unlock notice was last seen open; -1 for never.
    void SetUnlockNoticeStep(int step) { mUnlockNoticeStep = step; }
    // What this machine's interface shows, as it writes it down in the menus'
    // turn and after each delivery of events: the pause menu, and the local
    // family's win/lose banner in its final state. Only the menus and the
    // program's shell read them, never the step.
    void SetPauseMenuShown(bool shown) { mPauseMenuShown = shown; }
    void SetBannerFinal(bool final) { mBannerFinal = final; }
    // Called after each step contribution has gone to the host.
    void SetStepSentCallback(void (*callback)()) { mStepSent = callback; }
    bool IsHosting() const { return mHosting; }
    bool IsSinglePlayerHost() const { return mHosting && mSinglePlayer; }

    // Before each step is tried: the pause menu's choice and the end menu,
    // which holds a single-player world once its banner is final. Only this
    // machine's player sees them, so they stand outside the step.
    void UpdateMenus();
    // The step: only what every machine computes alike. True when a step was
    // taken.
    bool Update();
    // After each step taken, at the step's rate: hands the interface's drain
    // the win/lose banner's turn, what the step left to show and the HUD
    // panels' turn, in that order; then reads the keys that steer a vehicle.
    void UpdatePresentation();
    // Once a frame, after the steps of the frame: the effects, tracers,
    // sounds and the inspector, which follow the drawn time.
    void UpdateView();
    // What the world left for this machine's interface to show; the drain,
    // when one is set, takes it after each step and each frame, and without
    // one it is let go then.
    StepEvents& GetStepEvents() { return mStepEvents; }
    using StepEventDrain = void (*)(const std::vector<StepEvent>& events);
    static void SetStepEventDrain(StepEventDrain drain);
    static StepEventDrain GetStepEventDrain();
    bool IsRunning() const;
    // The game is over and its world takes no more steps: a single-player
    // game from its banner's last slam, any other once every result is old.
    bool HasEnded() const;
    // A hash of what the lockstep keeps alike on every machine: the clock, the
    // synchronised generators, the families, the characters, vehicles and
    // buildings. Two machines, or a game and its replay, that agree on it
    // after a step have executed the same orders so far.
    uint32_t GetDigest() const;
    int GetNumWantedCivilians() const;
    void SpawnCivilians();

    // Draws the frame of the running game, picking under the mouse itself;
    // nothing while it is not initialised. A frame with the in-game interface
    // is drawn in its parts instead, the interface's own between them:
    // BeginRender (the pause label; false while not initialised), RenderScene
    // (the cameras, the city and the world's objects queued to the scene),
    // then, after the pick, FinishRender (the effects and the scene itself).
    void Render();
    bool BeginRender();
    void RenderScene();
    void FinishRender();
    // The pick under the mouse of a frame that has no world input overlay.
    static void PickUnderMouse();
    bool IsPauseMenuShown() const { return mPauseMenuShown; }

    // Orders.
    void QueueMessage(Message* message, bool urgent);
    // Hands the message to its target and deletes it. The flag has no effect.
    // The targets' orders are the game in play's, which the world hands on to.
    void ExecuteMessage(Message* message, bool atOnce);
    void SendMessages();
    void ReceiveMessages(DataPacker* packet);
    bool GotMessages();
    void ExecuteMessages();

    // Population. A character is made of its kind and placed, or taken out
    // of play with everything that still names it, by the game in play,
    // which knows every kind: its world hands these on to what it installed.
    Character* ActivateCharacter(ECharacterType type, Business* business, bool placeInside,
                                 ECharacterType visualType, int value);
    void DeActivateCharacter(int id, bool queueRespawn);
    Civilian* ActivateCivilian(const VX::Vec2f& position, Business* business);
    // A character that comes out of the business to join the family: a
    // mafioso heads for the business's first or second recruit point.
    Character* RecruitCharacter(ECharacterType type, Business* business, Family* family, bool secondPoint);
    // A worker the family hires for the business; null when it finds no place
    // there (it then stays in play as a plain character of its type).
    Character* RecruitWorker(ECharacterType type, Business* business, Family* family, Character* reference);
    void SpawnNPCs();
    Vehicle* ActivateVehicle(EVehicleType type, float direction, const VX::Vec2f& position);
    // The scripts' form: on the free road spot nearest the point, facing along
    // the road; null when there is none.
    Vehicle* ActivateVehicle(EVehicleType type, const VX::Vec2f& near, bool flag);

    std::vector<PlayerSetup>& GetPlayerSetups() { return mPlayerSetups; }
    const std::vector<Player*>& GetPlayers() const { return mPlayers; }
    Player* GetPlayer(int index) const;
    int GetLocalPlayerNumber() const { return mLocalPlayerNumber; }
    const std::vector<Dynamic*>& GetDeterministicDynamics() const { return mDeterministicDynamics; }
    const std::vector<Dynamic*>& GetVisualDynamics() const { return mVisualDynamics; }
    // The shared systems of the running game that hits bleed and sparks smoke
    // into; null while no game runs.
    BloodParticleSystem* GetBloodParticleSystem() const { return mBloodParticleSystem; }
    SmokeParticleSystem* GetSmokeParticleSystem() const { return mSmokeParticleSystem; }
    const std::vector<Item*>& GetItems() const { return mItems; }
    // Null outside a game.
    InternationalConnectionsManager* GetContractManager() const { return mContractManager; }
    const std::deque<Message*>& GetMessageQueue() const { return mMessageQueue; }
    const std::list<TimeStepCommandSet*>& GetOpenCommandSets() const { return mOpenCommandSets; }
    int GetCommandDelay() const { return mCommandDelay; }
    int GetLag() const { return mLag; }
    bool IsWaiting() const { return mWaiting; }
    int GetActivationCounter() const { return mActivationCounter; }
    int GetMaxCivilians() const { return mMaxCivilians; }
    void SetMaxCivilians(int count) { mMaxCivilians = count; }
    std::deque<VX::Vec2f>& GetCivilianSpawnQueue() { return mCivilianSpawnQueue; }
    int GetMaxTraffic() const { return mMaxTraffic; }
    int GetCurrentTraffic() const { return mCurrentTraffic; }

    // The tables the step shares with the rest of the game
    // (game/families/WorldState.h). There is one for the program, made before
    // any code runs, because the names the code reads them by are bound to it
    // from the start and the tables outlive any one World.
    static WorldState sState;
    WorldState& GetState() { return sState; }
    // The characters and vehicles by id (game/sim/WorldTables.h), one set for
    // the program for the same reason; they hold only pointers and ids.
    static WorldTables sTables;
    // The step's generators (game/sim/WorldGenerators.h), one set for the
    // program for the same reason; they need nothing above the simulation.
    static WorldGenerators sGenerators;

private:
    // What ActivateCharacter and DeActivateCharacter hand on to: the game in
    // play's own members, installed when the world is made.
    using CharacterActivation = Character* (World::*)(ECharacterType type, Business* business, bool placeInside,
                                                      ECharacterType visualType, int value);
    using CharacterDeActivation = void (World::*)(int id, bool queueRespawn);
    using MessageExecution = void (World::*)(Message* message, bool atOnce);
    void CarryOutMessage(Message* message, bool atOnce);
    Character* BringCharacterIntoPlay(ECharacterType type, Business* business, bool placeInside,
                                      ECharacterType visualType, int value);
    void TakeCharacterOutOfPlay(int id, bool queueRespawn);
    void UpdateWinningCriteria();
    void UpdateNewspaperBoys();
    void UpdateDynamics(std::vector<Dynamic*>& dynamics);
    void DeliverStepEvents();
    bool LocalFamilyHasResult() const;
    void SetSafeHousePoliceStationRelations();
    void SetRandomPos(Character* character);
    // The characters standing on the 5 x 5 cells centred on the cell.
    int CountCharactersAround(const VX::Vec2i& cell, const Character* placed) const;
    // The gang that guards an unowned business at the start of a new game.
    void PlaceGang(Building& building, Business& business);
    void TurnCameraToLocalCapo();
    void InitVehicles();
    void UpdateVehicles();
    bool VehicleSpotAvailable(int slot) const;
    void ClearCharacterTables();
    bool EveryPlayerHasOldResult() const;
    bool IsBannerFinal() const;
    // This machine's player is the only human of the game.
    bool IsLocalPlayerAlone() const;
    // The end menu after the banner; true while a single-player world holds.
    bool UpdateEndMenu();
    void OfferEndMenuWhenDue(bool markShown);

    int32_t mActivationCounter;
    std::vector<Player*> mPlayers;
    std::vector<Dynamic*> mDeterministicDynamics;
    std::vector<Dynamic*> mVisualDynamics;
    std::vector<Item*> mItems;
    std::vector<PlayerSetup> mPlayerSetups;
    std::list<TimeStepCommandSet*> mOpenCommandSets;
    int32_t mCommandDelay;
    int32_t mLag;
    bool mWaiting;
    BloodParticleSystem* mBloodParticleSystem;
    SmokeParticleSystem* mSmokeParticleSystem;
    VX::Texture* mBulletTexture;
    std::deque<VX::Vec2f> mCivilianSpawnQueue;
    InternationalConnectionsManager* mContractManager;
    bool mChildrenGrowUp;
    bool mWifeEngagement;
    int32_t mMaxTraffic;
    int32_t mCurrentTraffic;
    int32_t mLastTrafficSpawnTime;
    std::vector<int32_t> mSpotTimes;
    std::deque<Message*> mMessageQueue;
    bool mPaused;
    Label* mPauseLabel;
    bool mInitialized;
    bool mFastForward;
    int32_t mMaxCivilians;
    bool mCheckOtherFamilies;
    bool mCheckSafeHouseLost;
    int mLocalPlayerNumber;
    int mLocalSlot;
    bool mHosting;
    bool mSinglePlayer;
    bool mSendingStopped;
    bool mLocalOrdersHeld = false;
    int mUnlockNoticeStep;
    // Set by UpdateMenus while the end menu holds the world.
    bool mHeldByEndMenu = false;
    bool mPauseMenuShown = false;
    bool mBannerFinal = false;
    StepEvents mStepEvents;
    // Where the interface takes the events; one for the program.
    static StepEventDrain sStepEventDrain;
    void (*mStepSent)();
    // Set while SpawnNPCs scatters its civilians, so they do not bunch up.
    bool mCrowdingCheck;
    CharacterActivation mCharacterActivation;
    CharacterDeActivation mCharacterDeActivation;
    MessageExecution mMessageExecution;
};

// The program's only World; Launcher::Init creates it.
extern World* g_pWorld;

// The character tables beside the World: the character of each id (0 to 2999),
// the ids in play in activation order, and the ids free for activation.
extern std::vector<Character*>& gCharacterTable;
extern std::list<int>& gActiveCharacterIDs;
extern std::list<int>& gFreeCharacterIDs;
// While the world's step walks gActiveCharacterIDs: the entry it takes next.
// A character leaving play during the walk moves it on past its own id, so
// that the walk never steps onto a freed entry.
extern std::list<int>::iterator*& gActiveCharacterWalk;

// Start positions: the program's defaults (replaced by the map's at game start),
// the current ones, which are taken, and the colour of each (0xRRGGBB).
extern VX::Vec2f (&gDefaultStartPositions)[World::kNumStartPositions];
extern VX::Vec2f (&gStartPositions)[World::kNumStartPositions];
extern bool (&gStartPositionTaken)[World::kNumStartPositions];
extern const int32_t gFamilyColours[World::kNumStartPositions];

// The text colour the interface shares with the world's labels.
extern const VX::RenderColor gInterfaceColour;

