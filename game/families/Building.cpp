/*
 * Runs one building of the game world: the business in it, the family that owns or extorts it, and
 * where its tiles and door lie. Orders enter at ExecuteMessage, which asks CanOrder before
 * ExecuteOrder acts, while Update applies the rules, staffing and pending construction. A rebuild
 * or demolition goes through RetireBusiness and then CreateBusiness, since the first leaves the
 * building without a business. The geometry methods rest on LocalToWorld and its inverse, with the
 * sizes read in the constructor. Code below the families reaches buildings through the
 * BuildingAccess object installed at the end.
 */
#include "game/families/Building.h"

#include <cmath>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "game/sim/orders/BuildingOrders.h"
#include "game/families/Business.h"
#include "game/families/BusinessCatalog.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/EditorView.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/units/Mafioso.h"

// Not owned: the destructor, DeleteAll and the access object's Deselect clear it, so it isn't left
// pointing at a building that is gone.
Building* gSelectedBuilding = nullptr;

void SetSelectedBuilding(Building* building)
{
    gSelectedBuilding = building;
}

namespace
{
// GetDoorPoints and IsPointOutside write the tile size out as 5.0 and its half as 2.5, so a change
// here has to be made there too.
const float kTileSize = 5.0f;
const float kPresenceRadius = 50.0f;

int Now()
{
    return gGameTime.GetTime();
}

bool IsAlive(const Character* character)
{
    return character != nullptr && character->GetHitPoints() > 0;
}

BuildingTile* BuildingTileAt(const VX::Vec2i& pos)
{
    Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(pos) : nullptr;
    return tile != nullptr && tile->mKind == 1 ? static_cast<BuildingTile*>(tile) : nullptr;
}

BuildingObject* RootObject(const VX::Vec2i& pos)
{
    BuildingTile* tile = BuildingTileAt(pos);
    if (tile == nullptr)
        return nullptr;
    return dynamic_cast<BuildingObject*>(TileObjectCatalog::FindObject(tile->mLevelObjects[0]));
}

int MapIniInt(const char* key, int fallback)
{
    return gMapIniFile != nullptr ? gMapIniFile->GetIntValue("Logic", key, fallback) : fallback;
}
} // namespace

// mId is the length of gBuildings before the body adds this building, so it equals the building's
// index: with three buildings listed the next gets id 3. The access object looks buildings up by
// that index, so entries must not be reordered while ids are in use.
Building::Building(EBuildingType type, const VX::Vec2i& tile)
    : mBackBuilt(false), mBusiness(nullptr), mInteriorShown(false), mFloorPlan(nullptr), mTilePos(tile),
      mType(static_cast<EBuildingType>(-1)), mOwner(nullptr), mExtortioner(nullptr), mHoodlumsWanted(true),
      mExtortionShare(1.0f), mId(static_cast<int>(gBuildings.size())), mVisibleStep(-1), mVisibleCached(false),
      mRoofForced(false), mRebuildPending(false), mRebuildStart(0), mRebuildDuration(kConstructionTime),
      mRebuildType(static_cast<EBuildingType>(-1)), mBackConstructionPending(false), mBackConstructionStart(0),
      mBackConstructionDuration(kConstructionTime), mOldBusiness(nullptr), mFrontSize(0, 0), mBackSize(0, 0),
      mFrontOperatePoint(0.0f, 0.0f), mBackOperatePoint(0.0f, 0.0f), mFrontDoorCell(1, 0),
      mBusinessKind(EBusinessKind::GENERAL)
{
    gBuildings.push_back(this);
    if (gTileEngine != nullptr)
        gTileEngine->GetBuildingSizes(tile, mFrontSize, mBackSize);
    // A building the tile engine gives no size still stands on its root tile.
    if (mFrontSize.x <= 0 || mFrontSize.y <= 0)
    {
        mFrontSize = VX::Vec2i(1, 1);
        mBackSize = VX::Vec2i(0, 0);
    }
    BuildLocalMap("", "", false);
    CreateBusiness(type);
}

Building::~Building()
{
    delete mBusiness;
    mBusiness = nullptr;
    // A retired business still held by staff goes with the building too.
    delete mOldBusiness;
    mOldBusiness = nullptr;
    // Cells are unhooked before the floor plan is freed, and only where they still point at this
    // building or its plan, so a cell since given to another building keeps its own.
    if (gMap != nullptr)
    {
        for (int column = 0; column < mFrontSize.x; ++column)
        {
            for (int row = 0; row < mFrontSize.y + mBackSize.y; ++row)
            {
                VX::Vec2i world;
                LocalTileToWorldTile(world, VX::Vec2i(column, row));
                MapElement* element = gMap->GetElementTilePos(world);
                if (element != nullptr && element->mFloorPlan == mFloorPlan)
                    element->mFloorPlan = nullptr;
                // No cell points at a building that is gone.
                if (element != nullptr && element->mBuilding == this)
                    element->mBuilding = nullptr;
            }
        }
    }
    delete mFloorPlan;
    mSkimmers.clear();
    if (gSelectedBuilding == this)
        gSelectedBuilding = nullptr;
}

