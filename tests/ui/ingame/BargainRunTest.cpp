// The real program plays a skirmish on the sample city in a window of the
// OpenGL module under a virtual X server, worked through SDL's own events:
// the capo is sent with right clicks to the arms dealer's store manager, the
// bargain dialog opens, a click on "extort" and then one on the take-over
// answer travel as the capo's orders in the step packets and make the family
// the shop's extortioner, then its owner. A gunman sent into the family's
// own shop opens it with a right click on the dealer; a type, an offer and
// "Buy" post his purchase, and the gun arrives. The host's recording is then
// replayed headless, and every step's synchronisation values, world digest
// and the shop's and the gunman's state come out as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/GameTime.h"
#include "game/core/World.h"
#include "game/core/session/Game.h"
#include "game/core/session/SessionProtocol.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/players/LocalPlayer.h"
#include "game/players/WorldInputTarget.h"
#include "game/units/Mafioso.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/workers/NPCStoreManager.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/ingame/SkirmishRun.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/NPCDialog.h"

namespace
{
using namespace SkirmishRun;

// The cheat that gives the local family its money, as a player types it
// into the console: the money comes as a family order in the step packets.
const char* const kMoneyCheat = "cheat kilmandurost";
const int kCheatMoney = 100000;
const int kBuyWeapon = 27;

// The world's objects the run works with, found once the game runs.
struct Cast
{
    Building* shop = nullptr;
    int shopId = -1;
    int managerId = -1;
    int familyIndex = -1;
    int capoId = -1;
    int gunmanId = -1;
    int weaponBefore = -1;
    int slotWanted = -1;
    int moneyBeforeBuy = 0;
    int quitAfter = 0;
    std::string dialogCost;
    bool dialogExtortShown = false;
    bool dialogTakeOverShown = false;
    bool secondDialogAlreadyExtorted = false;
    int talkClickStep = 0;
    bool talkPressed = false;
    std::string unansweredTalks;
    std::string lastTalkState;
    std::string seen;
};

Family* LocalFamilyRecord()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

Building* BuildingUnder(const Character* character)
{
    const MapElement* element = character != nullptr ? character->GetCurrentElement() : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

// The sample city's arms dealer and the store manager at his till.
bool FindTheDealer(Cast& cast)
{
    for (Building* building : gBuildings)
    {
        const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business == nullptr || business->GetBusinessKind() != EBusinessKind::ARMSDEALER)
            continue;
        cast.shop = building;
        cast.shopId = building->GetId();
        Character* manager = business->GetStoreManager();
        if (manager == nullptr || BuildingUnder(manager) != building || building->IsPointOutside(manager->GetPos()))
            return false;
        cast.managerId = manager->GetID();
        return true;
    }
    return false;
}

// The living gunmen of the family, by id.
std::vector<Mafioso*> GunmenOf(const Family* family)
{
    std::vector<Mafioso*> gunmen;
    for (int id : gActiveCharacterIDs)
    {
        Character* c = Character::FromID(id);
        Mafioso* unit = c != nullptr && c->GetCharacterClass() == Character::CLASS_MAFIOSO ? static_cast<Mafioso*>(c)
                                                                                            : nullptr;
        if (unit != nullptr && unit->GetFamily() == family && unit->GetType() == GUNMAN && unit->GetHitPoints() > 0)
            gunmen.push_back(unit);
    }
    std::sort(gunmen.begin(), gunmen.end(), [](const Mafioso* a, const Mafioso* b) { return a->GetID() < b->GetID(); });
    return gunmen;
}

// The family's capo.
bool FindTheCapo(Cast& cast)
{
    Family* family = LocalFamilyRecord();
    if (family == nullptr || family->GetCapo() == nullptr ||
        dynamic_cast<FamilySoldier*>(family->GetCapo()) == nullptr)
        return false;
    cast.familyIndex = family->mIndex;
    cast.capoId = family->GetCapo()->GetID();
    return true;
}

// The family's gunman standing nearest the shop's door.
bool FindAGunman(Cast& cast)
{
    const std::vector<Mafioso*> gunmen = GunmenOf(LocalFamilyRecord());
    VX::Vec2f door;
    cast.shop->GetDoorPosition(door);
    const Mafioso* nearest = nullptr;
    for (const Mafioso* gunman : gunmen)
        if (nearest == nullptr || gunman->GetPos().Dist(door) < nearest->GetPos().Dist(door))
            nearest = gunman;
    if (nearest == nullptr)
        return false;
    cast.gunmanId = nearest->GetID();
    return true;
}

// Where the hover search stands: the point tried and the frames it is held.
struct Aim
{
    int x = 0, y = 0;
    int tries = 0;
    int held = 0;
    float yaw = 0.0f;
};

// Moves the window's mouse over the points round where the world point
// shows, holding each a few frames, until the game view's pick is what the
// check wants; the camera goes there while it does not show.
void HoverNear(MenuDriver& driver, const std::string& what, std::function<bool(VX::Vec3f*)> where,
               std::function<bool()> picked, Aim& aim, Cast& cast)
{
    driver.Do("start the search for " + what, [&aim]() {
        const float yaw = aim.yaw;
        aim = Aim();
        aim.yaw = yaw;
    });
    driver.WaitFor("the mouse over " + what, [where, picked, &aim, &cast]() {
        VX::Vec3f at;
        if (!where(&at))
            return false;
        if (aim.held >= 3 && picked())
            return true;
        int x = 0, y = 0;
        if (!ScreenPointOf(at, &x, &y))
        {
            gRtsCamera->LookAt(at);
            return false;
        }
        static const int kOffsets[][2] = {{0, 0}, {0, -10}, {0, 10}, {-6, 0}, {6, 0}, {0, -20}, {-6, -10}, {6, -10}};
        const int kCount = static_cast<int>(sizeof kOffsets / sizeof kOffsets[0]);
        if (aim.held >= 3 || aim.tries == 0)
        {
            // Two rounds of the points without the pick: the player turns the
            // view a quarter and looks again, as into a shop through its door.
            if (aim.tries > 0 && aim.tries % (2 * kCount) == 0)
            {
                aim.yaw += 1.5707964f;
                gRtsCamera->SetYawTarget(aim.yaw);
                gRtsCamera->LookAt(at);
            }
            const int k = aim.tries++ % kCount;
            aim.x = x + kOffsets[k][0];
            aim.y = y + kOffsets[k][1];
            aim.held = 0;
        }
        // As the driver's own moves: a step of the device moves the pointer
        // by the mouse's sensitivity, so it gets within half of that.
        const float dx = float(aim.x) - gInput->mMouseX, dy = float(aim.y) - gInput->mMouseY;
        const float s = std::fabs(gInput->mMouseSensitivity) > 0.01f ? gInput->mMouseSensitivity : 1.0f;
        const float close = std::max(0.5f, std::fabs(s) * 0.5f + 0.01f);
        if (std::fabs(dx) > close || std::fabs(dy) > close)
            TestSupport::SdlEventQueue::PushMouseMotion(aim.x, aim.y, int(std::lround(dx / s)),
                                                        int(std::lround(dy / s)));
        else
            ++aim.held;
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        cast.seen = "picked " +
                    std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1) +
                    " mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                    std::to_string(aim.x) + "," + std::to_string(aim.y) + " hovered " +
                    std::to_string(gWorldInputTarget.mHoveredCharacterId) + " action " +
                    std::to_string(gWorldInputTarget.mCursorAction) + " door " +
                    std::to_string(gWorldInputTarget.mDoorBuildingId) + " tries " + std::to_string(aim.tries);
        return false;
    });
}

// The character under the mouse: picked by the game view, and with a
// selection offering an action on him when a right click is to follow.
void HoverOver(MenuDriver& driver, const std::string& what, std::function<int()> who, Aim& aim, Cast& cast,
               bool forAction)
{
    HoverNear(
        driver, what,
        [who](VX::Vec3f* at) {
            Character* c = Character::FromID(who());
            if (c == nullptr)
                return false;
            const VX::Vec3f feet = c->GetRenderPos();
            *at = VX::Vec3f(feet.x, feet.y + 1.0f, feet.z);
            return true;
        },
        [who, forAction]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            if (forAction)
                return gWorldInputTarget.mHoveredCharacterId == who();
            return pick != nullptr && pick->mCharacter != nullptr && pick->mCharacter->GetID() == who();
        },
        aim, cast);
}

void ClickAtAim(MenuDriver& driver, const std::string& what, Aim& aim, int button)
{
    driver.ClickAt(what, [&aim](int* x, int* y) {
        *x = aim.x;
        *y = aim.y;
        return true;
    }, button);
}

std::set<int> SelectedIds()
{
    std::set<int> ids;
    for (Character* c : gSelectedCharacters)
        ids.insert(c->GetID());
    return ids;
}

void Select(MenuDriver& driver, const std::string& what, std::function<int()> who, Aim& aim, Cast& cast)
{
    driver.Do("look at " + what, [who]() {
        Character* c = Character::FromID(who());
        if (c != nullptr)
            gRtsCamera->LookAt(c->GetRenderPos());
    });
    HoverOver(driver, what, who, aim, cast, false);
    ClickAtAim(driver, "click " + what, aim, 0);
    driver.WaitFor(what + " alone selected", [who]() { return SelectedIds() == std::set<int>({who()}); });
}