// Overwrites mBusiness without freeing it, so a caller must first retire the old business, as
// Update and Demolish do. A pending rebuild or back construction is dropped along the way, and the
// new business starts with its back unbuilt.
void Building::CreateBusiness(EBuildingType type)
{
    // Walks held back find the building as it was when the walkers set off.
    Character::SettleAllPlannedMoves();
    const int value = static_cast<int>(type);
    // Numbers outside 2 to 38 become RESIDENTIAL_TRASHY instead of reaching the catalog. A rebuild
    // order can carry such a number, since ExecuteOrder leaves the range to this test.
    if (value < 2 || value > 38)
        type = EBuildingType::RESIDENTIAL_TRASHY;
    mType = type;
    mRebuildPending = false;
    mRebuildType = static_cast<EBuildingType>(-1);
    mBackConstructionPending = false;
    mBackBuilt = false;
    mBusiness = BusinessCatalog::Create(type);
    mBusinessKind = mBusiness->GetBusinessKind();
    mBusiness->AttachToBuilding(this);
    mBusiness->Setup();
    if (mOwner != nullptr)
        mOwner->AddBusinessTypes(mBusiness);
    UpdateOperatePoints();
}

void Building::SetBusiness(Business* business)
{
    // Walks held back find the building as it was when the walkers set off.
    Character::SettleAllPlannedMoves();
    // Handing in the current business must end here: the delete below would free it and the
    // building would keep a dead pointer.
    if (business == mBusiness)
        return;
    delete mBusiness;
    mBusiness = business;
    // The kind stays as it was set: a business put in from outside the
    // factory may stand for any kind.
    if (business != nullptr && business->GetBuilding() != this)
        business->AttachToBuilding(this);
}

int Building::GetFloorPlanFlags() const
{
    return mFloorPlan != nullptr ? mFloorPlan->GetFlags() : 0;
}

// ---------------------------------------------------------------------------
// Ownership

void Building::EndExtortion(Family* keepCollectorFor)
{
    if (mExtortioner == nullptr)
        return;
    Family* extortioner = mExtortioner;
    extortioner->RemoveExtortedBuilding(this);
    mExtortioner = nullptr;
    // The collector stays when the extortioner is the family taking the building over, as SetOwner
    // and a purchase pass the new owner here. StartExtortion passes nullptr, so the old collector
    // is dismissed even when the same family begins again.
    if (mBusiness != nullptr && extortioner != keepCollectorFor)
        mBusiness->DismissCollector();
}

void Building::SetOwner(Family* family)
{
    HoodlumLeaves();
    EndExtortion(family);
    if (family != mOwner)
    {
        mOwner = family;
        if (family != nullptr)
            family->AddBuilding(this);
    }
}

void Building::ClearOwner(bool spawnHoodlums)
{
    // The business is reset while mOwner is still set, and the hoodlums come only after it is
    // null, so they move into a building without an owner. A sale asks for them; a purchase and
    // UpdateRules do not.
    if (mBusiness != nullptr)
    {
        mBusiness->Reset(false);
        mBusiness->SetWorkersSentAway(0);
    }
    if (mOwner != nullptr)
        mOwner->RemoveBuilding(this);
    mOwner = nullptr;
    if (spawnHoodlums)
        SpawnHoodlums();
}

void Building::SpawnHoodlums()
{
    if (g_pWorld == nullptr || mBusiness == nullptr)
        return;
    const ECharacterType types[4] = {HOODLUMLEADER, HOODLUM, HOODLUM, HOODLUM};
    for (ECharacterType type : types)
    {
        Character* hoodlum = g_pWorld->ActivateCharacter(type, mBusiness, false, static_cast<ECharacterType>(-1), -1);
        // A failed activation is skipped; the others still come.
        if (hoodlum == nullptr)
            continue;
        hoodlum->Update();
        // The first Update may remove the hoodlum, so the second runs only if the id still leads
        // to the same character.
        if (Character::FromID(hoodlum->GetID()) == hoodlum)
            hoodlum->Update();
    }
}

void Building::StartExtortion(Family* family, float share)
{
    HoodlumLeaves();
    EndExtortion(nullptr);
    // An owned building can't be extorted. The earlier extortion has ended by now whatever this
    // test says, so a call with no family does nothing more than that.
    if (mOwner == nullptr && mExtortioner == nullptr && family != nullptr)
    {
        mExtortioner = family;
        mExtortionShare = share;
        family->AddExtortedBuilding(this);
    }
}

void Building::StopExtortion(bool notify)
{
    if (mExtortioner == nullptr)
        return;
    mExtortioner->RemoveExtortedBuilding(this);
    mExtortioner = nullptr;
    if (notify && mBusiness != nullptr)
        mBusiness->DismissCollector();
}