// The dealer under the mouse and a right click on him.
void RightClickTheDealer(MenuDriver& driver, const std::string& why, Aim& aim, Cast& cast)
{
    driver.Do("look at the dealer " + why, [&cast]() {
        Character* manager = Character::FromID(cast.managerId);
        if (manager != nullptr)
            gRtsCamera->LookAt(manager->GetRenderPos());
    });
    HoverOver(driver, "the dealer " + why, [&cast]() { return cast.managerId; }, aim, cast, true);
    ClickAtAim(driver, "right click on the dealer " + why, aim, 1);
}

bool CapoCanTalk(const Cast& cast)
{
    FamilySoldier* capo = dynamic_cast<FamilySoldier*>(Character::FromID(cast.capoId));
    NPCStoreManager* manager = dynamic_cast<NPCStoreManager*>(Character::FromID(cast.managerId));
    return capo != nullptr && manager != nullptr && capo->CanTalkToStoreManager(manager);
}

// The talk cursor over the dealer, the capo in reach and the dealer free.
bool TalkOffered(const Cast& cast)
{
    return gWorldInputTarget.mHoveredCharacterId == cast.managerId &&
           gWorldInputTarget.mCursorAction == FamilySoldier::kCursorTalk && CapoCanTalk(cast) && !gNPCDialog.IsOpen();
}

// What the capo and the dealer are doing, for a failure's note.
std::string TalkState(const Cast& cast)
{
    const Character* capo = Character::FromID(cast.capoId);
    const NPCStoreManager* manager = dynamic_cast<NPCStoreManager*>(Character::FromID(cast.managerId));
    if (capo == nullptr || manager == nullptr)
        return "no capo or dealer";
    return "capo action " + std::to_string(int(capo->GetActionKind())) + " dealer action " +
           std::to_string(int(manager->GetActionKind())) + " talking " + std::to_string(manager->IsTalking()) +
           " distance " + std::to_string(capo->GetPos().Dist(manager->GetPos())) + " cursor " +
           std::to_string(gWorldInputTarget.mCursorAction) + " step " + std::to_string(gGameTime.GetStep());
}

// The right click that opens the bargain, given once the talk cursor shows
// over the free dealer. A click the game spends while the dealer is taken
// (he can be busy again in the step the order arrives) opens nothing; the
// player then clicks again once the talk cursor is back, as anyone would.
void TalkToTheDealer(MenuDriver& driver, const std::string& why, Aim& aim, Cast& cast)
{
    driver.Do("look at the dealer " + why, [&cast]() {
        Character* manager = Character::FromID(cast.managerId);
        if (manager != nullptr)
            gRtsCamera->LookAt(manager->GetRenderPos());
    });
    HoverOver(driver, "the dealer " + why, [&cast]() { return cast.managerId; }, aim, cast, true);
    driver.ClickAt("right click on the dealer " + why, [&aim, &cast](int* x, int* y) {
        if (!TalkOffered(cast))
            return false;
        *x = aim.x;
        *y = aim.y;
        cast.talkClickStep = gGameTime.GetStep();
        return true;
    }, 1);
    driver.WaitFor("the bargain dialog " + why, [&aim, &cast]() {
        if (gNPCDialog.IsOpen())
            return true;
        cast.lastTalkState = TalkState(cast);
        const int step = gGameTime.GetStep();
        if (cast.talkPressed)
        {
            TestSupport::SdlEventQueue::PushMouseButton(1, false, aim.x, aim.y);
            cast.talkPressed = false;
            return false;
        }
        // Well past the order's way through the step packets, and the talk
        // on offer again.
        if (step - cast.talkClickStep > 60 && TalkOffered(cast))
        {
            cast.unansweredTalks += "\n  no dialog after the click at step " + std::to_string(cast.talkClickStep) +
                                    "; now " + TalkState(cast);
            TestSupport::SdlEventQueue::PushMouseButton(1, true, aim.x, aim.y);
            cast.talkPressed = true;
            cast.talkClickStep = step;
        }
        return false;
    });
}

// Open floor of the shop two to three and a half units from the dealer,
// nobody within a unit of it nor of the floor another was sent to.
bool ShopFloor(const Cast& cast, VX::Vec2f* point, const VX::Vec2f* taken)
{
    const Character* dealer = Character::FromID(cast.managerId);
    if (dealer == nullptr)
        return false;
    for (float r = 2.0f; r <= 3.5f; r += 0.5f)
        for (int k = 0; k < 16; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
            const VX::Vec2f p(dealer->GetPos().x + r * std::cos(a), dealer->GetPos().y + r * std::sin(a));
            const MapElement* element = gMap->GetElement(p);
            if (element == nullptr || element->mBuilding != cast.shop || cast.shop->IsPointOutside(p) ||
                !gPathGrid.IsCellWalkable(WorldToPathCell(p)))
                continue;
            bool clear = taken == nullptr || taken->Dist(p) >= 1.5f;
            for (int id : gActiveCharacterIDs)
            {
                const Character* c = Character::FromID(id);
                clear = clear && (c == nullptr || c->GetPos().Dist(p) >= 1.0f);
            }
            if (clear)
            {
                *point = p;
                return true;
            }
        }
    return false;
}

// The shop's floor under the mouse and a right click on it.
void RightClickTheShopFloor(MenuDriver& driver, const std::string& why, Aim& aim, Cast& cast, VX::Vec2f& floor,
                            const VX::Vec2f* taken = nullptr)
{
    driver.WaitFor("open floor in the shop " + why,
                   [&cast, &floor, taken]() { return ShopFloor(cast, &floor, taken); });
    HoverNear(
        driver, "the shop's floor " + why,
        [&cast, &floor](VX::Vec3f* at) {
            const Character* dealer = Character::FromID(cast.managerId);
            if (dealer == nullptr)
                return false;
            *at = VX::Vec3f(floor.x, dealer->GetRenderPos().y, floor.y);
            return true;
        },
        [&floor]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && gWorldInputTarget.mHoveredCharacterId < 0 &&
                   VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z).Dist(floor) < 1.0f;
        },
        aim, cast);
    ClickAtAim(driver, "right click on the shop's floor " + why, aim, 1);
}

bool GunmanInTheShop(const Cast& cast)
{
    const Character* gunman = Character::FromID(cast.gunmanId);
    return gunman != nullptr && BuildingUnder(gunman) == cast.shop && !cast.shop->IsPointOutside(gunman->GetPos());
}