bool Building::IsFamilyPresent(Family* family) const
{
    if (family == nullptr)
        return false;
    const VX::Vec2f reference = LocalToWorld(VX::Vec2f(5.0f, 10.0f));
    float radius = kPresenceRadius;
    Character* leaders[6] = {family->GetCapo(), nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 5; ++i)
        leaders[i + 1] = family->GetCapoSotto(i);
    for (int i = 0; i < 6; ++i)
    {
        const Character* leader = leaders[i];
        // A family without a capo passes by the halving below, so its lieutenants keep the full
        // radius of 50.
        if (leader == nullptr)
            continue;
        const MapElement* element = leader->GetCurrentElement();
        // A leader on one of the building's own cells counts in any state. Elsewhere he must be
        // INOFFICE and closer than the radius: at a distance of 30 a capo counts, but a lieutenant
        // whose capo is absent does not, as his limit is 25.
        if (element != nullptr && element->mBuilding == this)
            return true;
        if (leader->GetState() == ECharacterState::INOFFICE && leader->GetPos().Dist(reference) < radius)
            return true;
        // After a capo who is not here the lieutenants must stand closer.
        if (i == 0)
            radius = kPresenceRadius * 0.5f;
    }
    return false;
}

bool Building::HasFamilyMemberInside() const
{
    const Family* family = mOwner != nullptr ? mOwner : mExtortioner;
    if (family == nullptr)
        return false;
    std::vector<Character*> inside;
    CollectCharactersOnFootprint(inside);
    for (const Character* character : inside)
    {
        if (character->GetCharacterClass() == Character::CLASS_MAFIOSO && IsAlive(character) &&
            Mafioso::FamilyOf(character) == family)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Orders

bool Building::CanOrder(int opcode, Family* family) const
{
    switch (opcode)
    {
    case 0:
        // Anyone may try to buy, under the buy's own conditions.
        return true;
    case 7:
        // The extortioner may recruit only while nobody owns the building. With neither, the
        // comparison is against nullptr, which the families from ExecuteMessage never equal, as
        // they come from the gFamilies array.
        return family == (mOwner != nullptr ? mOwner : mExtortioner);
    default:
        // ExecuteOrder relies on this: its rebuild branch uses mOwner without a test of its own.
        return mOwner != nullptr && family == mOwner;
    }
}

bool Building::ExecuteMessage(Message& message)
{
    if (message.mCommand == nullptr)
        return false;
    DataPacker& payload = message.mCommand->mPayload;
    payload.Rewind();
    // Nine bytes are the common head of an order: 4 for the opcode, 1 for the flag and 4 for the
    // family's slot. What follows depends on the opcode, and ExecuteOrder checks its length there.
    if (payload.GetBytesLeft() < 9)
        return false;
    const int opcode = payload.ReadInt();
    const bool flag = payload.ReadByte() > 0;
    const int slot = payload.ReadInt();
    if (slot < 0 || slot >= Family::kNumFamilies)
        return false;
    Family* family = &gFamilies[slot];
    // Who may give each order: the same answer on every machine.
    if (!CanOrder(opcode, family))
        return false;
    return ExecuteOrder(opcode, flag, family, message);
}

bool Building::ExecuteOrder(int opcode, bool flag, Family* family, Message& message)
{
    DataPacker& payload = message.mCommand->mPayload;
    switch (opcode)
    {
    case 0:
    {
        // The buyer needs a leader here, while a living member of the owning or extorting family
        // inside, a hoodlum or an NPC building stops the purchase. These tests come before the
        // money is touched, so a purchase they refuse costs nothing.
        if (!IsFamilyPresent(family) || HasFamilyMemberInside() || mBusiness == nullptr ||
            mBusiness->GetHoodlum() != nullptr || mBusiness->IsNPCBuilding())
            return false;
        if (!family->UseMoney(mBusiness->GetCost(), false))
            return false;
        // The old owner leaves before the buyer is entered: ClearOwner sets mOwner to nullptr and
        // would otherwise wipe out the buyer.
        if (mOwner != nullptr)
            ClearOwner(false);
        HoodlumLeaves();
        EndExtortion(family);
        mOwner = family;
        family->AddBuilding(this);
        return true;
    }
    case 1:
    {
        if (mOwner == nullptr || mBusiness == nullptr)
            return false;
        // Paid before ClearOwner, which drops the pointer to the family being paid.
        mOwner->AddMoney(mBusiness->GetCost() / 2, true, false);
        ClearOwner(true);
        return true;
    }
    case 4:
    {
        if (payload.GetBytesLeft() < 8 || mBusiness == nullptr)
            return false;
        const float x = payload.ReadFloat();
        const float y = payload.ReadFloat();
        // A point from a peer: nothing that is not a number reaches the business.
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        mBusiness->SetRallyPoint(flag, VX::Vec2f(x, y));
        // Only this machine's marker follows, after the step; nothing of the
        // world does.
        if (family != nullptr)
        {
            StepEvent moved;
            moved.mKind = StepEvent::RALLY_POINT_SET;
            moved.mValue = flag ? 1 : 0;
            moved.mFamily = family;
            PostStepEvent(moved);
        }
        return true;
    }
    case 5:
        mRebuildPending = false;
        return true;
    case 7:
    case 8:
    case 9:
    {
        if (payload.GetBytesLeft() < 4 || mBusiness == nullptr)
            return false;
        const ECharacterType type = static_cast<ECharacterType>(payload.ReadInt());
        if (opcode == 7)
            return mBusiness->RecruitFromTable(type, flag);
        if (opcode == 8)
            mBusiness->BlockRecruitType(type, flag);
        else
            mBusiness->UnblockRecruitType(type, flag);
        return true;
    }
    default:
        break;
    }
    if (opcode >= BuildingOrders::kFirstBusinessOrder)
    {
        if (mBusiness == nullptr)
            return false;
        // Winds back the nine bytes read so far, so HandleCommand gets the payload from its first
        // byte, opcode included.
        payload.Rewind();
        return mBusiness->HandleCommand(message);
    }
    if (opcode < 0)
        return false;
    // Reached by opcodes below kFirstBusinessOrder that have no case above. The price is taken now
    // and Update does the rebuild once mRebuildDuration has passed; ordering again in the meantime
    // costs the price again and restarts the wait.
    if (!mOwner->UseMoney(kRebuildPrice, false))
        return false;
    // The opcode is the wanted type plus 10, so 22 asks for type 12; CreateBusiness replaces a
    // type it does not accept.
    mRebuildType = static_cast<EBuildingType>(opcode - 10);
    mRebuildPending = true;
    mRebuildStart = Now();
    return true;
}

// ---------------------------------------------------------------------------
// Per-step update

void Building::UpdateRules()
{
    Character* manager = mBusiness->GetStoreManager();
    // Only a mafioso among the store managers belongs to a family.
    Mafioso* member = manager != nullptr && manager->GetCharacterClass() == Character::CLASS_MAFIOSO
                          ? static_cast<Mafioso*>(manager)
                          : nullptr;
    // Extortion lapses once the building has neither a hoodlum nor a store manager left.
    if (mOwner == nullptr && mExtortioner != nullptr && mBusiness->GetHoodlum() == nullptr && manager == nullptr)
    {
        mExtortioner->RemoveExtortedBuilding(this);
        mExtortioner = nullptr;
        mBusiness->DismissCollector();
    }
    if (mBusinessKind != EBusinessKind::SAFEHOUSE)
    {
        if (mOwner != nullptr)
        {
            // A manager without a family joins the owner's before the test below, so he can be the
            // member inside that keeps the building owned.
            if (member != nullptr && member->GetFamily() == nullptr)
                member->SetFamily(mOwner);
            if (!HasFamilyMemberInside())
                ClearOwner(false);
        }
        else if (member != nullptr && member->GetFamily() != nullptr)
        {
            // RemoveCharacter is reached through the member's own family pointer, so it has to run
            // before that pointer is cleared.
            member->GetFamily()->RemoveCharacter(member);
            member->SetFamily(nullptr);
        }
        return;
    }
    // A safehouse isn't lost by being empty. It takes a living soldier of another family inside,
    // with none of the owner's people there.
    if (HasFamilyMemberInside())
        return;
    std::vector<Character*> inside;
    CollectCharactersOnFootprint(inside);
    for (const Character* character : inside)
    {
        const Family* family = Mafioso::FamilyOf(character);
        const bool soldier = family != nullptr && static_cast<const Mafioso*>(character)->GetMafiosoType() == Mafioso::kSoldier;
        if (IsAlive(character) && soldier && family != mOwner)
        {
            ClearOwner(false);
            return;
        }
    }
}

void Building::UpdateStoreManagers()
{
    if (mBusiness->GetStoreManager() != nullptr || mFloorPlan == nullptr || (mFloorPlan->GetFlags() & 1) == 0)
        return;
    const int step = gGameTime.GetStep();
    // Both draws are made in every such step, whatever the business.
    const float first = gRandomGeneral.NextFloat();
    const float second = gRandomGeneral.NextFloat();
    const BusinessLevelProperties* properties = BusinessProperties::Find(mBusiness->GetFrontType(), 0);
    const ECharacterType manager =
        properties != nullptr ? properties->mStoreManagerType : static_cast<ECharacterType>(-1);
    const bool priestly = manager == PRIEST || manager == BLACKPRIEST;
    const bool allowed = MapIniInt("NoStoreManagers", 0) == 0 && g_pWorld != nullptr && manager != -1;
    // In steps 0 and 1 the manager comes at once; later the draw has to exceed 0.997, so a vacant
    // post waits a random time. A priestly type needs the next branch, with its stricter 0.999,
    // and a church: elsewhere neither branch takes it and nobody comes.
    if ((first > 0.997f || step < 2) && allowed && !priestly && mBusinessKind != EBusinessKind::SAFEHOUSE)
        g_pWorld->ActivateCharacter(NPCSTOREMANAGER, mBusiness, false, manager, -1);
    if ((second > 0.999f || step < 2) && allowed && priestly && mBusinessKind == EBusinessKind::CHURCH)
        g_pWorld->ActivateCharacter(PRIEST, mBusiness, false, manager, -1);
}

// Needs a business and leaves mBusiness null, so the caller has to create a new one next. If
// people are still in the old business it is kept as mOldBusiness, and Update frees it once it is
// unoccupied.
void Building::RetireBusiness()
{
    // Walks held back find the building as it was when the walkers set off.
    Character::SettleAllPlannedMoves();
    if (mOwner != nullptr)
        mOwner->RemoveBusinessTypes(mBusiness);
    mBusiness->Retire();
    if (mOldBusiness != nullptr && mOldBusiness->IsUnoccupied())
    {
        delete mOldBusiness;
        mOldBusiness = nullptr;
    }
    // One retired business is kept; an older one still occupied goes now.
    delete mOldBusiness;
    mOldBusiness = mBusiness;
    mBusiness = nullptr;
    if (mOldBusiness->IsUnoccupied())
    {
        delete mOldBusiness;
        mOldBusiness = nullptr;
    }
}

void Building::FinishBackConstruction()
{
    mBackBuilt = true;
    mInteriorShown = true;
    // Clearing the flag here also serves BuildBackNow, which comes without a wait: otherwise a
    // construction already running would finish a second time.
    mBackConstructionPending = false;
    if (mBusiness == nullptr)
        return;
    std::string frontBuilding;
    std::string backBuilding;
    std::string frontWalk;
    std::string backWalk;
    mBusiness->GetMapFiles(frontBuilding, backBuilding, frontWalk, backWalk);
    LoadMapSetup(frontBuilding, backBuilding, frontWalk, backWalk);
}

void Building::Update()
{
    if (mBusiness != nullptr)
        mBusiness->Update();
    // Run any earlier, the rules could take the owner from a building whose people have not
    // arrived yet; UpdateStoreManagers brings the first managers in steps 0 and 1.
    if (mBusiness != nullptr && gGameTime.GetStep() > 1)
        UpdateRules();
    if (mBusiness != nullptr)
        UpdateStoreManagers();
    if (mRebuildPending && Now() - mRebuildStart > mRebuildDuration && mBusiness != nullptr)
    {
        const EBuildingType type = mRebuildType;
        RetireBusiness();
        // The new business goes in right after the old one retires, so the step does not end
        // without one; the owner or extortioner stays.
        CreateBusiness(type);
        mRebuildPending = false;
    }
    if (mBackConstructionPending && Now() - mBackConstructionStart > mBackConstructionDuration)
        FinishBackConstruction();
    if (mOldBusiness != nullptr && mOldBusiness->IsUnoccupied())
    {
        delete mOldBusiness;
        mOldBusiness = nullptr;
    }
}

void Building::StartBackConstruction()
{
    mBackConstructionStart = Now();
    mBackConstructionPending = true;
}

void Building::BuildBackNow()
{
    FinishBackConstruction();
}

EBuildingType Building::DemolishedTypeFor(int width, int depth)
{
    if (width == 3 && depth >= 2 && depth <= 5)
    {
        // The depth picks from the types for width 3: depth 4 gives index 2, DEMOLISHED_3X4. The
        // bounds 2 to 5 keep the index within the four entries.
        const EBuildingType types[4] = {EBuildingType::DEMOLISHED_3X2, EBuildingType::DEMOLISHED_3X3,
                                        EBuildingType::DEMOLISHED_3X4, EBuildingType::DEMOLISHED_3X5};
        return types[depth - 2];
    }
    if (width == 2 && depth == 4)
        return EBuildingType::DEMOLISHED_2X4;
    if (width == 4 && depth == 4)
        return EBuildingType::DEMOLISHED_4X4;
    return EBuildingType::CONSTRUCTION_COMPANY;
}

// Takes effect at once and keeps the owner or extortioner. CreateBusiness clears mRebuildPending,
// so a rebuild ordered earlier is dropped.
void Building::Demolish()
{
    VX::Vec2i footprint;
    GetFootprint(footprint);
    const EBuildingType type = DemolishedTypeFor(footprint.x, footprint.y);
    if (mBusiness != nullptr)
        RetireBusiness();
    CreateBusiness(type);
}

// ---------------------------------------------------------------------------
// Geometry

void Building::GetSizes(VX::Vec2i& front, VX::Vec2i& back) const
{
    front = mFrontSize;
    back = mBackSize;
}

void Building::GetFootprint(VX::Vec2i& out) const
{
    // The back lies behind the front and is taken to be as wide, so only the depths add up: a
    // front of 3 by 2 with a back 2 deep gives 3 by 4.
    out = VX::Vec2i(mFrontSize.x, mFrontSize.y + mBackSize.y);
}

// Asks the tile engine afresh, so the answer can be 0 by 0 where GetFootprint gives the 1 by 1 set
// in the constructor.
void Building::GetTileFootprint(int& width, int& depth) const
{
    width = 0;
    depth = 0;
    if (gTileEngine == nullptr)
        return;
    VX::Vec2i front;
    VX::Vec2i back;
    gTileEngine->GetBuildingSizes(mTilePos, front, back);
    width = front.x;
    depth = front.y + back.y;
}

MapElement* Building::GetTileElement(int x, int y) const
{
    if (gMap == nullptr)
        return nullptr;
    VX::Vec2i world;
    LocalTileToWorldTile(world, VX::Vec2i(x, y));
    return gMap->GetElementTilePos(world);
}

int Building::GetCornerType() const
{
    const BuildingTile* tile = BuildingTileAt(mTilePos);
    return tile != nullptr ? tile->GetShopShape() : 0;
}

int Building::GetRotation() const
{
    const Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(mTilePos) : nullptr;
    return tile != nullptr ? tile->GetRotation() : 0;
}

// Local y starts at the far edge of the back. With a back 2 tiles deep, local y 10 becomes 10 - 5
// * 2 = 0 relative to the root tile, and WorldToLocal adds the same 10 again.
VX::Vec2f Building::LocalToWorld(const VX::Vec2f& local) const
{
    // The root tile is the front's first; the back lies behind it.
    const VX::Vec2f fromRoot(local.x, local.y - kTileSize * static_cast<float>(mBackSize.y));
    return BuildingFloorPlan::LocalToWorldAt(mTilePos, GetRotation(), fromRoot);
}

VX::Vec2f Building::WorldToLocal(const VX::Vec2f& world) const
{
    VX::Vec2f local = BuildingFloorPlan::WorldToLocalAt(mTilePos, GetRotation(), world);
    local.y += kTileSize * static_cast<float>(mBackSize.y);
    return local;
}

void Building::LocalTileToWorldTile(VX::Vec2i& out, const VX::Vec2i& local) const
{
    // The 0.1 puts the point just inside the tile, so tile (1, 2) is sampled at (5.1, 10.1). A
    // point right on the edge, once turned by the rotation, could lie on a neighbour's border and
    // floor would pick that tile.
    const VX::Vec2f world = LocalToWorld(VX::Vec2f(kTileSize * static_cast<float>(local.x) + 0.1f,
                                                   kTileSize * static_cast<float>(local.y) + 0.1f));
    // floor is needed because a bare cast rounds towards zero: a world x of -0.1 belongs to tile
    // -1, and the cast alone would give 0.
    out = VX::Vec2i(static_cast<int>(std::floor(world.x / kTileSize)), static_cast<int>(std::floor(world.y / kTileSize)));
}

void Building::GetDoorPosition(VX::Vec2f& out) const
{
    VX::Vec2i cell = mFrontDoorCell;
    // The plan's flagged cell is used unless the business has a separate back that is not built
    // yet; then, or without a plan, the door is at mFrontDoorCell.
    if (mFloorPlan != nullptr && !(mBusiness != nullptr && mBusiness->HasSeparateBack() && !mBackBuilt))
        cell = mFloorPlan->GetFlaggedCell();
    const VX::Vec2f local((static_cast<float>(cell.x) + 0.5f) * Map::kCellSize,
                          (static_cast<float>(cell.y) + 0.5f) * Map::kCellSize);
    out = LocalToWorld(local);
}

void Building::GetSpot(VX::Vec2f& out, bool first) const
{
    // Both spots are the entrance until the floor plans mark spots of their
    // own: a point the walks can reach from the street.
    (void)first;
    GetDoorPosition(out);
}

int Building::GetEntranceHeading() const
{
    if (mFloorPlan == nullptr || mFloorPlan->GetLocalMap() == nullptr)
        return 0;
    const VX::Vec2i cell = mFloorPlan->GetFlaggedCell();
    const Map* map = mFloorPlan->GetLocalMap();
    const int flags = map->IsLegal(cell) ? static_cast<int>(map->GetAccessMask(cell)) : 0;
    // Headings run in sixteenths of a turn, so one quarter turn of the building is 4. The mask
    // wraps negative results: direction 2 with rotation 1 gives -2, which becomes 14.
    return (CostFlagsToDirection(flags) - 4 * GetRotation()) & 15;
}

bool Building::HasRootObject() const
{
    return RootObject(mTilePos) != nullptr;
}

void Building::GetDoorPoints(VX::Vec2f& a, VX::Vec2f& b) const
{
    VX::Vec3f direction(0.0f, 0.0f, 1.0f);
    // Without a root object the door faces local +y, which is z here, and lies 5 units from the
    // middle of the front.
    VX::Vec3f centre(0.0f, 0.0f, 5.0f);
    const BuildingObject* object = RootObject(mTilePos);
    if (object != nullptr)
        object->GetDoor(direction, centre);
    // Starts from the middle of the front, counted from the far edge of the back. A front of 3 by
    // 2 with a back 1 deep has it at (7.5, 5 + 5 = 10); the default centre moves the door to (7.5,
    // 15), the front's outer edge.
    const VX::Vec2f local(static_cast<float>(mFrontSize.x) * 2.5f + centre.x,
                          static_cast<float>(mBackSize.y) * 5.0f + static_cast<float>(mFrontSize.y) * 2.5f + centre.z);
    a = LocalToWorld(local);
    b = LocalToWorld(VX::Vec2f(local.x + direction.x, local.y + direction.z));
}

void Building::GetDoorSegment(VX::Vec2f& a, VX::Vec2f& b) const
{
    VX::Vec2f pointA;
    VX::Vec2f pointB;
    GetDoorPoints(pointA, pointB);
    VX::Vec2f u = pointB - pointA;
    const float length = u.Len();
    // No division when both points coincide; u then stays zero and the segment shrinks to a single
    // point.
    if (length > 0.0f)
        u = VX::Vec2f(u.x / length, u.y / length);
    // The segment reaches half a unit to either side of the door point along the facing direction,
    // so it is 1 long and crosses the door line instead of lying on it.
    const VX::Vec2f half(u.x * 0.5f, u.y * 0.5f);
    a = pointA - half;
    b = pointA + half;
}

bool Building::IsOutsideDoor(const VX::Vec2f& point) const
{
    if (!HasRootObject())
        return false;
    VX::Vec2f a;
    VX::Vec2f b;
    GetDoorPoints(a, b);
    const VX::Vec2f d = b - a;
    // Compares how far both points lie along the door's outward direction. With a at (7, 15) and b
    // at (7, 16), d is (0, 1), and the point (3, 16) is outside as 16 > 15. A point level with the
    // door is not.
    return d.x * point.x + d.y * point.y > d.x * a.x + d.y * a.y;
}

bool Building::IsPointOutside(const VX::Vec2f& point) const
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
    if (element == nullptr || element->mBuilding != this)
        return true;
    const VX::Vec2f local = WorldToLocal(point);
    const float back = static_cast<float>(mBackSize.y);
    const float depth = static_cast<float>(mFrontSize.y);
    const float width = static_cast<float>(mFrontSize.x);
    switch (GetCornerType())
    {
    case 1:
        // The corner at the largest x and y is cut off. For width 3, depth 2 and back 1 the limit
        // is 5 * 6 - 5 = 25, so (15, 15) with its sum of 30 is outside, while (10, 14) is inside.
        return local.x + local.y > 5.0f * (back + depth + width) - 5.0f;
    case 2:
        // The same cut at the corner where x is 0: with those sizes the limit is 10, so (0, 15) is
        // outside, while (6, 15) gives 9 and is inside.
        return local.y - local.x > 5.0f * (back + depth) - 5.0f;
    default:
        return false;
    }
}

void Building::GetOperatePoint(VX::Vec2f& out, bool front) const
{
    out = front ? mFrontOperatePoint : mBackOperatePoint;
}

void Building::CollectCharactersOnFootprint(std::vector<Character*>& out) const
{
    out.clear();
    if (gMap == nullptr)
        return;
    for (int column = 0; column < mFrontSize.x; ++column)
    {
        for (int row = 0; row < mFrontSize.y + mBackSize.y; ++row)
        {
            VX::Vec2i world;
            LocalTileToWorldTile(world, VX::Vec2i(column, row));
            const MapElement* element = gMap->GetElementTilePos(world);
            if (element == nullptr)
                continue;
            for (Character* character : element->mCharacters)
            {
                if (character != nullptr)
                    out.push_back(character);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Rendering

bool Building::IsVisibleToLocalPlayer()
{
    if (gEditorView.IsEditorRunning())
        return false;
    const int step = gGameTime.GetStep();
    // The footprint is searched at most once per step; later calls in that step return the stored
    // answer.
    if (mVisibleStep == step)
        return mVisibleCached;
    mVisibleStep = step;
    mVisibleCached = false;
    const int slot = g_pWorld != nullptr ? g_pWorld->GetLocalPlayerNumber() : -1;
    if (gMap == nullptr)
        return false;
    for (int column = 0; column < mFrontSize.x && !mVisibleCached; ++column)
    {
        for (int row = 0; row < mFrontSize.y + mBackSize.y; ++row)
        {
            VX::Vec2i world;
            LocalTileToWorldTile(world, VX::Vec2i(column, row));
            const MapElement* element = gMap->GetElementTilePos(world);
            if (element != nullptr && element->IsVisibleTo(slot))
            {
                mVisibleCached = true;
                break;
            }
        }
    }
    return mVisibleCached;
}

bool Building::IsRoofShown()
{
    // The roof comes off only for an interior that is to be shown, and then only if the local
    // player sees a cell of the building or mRoofForced is set.
    return !(mInteriorShown && (IsVisibleToLocalPlayer() || mRoofForced));
}

void Building::UpdateInteriorFlags(bool alwaysShown, bool forced)
{
    mRoofForced = forced;
    mInteriorShown = mBackBuilt || alwaysShown;
}


void Building::DeleteAll()
{
    std::vector<Building*> buildings;
    // The list is emptied before the first delete, so GetBuilding cannot hand out a building
    // already freed while others are being destroyed, and ids start from 0 again.
    buildings.swap(gBuildings);
    for (Building* building : buildings)
        delete building;
    gSelectedBuilding = nullptr;
}

namespace
{
// What the code below the families asks of a building and does to it.
class FamiliesBuildingAccess : public BuildingAccess
{
public:
    Building* GetBuilding(int id) const override
    {
        if (id < 0 || id >= static_cast<int>(gBuildings.size()))
            return nullptr;
        return gBuildings[static_cast<size_t>(id)];
    }
    int GetId(const Building* building) const override { return building->GetId(); }
    EBuildingType GetBuildingType(const Building* building) const override { return building->GetBuildingType(); }
    EBusinessKind GetBusinessKind(const Building* building) const override { return building->GetBusinessKind(); }
    VX::Vec2i GetRootTile(const Building* building) const override { return building->GetRootTile(); }
    int GetRotation(const Building* building) const override { return building->GetRotation(); }
    int GetCornerType(const Building* building) const override { return building->GetCornerType(); }
    void GetSizes(const Building* building, VX::Vec2i& front, VX::Vec2i& back) const override
    {
        building->GetSizes(front, back);
    }
    void GetFootprint(const Building* building, VX::Vec2i& out) const override { building->GetFootprint(out); }
    VX::Vec2f LocalToWorld(const Building* building, const VX::Vec2f& local) const override
    {
        return building->LocalToWorld(local);
    }
    void LocalTileToWorldTile(const Building* building, VX::Vec2i& out, const VX::Vec2i& local) const override
    {
        building->LocalTileToWorldTile(out, local);
    }
    void GetDoorSegment(const Building* building, VX::Vec2f& a, VX::Vec2f& b) const override
    {
        building->GetDoorSegment(a, b);
    }
    bool IsPointOutside(const Building* building, const VX::Vec2f& point) const override
    {
        return building->IsPointOutside(point);
    }
    void Demolish(Building* building) const override { building->Demolish(); }
    void DestroyBusinessDoor(Building* building) const override
    {
        if (building->GetBusiness() != nullptr)
            building->GetBusiness()->DestroyDoor();
    }
    void Deselect(const Building* building) const override
    {
        if (gSelectedBuilding == building)
            SetSelectedBuilding(nullptr);
    }
    Family* GetOwner(const Building* building) const override { return building->GetOwner(); }
    Family* GetExtortioner(const Building* building) const override { return building->GetExtortioner(); }
    Building* GetBusinessBuilding(const Business* business) const override { return business->GetBuilding(); }

    bool IsOutsideDoor(const Building* building, const VX::Vec2f& point) const override
    {
        return building->IsOutsideDoor(point);
    }
    bool IsBusinessDoorClosed(const Building* building) const override
    {
        const Business* business = building->GetBusiness();
        return business != nullptr && business->IsDoorClosed();
    }
    Business* GetBusiness(const Building* building) const override { return building->GetBusiness(); }
    VX::Vec2f WorldToLocal(const Building* building, const VX::Vec2f& world) const override
    {
        return building->WorldToLocal(world);
    }

    bool FindByTileID(int tileObjectId, int& level, EBusinessType& type) const override
    {
        return BusinessProperties::FindByTileID(tileObjectId, level, type);
    }
    Building* MakeBuilding(EBuildingType type, const VX::Vec2i& tile) const override
    {
        // The constructor enters the building in gBuildings, and DeleteAll frees it from there, so
        // the caller must not delete it.
        return new Building(type, tile);
    }
    bool HasSeparateBack(const Building* building) const override
    {
        const Business* business = building->GetBusiness();
        return business != nullptr && business->HasSeparateBack();
    }
    // First half of a pair: it passes (-1, -1) in place of the mafioso's tile, and
    // RestoreFamilySight later passes the real one for the characters collected in told. The list
    // is added to, not emptied, and those characters must still exist when it is handed back.
    void WithdrawFamilySight(std::vector<Character*>& told) const override
    {
        for (int id : gActiveCharacterIDs)
        {
            if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
                continue;
            Character* character = gCharacterTable[static_cast<size_t>(id)];
            if (character == nullptr || character->GetCharacterClass() != 2)
                continue;
            told.push_back(character);
            Mafioso* mafioso = static_cast<Mafioso*>(character);
            mafioso->UpdateFamilySight(VX::Vec2i(-1, -1), mafioso->GetDirectionIndex(), true, false);
        }
    }
    void RestoreFamilySight(Map* map, const std::vector<Character*>& told) const override
    {
        for (Character* character : told)
        {
            Mafioso* mafioso = static_cast<Mafioso*>(character);
            // The tile is worked out now, from the given map and the current position, so a
            // mafioso who moved in between is restored where he stands.
            mafioso->UpdateFamilySight(map->GetTilePos(mafioso->GetPos()), mafioso->GetDirectionIndex(), true, false);
        }
    }
    bool IsInteriorHidden(const Building* building) const override { return building->IsInteriorHidden(); }
    EBusinessKind GetBusinessKind(const Business* business) const override { return business->GetBusinessKind(); }
};

// Has to stand above kBuildingAccessInstalled: objects at this level are set up in the order they
// are written, and Install receives the address of this one.
const FamiliesBuildingAccess kBuildingAccess;
// Installed as the program starts, before any building can be made.
const bool kBuildingAccessInstalled = (BuildingAccess::Install(&kBuildingAccess), true);
} // namespace