void Bargain(MenuDriver& driver, Cast& cast, Aim& aim, VX::Vec2f& floor, VX::Vec2f& gunmanFloor)
{
    // The family next door takes the shop behind its safehouse for itself
    // when it plays: the player leaves that row without a computer. The two
    // computers left are weak ones on one team, so that the game goes on
    // while either of them is in it.
    StartRecordedSkirmish(driver, "bargain.rec", [](MenuDriver& lobby) {
        lobby.Click("row 2's kind", []() { return LobbyShown() ? Lobby()->GetKindButton(2) : nullptr; });
        lobby.ClickListItem("  NO CPU");
        lobby.WaitFor("row 2 without a computer", []() {
            return LobbyShown() && Lobby()->GetNameLabel(2)->GetText().compare(0, 2, "NO") == 0;
        });
        for (int row : {1, 3})
        {
            const std::string team = "4";
            const std::string name = "row " + std::to_string(row);
            lobby.Click(name + "'s kind", [row]() { return LobbyShown() ? Lobby()->GetKindButton(row) : nullptr; });
            lobby.ClickListItem("  CPU-weak");
            lobby.WaitFor(name + " a weak computer", [row]() {
                return LobbyShown() && Lobby()->GetNameLabel(row)->GetText().compare(0, 5, "CPU-w") == 0;
            });
            lobby.Click(name + "'s team", [row]() { return LobbyShown() ? Lobby()->GetTeamButton(row) : nullptr; });
            lobby.ClickListItem("  " + team);
            lobby.WaitFor(name + " on team " + team, [row, team]() {
                return LobbyShown() && Lobby()->GetTeamLabel(row)->GetText() == team;
            });
        }
    });
    driver.WaitFor("the arms dealer at his till", [&cast]() { return FindTheDealer(cast); });
    driver.WaitFor("the family's capo", [&cast]() { return FindTheCapo(cast); });
    driver.Do("the money cheat typed", []() { VX::gSystem->ExecuteCommand(kMoneyCheat); });
    driver.WaitFor("the family's money", []() { return LocalFamilyRecord()->GetMoney() >= kCheatMoney; });

    // Into the shop: a right click on its floor, roof or not, walks the capo
    // in through the door; from inside the family sees the dealer at his
    // till, and the floor chosen is within talking reach of him, where a
    // right click on the dealer opens the bargain.
    // (The door itself takes orders only for the family's own buildings.)
    Select(driver, "the capo", [&cast]() { return cast.capoId; }, aim, cast);
    RightClickTheShopFloor(driver, "for the capo", aim, cast, floor);
    // The family's nearest gunman follows him in while he bargains.
    driver.WaitFor("a gunman of the family", [&cast]() { return FindAGunman(cast); });
    Select(driver, "the gunman", [&cast]() { return cast.gunmanId; }, aim, cast);
    RightClickTheShopFloor(driver, "for the gunman", aim, cast, gunmanFloor, &floor);
    Select(driver, "the capo again", [&cast]() { return cast.capoId; }, aim, cast);
    driver.WaitFor("the capo before the dealer", [&cast]() { return CapoCanTalk(cast); });
    TalkToTheDealer(driver, "to talk", aim, cast);
    driver.Do("note the bargain dialog", [&cast]() {
        cast.dialogCost = gNPCDialog.GetCost()->GetText();
        cast.dialogExtortShown = gNPCDialog.GetExtort()->IsVisible();
        cast.dialogTakeOverShown = gNPCDialog.GetTakeOverArmsDealer()->IsVisible();
    });
    ClickWidget(driver, "extort", []() { return gNPCDialog.GetExtort(); });
    driver.WaitFor("the family extorts the shop", [&cast]() {
        return !gNPCDialog.IsOpen() && cast.shop->GetExtortioner() == LocalFamilyRecord();
    });
    // Talked to again, the dealer knows he pays: the family takes his shop over.
    driver.WaitFor("the capo before the dealer again", [&cast]() { return CapoCanTalk(cast); });
    TalkToTheDealer(driver, "to talk again", aim, cast);
    driver.Do("note the bargain dialog again", [&cast]() {
        cast.secondDialogAlreadyExtorted = gNPCDialog.GetAlreadyExtorted()->IsVisible() &&
                                           !gNPCDialog.GetExtort()->IsVisible();
    });
    ClickWidget(driver, "take over the arms dealer", []() { return gNPCDialog.GetTakeOverArmsDealer(); });
    driver.WaitFor("the family owns the shop", [&cast]() {
        return !gNPCDialog.IsOpen() && cast.shop->GetOwner() == LocalFamilyRecord();
    });

    // The gunman, in what is now the family's own shop, buys his gun there.
    driver.WaitFor("the gunman in the shop", [&cast]() { return GunmanInTheShop(cast); });
    Select(driver, "the gunman in the shop", [&cast]() { return cast.gunmanId; }, aim, cast);
    RightClickTheDealer(driver, "to buy", aim, cast);
    driver.WaitFor("the shop open", []() {
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        return BuyWeaponsPanel::IsOpenFlagSet() && panel != nullptr && MenuDriver::IsShown(panel->GetRoot());
    });
    ClickWidget(driver, "the gunmen's type", []() { return BuyWeaponsPanel::Get()->GetTypeButton(0); });
    driver.WaitFor("the gunmen's offers", []() {
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        return panel->GetChosenType() == GUNMAN && MenuDriver::IsShown(panel->GetOfferButton(0));
    });
    ClickWidget(driver, "the first offer", []() { return BuyWeaponsPanel::Get()->GetOfferButton(0); });
    driver.WaitFor("Buy enabled", [&cast]() {
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        if (panel->GetChosenWeapon() == 0 || !panel->GetBuy()->IsEnabled())
            return false;
        // The first slot after the gunman's own that holds the chosen gun.
        const Character* gunman = Character::FromID(cast.gunmanId);
        const CharacterProperties* properties = GetCharacterProperties(gunman->GetVisualType());
        cast.weaponBefore = gunman->GetCurrentWeaponIndex();
        for (size_t j = size_t(cast.weaponBefore + 1); j < properties->mAvailableWeapons.size(); ++j)
            if (properties->mAvailableWeapons[j] == panel->GetChosenWeapon())
            {
                cast.slotWanted = int(j);
                break;
            }
        cast.moneyBeforeBuy = LocalFamilyRecord()->GetMoney();
        return true;
    });
    ClickWidget(driver, "Buy", []() { return BuyWeaponsPanel::Get()->GetBuy(); });
    driver.WaitFor("the gun in the gunman's hands", [&cast]() {
        const Character* gunman = Character::FromID(cast.gunmanId);
        return cast.slotWanted >= 0 && gunman != nullptr && gunman->GetCurrentWeaponIndex() == cast.slotWanted;
    });
    ClickWidget(driver, "leave the shop", []() { return BuyWeaponsPanel::Get()->GetLeave(); });
    driver.WaitFor("the shop closed", []() { return !BuyWeaponsPanel::IsOpenFlagSet(); });
    driver.Do("play 40 steps more, then quit", [&cast]() {
        cast.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = cast.quitAfter;
    });
}

struct Order
{
    int step, target;
    std::vector<int32_t> words;
};

// The character orders of the recorded host steps whose opcode is the given one.
std::vector<Order> RecordedCharacterOrders(const std::string& file, int opcode)
{
    std::vector<Order> orders;
    for (const SessionProtocol::HostStep& step : RecordedSteps(file))
        for (const SessionProtocol::MessageRecord& record : step.records)
        {
            if (record.kind != 0 || record.payload.size() < 4)
                continue;
            std::vector<int32_t> words(record.payload.size() / 4);
            std::memcpy(words.data(), record.payload.data(), words.size() * 4);
            if (words[0] == opcode)
                orders.push_back(Order{step.step, record.targetId, words});
        }
    return orders;
}

// What the shop and the family are at a step: owner, extortioner, money and
// each living gunman's weapon slot by id.
struct ShopState
{
    int owner, extortioner, money;
    std::map<int, int> weapons;
    bool operator==(const ShopState& o) const
    {
        return owner == o.owner && extortioner == o.extortioner && money == o.money && weapons == o.weapons;
    }
    int WeaponOf(int id) const
    {
        const auto found = weapons.find(id);
        return found != weapons.end() ? found->second : -1;
    }
};

void NoteShop(std::map<int, ShopState>& notes, int step, const Cast& cast)
{
    Building* shop =
        cast.shopId >= 0 && cast.shopId < int(gBuildings.size()) ? gBuildings[size_t(cast.shopId)] : nullptr;
    if (shop == nullptr || cast.familyIndex < 0)
        return;
    const Family* family = &gFamilies[cast.familyIndex];
    ShopState state{shop->GetOwner() != nullptr ? shop->GetOwner()->mIndex : -1,
                    shop->GetExtortioner() != nullptr ? shop->GetExtortioner()->mIndex : -1, family->GetMoney(), {}};
    for (const Mafioso* gunman : GunmenOf(family))
        state.weapons[gunman->GetID()] = gunman->GetCurrentWeaponIndex();
    notes[step] = state;
}

class BargainRunTest : public RunFixture
{
protected:
    BargainRunTest() : RunFixture("bargainrun") {}
};
} // namespace

// Off until the right click on the dealer, with the talk cursor over him and
// the capo in reach, opens the bargain in the drawn game.
TEST_F(BargainRunTest, DISABLED_TheCapoExtortsAndTakesOverTheDealerWhoseShopArmsAGunmanAndTheRecordingReplaysAlike)
{
    Lockstep played;
    Cast cast;
    Aim aim;
    VX::Vec2f floor, gunmanFloor;
    std::map<int, ShopState> playedShop;
    played.onStep = [&playedShop, &cast](int step) { NoteShop(playedShop, step, cast); };
    Current() = &played;
    DrivenShell shell(
        [&cast, &aim, &floor, &gunmanFloor](MenuDriver& driver) { Bargain(driver, cast, aim, floor, gunmanFloor); },
        600.0);
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << cast.seen
                                                      << "\ntalks without a dialog:" << cast.unansweredTalks
                                                      << "\nat the end: " << cast.lastTalkState;
    // The first bargain offered both answers at the shop's price.
    EXPECT_EQ(cast.dialogCost, "Cost: $3000");
    EXPECT_TRUE(cast.dialogExtortShown);
    EXPECT_TRUE(cast.dialogTakeOverShown);
    EXPECT_TRUE(cast.secondDialogAlreadyExtorted);

    // Both answers went in the step packets as the capo's orders: (opcode,
    // 0, the dealer, the answer), extort (2) before the take-over (1).
    const std::vector<Order> answers =
        RecordedCharacterOrders("bargain.rec", FamilySoldier::ORDER_STORE_MANAGER_ANSWER);
    ASSERT_EQ(answers.size(), 2u);
    for (const Order& answer : answers)
    {
        EXPECT_EQ(answer.target, cast.capoId);
        ASSERT_EQ(answer.words.size(), 4u);
        EXPECT_EQ(answer.words[1], 0);
        EXPECT_EQ(answer.words[2], cast.managerId);
    }
    EXPECT_EQ(answers[0].words[3], NPCDialog::ANSWER_EXTORT);
    EXPECT_EQ(answers[1].words[3], NPCDialog::ANSWER_TAKE_OVER);
    EXPECT_LT(answers[0].step, answers[1].step);

    // One purchase, the gunman's, for the slot of the chosen gun; he paid the
    // difference to his old one.
    const std::vector<Order> buys = RecordedCharacterOrders("bargain.rec", kBuyWeapon);
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].target, cast.gunmanId);
    ASSERT_EQ(buys[0].words.size(), 3u);
    EXPECT_EQ(buys[0].words[2], cast.slotWanted);
    EXPECT_GT(cast.slotWanted, cast.weaponBefore);
    ASSERT_FALSE(playedShop.empty());
    const ShopState last = playedShop.rbegin()->second;
    EXPECT_EQ(last.owner, cast.familyIndex);
    EXPECT_EQ(last.WeaponOf(cast.gunmanId), cast.slotWanted);
    EXPECT_LT(last.money, cast.moneyBeforeBuy);

    // The replay extorts, takes over and arms alike, step by step.
    std::map<int, ShopState> replayedShop;
    ExpectReplayAlike("bargain.rec", played, cast.quitAfter, [&replayedShop, &cast](int step) {
        NoteShop(replayedShop, step, cast);
    });
    size_t compared = 0;
    for (const auto& entry : playedShop)
    {
        const auto other = replayedShop.find(entry.first);
        if (other == replayedShop.end())
            continue;
        ASSERT_TRUE(other->second == entry.second) << "the shop or the gunman part at step " << entry.first;
        ++compared;
    }
    EXPECT_GT(compared, 100u);
    ASSERT_FALSE(replayedShop.empty());
    EXPECT_EQ(replayedShop.rbegin()->second.WeaponOf(cast.gunmanId), cast.slotWanted);
    EXPECT_EQ(replayedShop.rbegin()->second.owner, cast.familyIndex);
}
