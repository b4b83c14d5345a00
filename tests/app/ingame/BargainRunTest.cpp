// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, worked through SDL's own events. The map is the sample
// city with a start of its own: the family owns the arms dealer, two new
// gunmen wait at its door, and the capo stands in the nearest pawn shop,
// whose gang is gone. A right click sends the capo to the pawn shop's
// manager, the bargain dialog opens, and the click on "extort" travels as the
// capo's order in the step packets and makes the family the shop's
// extortioner. The two gunmen, sent into the family's own shop, open it with
// a right click on the dealer; their type, an offer and "Buy" post one
// purchase for each, and the guns arrive. The host's recording is then
// replayed headless, and every step's synchronisation values, world digest
// and the shops' and the gunmen's state come out as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/WidgetDraw.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/BuildingMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/SessionProtocol.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessNames.h"
#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/objects/MoveToMarker.h"
#include "game/players/WorldInputTarget.h"
#include "game/units/Mafioso.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/soldiers/Thief.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/workers/NPCStoreManager.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

// The run's map: the sample city's settings with the start below, found by
// the launcher among the custom maps.
const char* const kMapIni = "Custom/bargain/map.ini";
const char* const kSetupScript = "Custom/bargain/setup.lua";
const char* const kRecording = "bargain.rec";
const int kBuyWeaponOrder = 27;
const int kLeftShift = 42;
// The cursor over the family's own arms dealer.
const int kCursorArmsDealer = 3;
const int kStartMoney = 100000;

// Run after the standard start: the family (the one player who is no
// computer) owns the arms dealer and has the money for its guns; two
// gunmen come into play at the dealer's door, the second with a shotgun;
// the shop with a gang nearest the dealer (the sample city's corner pawn
// shop) loses its gang, and the capo stands where the gang stood. No
// family's soldiers open fire on their own, and nothing ends the game when
// the other families go or the safehouse is lost: the run stops on its own.
std::string BargainStart(int shotgun)
{
    return R"(
do
  local each = playerhelpers.each
  local function isgang(c)
    local t = character.gettype(c)
    return t == "HOODLUM" or t == "HOODLUMLEADER"
  end

  local me = playerhelpers.human()
  each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  local dealer
  each(building.getbuildings(), function(b)
    if dealer == nil and building.getbusinesskind(b) == "ARMSDEALER" then
      dealer = b
    end
  end)

  if me ~= nil and dealer ~= nil then
    world.winlose_checkotherfamilies(false)
    world.winlose_checksafehouselost(false)
    buildingcmd.buildingbuy(dealer, me)
    family.addmoney(me, )" + std::to_string(kStartMoney) + R"(, true)

    local dx, dz = building.buildingtoworld(dealer, 0, 0)
    local shop, best
    each(building.getbuildings(), function(b)
      if building.getowner(b) ~= nil then
        return
      end
      local gang = 0
      each(building.getcharactersinside(b), function(c)
        if isgang(c) then
          gang = gang + 1
        end
      end)
      local x, z = building.buildingtoworld(b, 0, 0)
      local d = (x - dx) * (x - dx) + (z - dz) * (z - dz)
      if gang > 0 and (best == nil or d < best) then
        shop, best = b, d
      end
    end)
    if shop ~= nil then
      local sx, sz
      each(building.getcharactersinside(shop), function(c)
        if isgang(c) then
          if sx == nil then
            sx, sz = character.getposition(c)
          end
          charactercmd.damage(c, 100000)
        end
      end)
      charactercmd.setposition(family.getcapo(me), sx, sz)
      -- The start sent him in to wait in his office; he stays here instead.
      charactercmd.positionclick(me, family.getcapo(me), sx, sz, false)
    end

    for n = 1, 2 do
      local gunman = world.activatecharacter("GUNMAN", dealer)
      if gunman ~= nil then
        family.addsoldier(me, gunman)
        local x, z = character.getposition(gunman)
        local lx, ly = building.worldtobuilding(dealer, x, z)
        if lx ~= nil then
          local px, pz = building.buildingtoworld(dealer, lx + 2.4 * n - 3.6, ly + 1.5)
          charactercmd.setposition(gunman, map.getnearestwalkable(px, pz))
        end
        if n == 2 then
          charactercmd.setweapon(gunman, )" + std::to_string(shotgun) + R"()
        end
      end
    end
  end
end
)";
}

Family* LocalFamilyRecord()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

Building* BuildingUnder(const Character* character)
{
    const MapElement* element = character != nullptr ? character->GetCurrentElement() : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

// A shop of the run and the store manager at its till.
struct Shop
{
    Building* building = nullptr;
    int id = -1;
    int managerId = -1;
};

// The store manager inside the shop, at his till.
bool FindTheManager(Shop& shop)
{
    const Business* business = shop.building != nullptr ? shop.building->GetBusiness() : nullptr;
    const Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
    if (manager == nullptr || BuildingUnder(manager) != shop.building ||
        shop.building->IsPointOutside(manager->GetPos()))
        return false;
    shop.managerId = manager->GetID();
    return true;
}

// The world's objects the run works with, found once the game runs, and
// what the run saw of them.
struct Cast
{
    Shop pawnShop;
    Shop dealer;
    int familyIndex = -1;
    int capoId = -1;
    // The new gunmen: the first with his handgun, the second with a shotgun.
    int firstGunmanId = -1;
    int secondGunmanId = -1;
    int handgun = -1, shotgun = -1, tommygun = -1;
    int quitAfter = 0;
    // Why the run cannot go on, once it knows.
    std::string problem;
    bool started = false;
    int lastStep = -1;
    double lastStepAt = 0.0;
    // The bargain dialog as it opened.
    std::string dialogCost;
    int expectedCost = 0;
    bool dialogExtortShown = false;
    bool dialogTakeOverShown = false;
    bool dialogOtherTakeOversShown = true;
    // The shop as it opened and its offers once the gunmen's type was chosen.
    std::vector<int> customers;
    int firstSlotType = -1;
    std::string firstSlotCount;
    bool secondSlotShown = true;
    std::vector<std::string> prices;
    std::vector<bool> offersClickable;
    int chosenWeapon = -1;
    // The right clicks on a manager that opened nothing, and what the run
    // saw last while it waited.
    int clickStep = 0;
    bool clickPressed = false;
    std::string unansweredClicks;
    std::string lastClickState;
    std::string seen;
    // What the screen said of the pawn shop: the help line over its floor
    // before and after the bargain, and the list's line of the bargain with
    // the yellow pixels drawn where that line stands.
    std::string helpLineBefore;
    std::string helpLineAfter;
    std::string bargainLine;
    int bargainLinePixels = 0;
    // When the bargain's line was first seen drawn and when it left the list
    // (seconds of the program's clock), and the help line with the pointer
    // on the boss's picture of the leader bar.
    double bargainLineSeenAt = -1.0;
    double bargainLineGoneAt = -1.0;
    std::string helpLineOverHud = "(not read)";
    // What the layout check found on the HUD with the bargain dialog open,
    // and whether it looked.
    std::vector<TestSupport::LayoutFault> dialogFaults;
    bool dialogChecked = false;
};

// What ends the run at once once the game has started: the game over for
// the family, its capo dead, the world gone or no longer stepping.
std::string GameStopped(Cast& cast)
{
    if (!cast.problem.empty())
        return cast.problem;
    if (!cast.started)
        return std::string();
    if (g_pWorld == nullptr || gGame == nullptr)
        return "the game is gone";
    const Family* family = LocalFamilyRecord();
    if (family != nullptr && family->GetResult() != 0)
        return std::string("the game ended for the family (") + (family->GetResult() == 2 ? "won" : "lost") +
               "): \"" + family->GetResultText() + "\" at step " + std::to_string(gGameTime.GetStep());
    const Character* capo = Character::FromID(cast.capoId);
    if (cast.capoId >= 0 && (capo == nullptr || capo->GetHitPoints() <= 0))
        return "the capo died at step " + std::to_string(gGameTime.GetStep());
    const double now = MenuDriver::Seconds();
    if (gGameTime.GetStep() != cast.lastStep)
    {
        cast.lastStep = gGameTime.GetStep();
        cast.lastStepAt = now;
    }
    else if (now - cast.lastStepAt > 60.0)
    {
        return "the world stopped stepping at step " + std::to_string(cast.lastStep);
    }
    return std::string();
}

// The family's living gunmen, by id.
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

// What the start made: the family, its capo in a pawn shop nobody holds,
// its own arms dealer and the two gunmen at his door. A start that did not
// make them stops the run, saying what is missing.
void FindTheCast(Cast& cast)
{
    Family* family = LocalFamilyRecord();
    FamilySoldier* capo = family != nullptr ? dynamic_cast<FamilySoldier*>(family->GetCapo()) : nullptr;
    if (capo == nullptr)
    {
        cast.problem = "the family has no capo";
        return;
    }
    cast.familyIndex = family->mIndex;
    cast.capoId = capo->GetID();
    Building* shop = BuildingUnder(capo);
    const Business* business = shop != nullptr ? shop->GetBusiness() : nullptr;
    if (business == nullptr || business->GetBusinessKind() == EBusinessKind::RESIDENTIAL ||
        business->GetBusinessKind() == EBusinessKind::ARMSDEALER || shop->IsPointOutside(capo->GetPos()) ||
        shop->GetOwner() != nullptr || shop->GetExtortioner() != nullptr)
    {
        cast.problem = "the capo does not stand in a shop nobody holds: at " + std::to_string(capo->GetPos().x) +
                       "," + std::to_string(capo->GetPos().y) + " in building " +
                       std::to_string(shop != nullptr ? shop->GetId() : -1) + " of kind " +
                       std::to_string(business != nullptr ? int(business->GetBusinessKind()) : -1);
        return;
    }
    cast.pawnShop.building = shop;
    cast.pawnShop.id = shop->GetId();
    cast.expectedCost = business->GetCost();
    for (Building* building : gBuildings)
    {
        const Business* kind = building != nullptr ? building->GetBusiness() : nullptr;
        if (kind != nullptr && kind->GetBusinessKind() == EBusinessKind::ARMSDEALER)
        {
            cast.dealer.building = building;
            cast.dealer.id = building->GetId();
            break;
        }
    }
    if (cast.dealer.building == nullptr || cast.dealer.building->GetOwner() != family)
    {
        cast.problem = "the family does not own the arms dealer";
        return;
    }
    VX::Vec2f door;
    cast.dealer.building->GetDoorPosition(door);
    std::vector<const Mafioso*> atTheDoor;
    for (const Mafioso* gunman : GunmenOf(family))
        if (gunman->GetPos().Dist(door) < 8.0f)
            atTheDoor.push_back(gunman);
    if (atTheDoor.size() != 2u || atTheDoor[0]->GetCurrentWeaponIndex() == atTheDoor[1]->GetCurrentWeaponIndex())
    {
        cast.problem = std::to_string(atTheDoor.size()) + " gunmen at the dealer's door, not two with different guns";
        return;
    }
    if (atTheDoor[0]->GetCurrentWeaponIndex() > atTheDoor[1]->GetCurrentWeaponIndex())
        std::swap(atTheDoor[0], atTheDoor[1]);
    cast.firstGunmanId = atTheDoor[0]->GetID();
    cast.secondGunmanId = atTheDoor[1]->GetID();
    const std::vector<int>& weapons = atTheDoor[0]->GetProperties()->mAvailableWeapons;
    if (weapons.size() < 3u || weapons[0] != cast.handgun || weapons[1] != cast.shotgun ||
        weapons[2] != cast.tommygun || atTheDoor[0]->GetCurrentWeaponIndex() != 0 ||
        atTheDoor[1]->GetCurrentWeaponIndex() != 1)
        cast.problem = "the gunmen's guns are not the handgun and the shotgun of the handgun, shotgun, tommygun list";
}

// The custom map chosen in the lobby, as the player picks it with the arrows.
void ChooseOurMap(MenuDriver& driver)
{
    ChooseLobbyMap(driver, kMapIni);
}

// Where the hover search stands: the point tried, the frames it is held and
// the view's turn.
typedef PointerSearch Aim;

// The points round where the world point shows, tried in turn until the
// game view's pick is what the check wants; the view turned after two rounds.
const SearchPattern kPattern{{{0, 0}, {0, -10}, {0, 10}, {-6, 0}, {6, 0}, {0, -20}, {-6, -10}, {6, -10}}, true};

// What the search saw in its last frame, for a failure's note.
std::function<void()> NoteSeen(Aim& aim, Cast& cast)
{
    return [&aim, &cast]() {
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        cast.seen = "picked " +
                    std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1) +
                    " mouse " + std::to_string(gInput->mMouseX) + "," + std::to_string(gInput->mMouseY) + " for " +
                    std::to_string(aim.x) + "," + std::to_string(aim.y) + " hovered " +
                    std::to_string(gWorldInputTarget.mHoveredCharacterId) + " action " +
                    std::to_string(gWorldInputTarget.mCursorAction) + " door " +
                    std::to_string(gWorldInputTarget.mDoorBuildingId) + " tries " + std::to_string(aim.tries);
    };
}

void HoverNear(MenuDriver& driver, const std::string& what, std::function<bool(VX::Vec3f*)> where,
               std::function<bool()> picked, Aim& aim, Cast& cast)
{
    SkirmishRun::HoverNear(driver, what, aim, kPattern, where, picked, NoteSeen(aim, cast));
}

// A character's chest, where the mouse points at him.
std::function<bool(VX::Vec3f*)> CharacterPoint(std::function<int()> who)
{
    return [who](VX::Vec3f* at) {
        Character* c = Character::FromID(who());
        if (c == nullptr)
            return false;
        const VX::Vec3f feet = c->GetRenderPos();
        *at = VX::Vec3f(feet.x, feet.y + 1.0f, feet.z);
        return true;
    };
}

// The character under the mouse: picked by the game view, and with a
// selection offering an action on him when a right click is to follow.
void HoverOver(MenuDriver& driver, const std::string& what, std::function<int()> who, Aim& aim, Cast& cast,
               bool forAction)
{
    HoverNear(
        driver, what, CharacterPoint(who),
        [who, forAction]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            if (forAction)
                return gWorldInputTarget.mHoveredCharacterId == who();
            return pick != nullptr && pick->mCharacter != nullptr && pick->mCharacter->GetID() == who();
        },
        aim, cast);
}

std::set<int> SelectedIds()
{
    std::set<int> ids;
    for (Character* c : gSelectedCharacters)
        ids.insert(c->GetID());
    return ids;
}

void LookAt(MenuDriver& driver, const std::string& what, std::function<int()> who)
{
    driver.Do("look at " + what, [who]() {
        Character* c = Character::FromID(who());
        if (c != nullptr)
            gRtsCamera->LookAt(c->GetRenderPos());
    });
}

// A click on the character; with Shift held he joins the selection.
void Select(MenuDriver& driver, const std::string& what, std::function<int()> who, Aim& aim, Cast& cast,
            std::function<std::set<int>()> selectedAfter, bool shift = false)
{
    LookAt(driver, what, who);
    HoverOver(driver, what, who, aim, cast, false);
    if (shift)
        driver.Do("hold Shift", []() { TestSupport::SdlEventQueue::PushKey(kLeftShift, true); });
    ClickWhereSearched(driver, "click " + what, aim, 0);
    if (shift)
        driver.Do("let Shift go", []() { TestSupport::SdlEventQueue::PushKey(kLeftShift, false); });
    driver.WaitFor("the selection after " + what, [selectedAfter, &cast]() {
        cast.seen = "selected";
        for (int id : SelectedIds())
            cast.seen += " " + std::to_string(id);
        cast.seen += " wanted";
        for (int id : selectedAfter())
            cast.seen += " " + std::to_string(id);
        const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
        cast.seen += " picked " +
                     std::to_string(pick != nullptr && pick->mCharacter != nullptr ? pick->mCharacter->GetID() : -1);
        return SelectedIds() == selectedAfter();
    });
}

bool CapoCanTalk(const Cast& cast)
{
    FamilySoldier* capo = dynamic_cast<FamilySoldier*>(Character::FromID(cast.capoId));
    NPCStoreManager* manager = dynamic_cast<NPCStoreManager*>(Character::FromID(cast.pawnShop.managerId));
    return capo != nullptr && manager != nullptr && capo->CanTalkToStoreManager(manager);
}

// The talk cursor over the manager, the capo in reach and the manager free.
bool TalkOffered(const Cast& cast)
{
    return gWorldInputTarget.mHoveredCharacterId == cast.pawnShop.managerId &&
           gWorldInputTarget.mCursorAction == FamilySoldier::kCursorTalk && CapoCanTalk(cast) && !gNPCDialog.IsOpen();
}

// What the capo and the manager are doing, for a failure's note.
std::string TalkState(const Cast& cast)
{
    const Character* capo = Character::FromID(cast.capoId);
    const NPCStoreManager* manager = dynamic_cast<NPCStoreManager*>(Character::FromID(cast.pawnShop.managerId));
    if (capo == nullptr || manager == nullptr)
        return "no capo or manager";
    return "capo action " + std::to_string(int(capo->GetActionKind())) + " manager action " +
           std::to_string(int(manager->GetActionKind())) + " talking " + std::to_string(manager->IsTalking()) +
           " distance " + std::to_string(capo->GetPos().Dist(manager->GetPos())) + " cursor " +
           std::to_string(gWorldInputTarget.mCursorAction) + " step " + std::to_string(gGameTime.GetStep());
}

// A right click on the manager once the game offers what it is for; what
// it opens comes when the order has gone through the step packets. A click
// the game spends while the offer is gone again (the manager can be taken
// again in the step the order arrives) opens nothing: the player then
// clicks again once the offer is back, as anyone would.
void RightClickWhenOffered(MenuDriver& driver, const std::string& what, std::function<int()> who,
                           std::function<bool()> offered, std::function<bool()> opened,
                           std::function<std::string()> state, Aim& aim, Cast& cast)
{
    LookAt(driver, what, who);
    HoverOver(driver, what, who, aim, cast, true);
    // The offer can leave a mouse that stands still: the man under it steps
    // aside, or another steps between, and the cursor then shows what that
    // one offers. So the click, and a click again, wait with the search
    // going on round the man until the offer is back under the held mouse.
    const std::function<bool(VX::Vec3f*)> where = CharacterPoint(who);
    const std::function<void()> noteSeen = NoteSeen(aim, cast);
    driver.ClickAt("right click on " + what, [&aim, &cast, offered, state, where, noteSeen](int* x, int* y) {
        if (!SkirmishRun::SearchPointer(aim, kPattern, where, offered, noteSeen))
        {
            cast.lastClickState = state();
            return false;
        }
        *x = aim.x;
        *y = aim.y;
        cast.clickStep = gGameTime.GetStep();
        return true;
    }, 1);
    driver.WaitFor("what the click on " + what + " opens", [&aim, &cast, offered, opened, state, where, noteSeen]() {
        if (opened())
            return true;
        cast.lastClickState = state();
        const int step = gGameTime.GetStep();
        if (cast.clickPressed)
        {
            TestSupport::SdlEventQueue::PushMouseButton(1, false, aim.x, aim.y);
            cast.clickPressed = false;
            return false;
        }
        // Well past the order's way through the step packets, and the offer
        // there again.
        if (step - cast.clickStep > 60 && SkirmishRun::SearchPointer(aim, kPattern, where, offered, noteSeen))
        {
            cast.unansweredClicks += "\n  nothing opened after the click at step " +
                                     std::to_string(cast.clickStep) + "; now " + state();
            TestSupport::SdlEventQueue::PushMouseButton(1, true, aim.x, aim.y);
            cast.clickPressed = true;
            cast.clickStep = step;
        }
        return false;
    });
}

void TalkToTheManager(MenuDriver& driver, Aim& aim, Cast& cast)
{
    RightClickWhenOffered(
        driver, "the pawn shop's manager", [&cast]() { return cast.pawnShop.managerId; },
        [&cast]() { return TalkOffered(cast); }, []() { return gNPCDialog.IsOpen(); },
        [&cast]() { return TalkState(cast); }, aim, cast);
}

// Open floor of the shop two to three and a half units from its manager,
// nobody within a unit of it.
bool ShopFloor(const Shop& shop, VX::Vec2f* point)
{
    const Character* manager = Character::FromID(shop.managerId);
    if (manager == nullptr)
        return false;
    for (float r = 2.0f; r <= 3.5f; r += 0.5f)
        for (int k = 0; k < 16; ++k)
        {
            const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
            const VX::Vec2f p(manager->GetPos().x + r * std::cos(a), manager->GetPos().y + r * std::sin(a));
            const MapElement* element = gMap->GetElement(p);
            if (element == nullptr || element->mBuilding != shop.building || shop.building->IsPointOutside(p) ||
                !gPathGrid.IsCellWalkable(WorldToPathCell(p)))
                continue;
            bool clear = true;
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

// The shop's floor under the mouse and a right click on it: the selected
// units walk in, roof or not.
void RightClickTheShopFloor(MenuDriver& driver, const std::string& which, Shop& shop, Aim& aim, Cast& cast,
                            VX::Vec2f& floor)
{
    driver.WaitFor("open floor in " + which, [&shop, &floor]() { return ShopFloor(shop, &floor); });
    HoverNear(
        driver, "the floor of " + which,
        [&shop, &floor](VX::Vec3f* at) {
            const Character* manager = Character::FromID(shop.managerId);
            if (manager == nullptr)
                return false;
            *at = VX::Vec3f(floor.x, manager->GetRenderPos().y, floor.y);
            return true;
        },
        [&floor]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && gWorldInputTarget.mHoveredCharacterId < 0 &&
                   VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z).Dist(floor) < 1.0f;
        },
        aim, cast);
    ClickWhereSearched(driver, "right click on the floor of " + which, aim, 1);
}

// Standing in the shop: there, and no longer walking.
bool InTheShop(const Shop& shop, int id)
{
    const Character* c = Character::FromID(id);
    return c != nullptr && BuildingUnder(c) == shop.building && !shop.building->IsPointOutside(c->GetPos()) &&
           !c->IsMoving();
}

// The arms dealer's cursor over the dealer, both gunmen standing in his shop.
bool ShopOffered(const Cast& cast)
{
    return gWorldInputTarget.mHoveredCharacterId == cast.dealer.managerId &&
           gWorldInputTarget.mCursorAction == kCursorArmsDealer && InTheShop(cast.dealer, cast.firstGunmanId) &&
           InTheShop(cast.dealer, cast.secondGunmanId) && !BuyWeaponsPanel::IsOpenFlagSet();
}

std::string BuyState(const Cast& cast)
{
    std::string text = "cursor " + std::to_string(gWorldInputTarget.mCursorAction) + " hovered " +
                       std::to_string(gWorldInputTarget.mHoveredCharacterId) + " step " +
                       std::to_string(gGameTime.GetStep());
    for (int id : {cast.firstGunmanId, cast.secondGunmanId})
    {
        const Character* c = Character::FromID(id);
        if (c != nullptr)
            text += " gunman " + std::to_string(id) + " in the shop " + std::to_string(InTheShop(cast.dealer, id)) +
                    " moving " + std::to_string(c->IsMoving());
    }
    return text;
}

void SaveFrameIfAsked(const std::string& suffix);

// The yellow pixels of the list's line of the text, in the band of the
// screen where the list draws that line; 0 while the list holds no such line.
int DrawnListLine(const std::string& text)
{
    const std::deque<OnScreenMessageList::Line>* lines = OnScreenMessageList::GetLines();
    if (lines == nullptr)
        return 0;
    for (const OnScreenMessageList::Line& line : *lines)
    {
        if (line.mText != text || line.mLabel == nullptr)
            continue;
        int x = 0, y = 0;
        ScreenPlaceOf(line.mLabel, &x, &y);
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = ReadFrame(&width, &height);
        int labelWidth = 0, lineHeight = 0;
        line.mLabel->GetSize(&labelWidth, &lineHeight);
        int count = 0;
        for (int py = y; py < y + lineHeight; ++py)
            for (int px = 0; px < width; ++px)
            {
                const unsigned char* p = PixelAt(frame, width, height, px, py);
                if (p != nullptr && p[0] > 200 && p[1] > 200 && p[2] < 90)
                    ++count;
            }
        return count;
    }
    return 0;
}

// The help line's yellow letters where its label stands, near the lower
// left corner.
bool HelpLineDrawn()
{
    Label* label = HelpBar::GetLabel();
    if (label == nullptr || !HelpBar::IsVisible())
        return false;
    int x = 0, y = 0, labelWidth = 0, labelHeight = 0;
    ScreenPlaceOf(label, &x, &y);
    label->GetSize(&labelWidth, &labelHeight);
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    if (x > width / 4 || y < height * 3 / 4)
        return false;
    int count = 0;
    for (int py = y; py < y + std::max(labelHeight, 12); ++py)
        for (int px = x; px < x + std::max(labelWidth, 100); ++px)
        {
            const unsigned char* p = PixelAt(frame, width, height, px, py);
            if (p != nullptr && p[0] > 200 && p[1] > 200 && p[2] < 90)
                ++count;
        }
    return count > 20;
}

// The mouse over the pawn shop's floor until the help line names the shop
// and the ending given; the line as it then reads.
void HoverTheShopFloor(MenuDriver& driver, const std::string& when, Cast& cast, Aim& aim, VX::Vec2f& floor,
                       std::string& read, const std::string& ending)
{
    driver.WaitFor("open floor in the pawn shop " + when,
                   [&cast, &floor]() { return ShopFloor(cast.pawnShop, &floor); });
    HoverNear(
        driver, "the floor of the pawn shop " + when,
        [&cast, &floor](VX::Vec3f* at) {
            const Character* manager = Character::FromID(cast.pawnShop.managerId);
            if (manager == nullptr)
                return false;
            *at = VX::Vec3f(floor.x, manager->GetRenderPos().y, floor.y);
            return true;
        },
        [&cast, &read, ending]() {
            read = HelpBar::GetText();
            const std::string shop = BusinessShownName(cast.pawnShop.building->GetBusiness());
            const bool drawn = !shop.empty() && read.find(shop + ending) != std::string::npos && HelpLineDrawn();
            if (drawn)
                SaveFrameIfAsked("-helpline.ppm");
            return drawn;
        },
        aim, cast);
}

void Extort(MenuDriver& driver, Cast& cast, Aim& aim, VX::Vec2f& floor)
{
    // Into talking reach: a right click on the shop's floor near the
    // manager, then one on the manager himself opens the bargain.
    Select(driver, "the capo", [&cast]() { return cast.capoId; }, aim, cast,
           [&cast]() { return std::set<int>({cast.capoId}); });
    RightClickTheShopFloor(driver, "the pawn shop", cast.pawnShop, aim, cast, floor);
    driver.WaitFor("the capo before the manager", [&cast]() { return CapoCanTalk(cast); });
    HoverTheShopFloor(driver, "before the bargain", cast, aim, floor, cast.helpLineBefore, " - free to take");
    TalkToTheManager(driver, aim, cast);
    driver.Do("note the bargain dialog", [&cast]() {
        cast.dialogCost = gNPCDialog.GetCost()->GetText();
        cast.dialogExtortShown = gNPCDialog.GetExtort()->IsVisible();
        cast.dialogTakeOverShown = gNPCDialog.GetTakeOver()->IsVisible();
        cast.dialogOtherTakeOversShown = gNPCDialog.GetTakeOverArmsDealer()->IsVisible() ||
                                         gNPCDialog.GetTakeOverRealEstate()->IsVisible() ||
                                         gNPCDialog.GetAlreadyExtorted()->IsVisible() ||
                                         gNPCDialog.GetExtortNotPossible()->IsVisible();
    });
    driver.WaitFor("two frames of the dialog", [frames = 0]() mutable { return ++frames > 2; });
    driver.Do("check the HUD with the bargain dialog", [&cast]() {
        int width = 0, height = 0;
        VX::WidgetDraw::GetScreenSize(&width, &height);
        cast.dialogFaults = HudFaults("hud_" + std::to_string(width) + "x" + std::to_string(height) + "_bargain.tga");
        cast.dialogChecked = true;
    });
    ClickWidget(driver, "extort", []() { return gNPCDialog.GetExtort(); });
    driver.WaitFor("the family extorts the pawn shop", [&cast]() {
        return !gNPCDialog.IsOpen() && cast.pawnShop.building->GetExtortioner() == LocalFamilyRecord();
    });
    // The list says so, in its yellow where it stands on the screen.
    driver.WaitFor("the list's line of the bargain, drawn", [&cast]() {
        const std::string line = LocaleTable::Format(LocaleTable::Get().GetText("%s pays you protection now!", 3),
                                                     BusinessShownName(cast.pawnShop.building->GetBusiness()));
        cast.bargainLinePixels = DrawnListLine(line);
        if (cast.bargainLinePixels > 0)
        {
            cast.bargainLine = line;
            cast.bargainLineSeenAt = MenuDriver::Seconds();
            SaveFrameIfAsked("-bargainline.ppm");
        }
        return cast.bargainLinePixels > 0;
    });
    HoverTheShopFloor(driver, "after the bargain", cast, aim, floor, cast.helpLineAfter, " - pays you protection");
}

void Shopping(MenuDriver& driver, Cast& cast, Aim& aim, VX::Vec2f& floor)
{
    // Both gunmen, the second with Shift, walk into the family's shop and
    // open it with a right click on the dealer.
    Select(driver, "the first gunman", [&cast]() { return cast.firstGunmanId; }, aim, cast,
           [&cast]() { return std::set<int>({cast.firstGunmanId}); });
    Select(driver, "the second gunman", [&cast]() { return cast.secondGunmanId; }, aim, cast,
           [&cast]() { return std::set<int>({cast.firstGunmanId, cast.secondGunmanId}); }, true);
    RightClickTheShopFloor(driver, "the arms dealer's shop", cast.dealer, aim, cast, floor);
    driver.WaitFor("both gunmen standing in the shop", [&cast]() {
        return InTheShop(cast.dealer, cast.firstGunmanId) && InTheShop(cast.dealer, cast.secondGunmanId);
    });
    RightClickWhenOffered(
        driver, "the dealer", [&cast]() { return cast.dealer.managerId; }, [&cast]() { return ShopOffered(cast); },
        []() {
            BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
            return BuyWeaponsPanel::IsOpenFlagSet() && panel != nullptr && MenuDriver::IsShown(panel->GetRoot());
        },
        [&cast]() { return BuyState(cast); }, aim, cast);
    driver.Do("note the customers and their type", [&cast]() {
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        cast.customers = panel->GetUnitIds();
        std::sort(cast.customers.begin(), cast.customers.end());
        cast.firstSlotType = panel->GetSlotType(0);
        cast.firstSlotCount = MenuDriver::IsShown(panel->GetCountLabel(0)) ? panel->GetCountLabel(0)->GetText() : "";
        cast.secondSlotShown = MenuDriver::IsShown(panel->GetTypeButton(1));
    });
    ClickWidget(driver, "the gunmen's type", []() { return BuyWeaponsPanel::Get()->GetTypeButton(0); });
    // The handgun both hold or have bettered is bought; the third offer,
    // the tommy gun, is for both.
    driver.WaitFor("the gunmen's offers", [&cast]() {
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        if (panel->GetChosenType() != GUNMAN || !MenuDriver::IsShown(panel->GetOfferButton(2)))
            return false;
        cast.prices.clear();
        cast.offersClickable.clear();
        for (int k = 0; k < BuyWeaponsPanel::kOffers; ++k)
        {
            cast.prices.push_back(MenuDriver::IsShown(panel->GetPriceLabel(k)) ? panel->GetPriceLabel(k)->GetText()
                                                                                : "");
            cast.offersClickable.push_back(MenuDriver::IsShown(panel->GetOfferButton(k)));
        }
        return true;
    });
    ClickWidget(driver, "the tommy gun", []() { return BuyWeaponsPanel::Get()->GetOfferButton(2); });
    driver.WaitFor("Buy enabled", [&cast]() {
        BuyWeaponsPanel* panel = BuyWeaponsPanel::Get();
        cast.chosenWeapon = panel->GetChosenWeapon();
        return panel->GetChosenWeapon() != 0 && panel->GetBuy()->IsEnabled();
    });
    ClickWidget(driver, "Buy", []() { return BuyWeaponsPanel::Get()->GetBuy(); });
    driver.WaitFor("the tommy guns in the gunmen's hands", [&cast]() {
        const Character* first = Character::FromID(cast.firstGunmanId);
        const Character* second = Character::FromID(cast.secondGunmanId);
        return first != nullptr && second != nullptr && first->GetCurrentWeaponIndex() == 2 &&
               second->GetCurrentWeaponIndex() == 2;
    });
    ClickWidget(driver, "leave the shop", []() { return BuyWeaponsPanel::Get()->GetLeave(); });
    driver.WaitFor("the shop closed", []() { return !BuyWeaponsPanel::IsOpenFlagSet(); });
}

// The window at a size of its own (0: as the run opens it), then the
// skirmish, the extortion and, unless only the bargain is played, the
// shopping.
// From the shop's floor the pointer goes onto the boss's picture at the top
// left: the help line names the man in the picture, no longer the shop
// behind the panel. The
// bargain's line then leaves the list in its own time.
void OverTheHudAndTheLineRead(MenuDriver& driver, Cast& cast)
{
    driver.Hover("the boss's picture", []() -> VX::Widget* {
        return gHudLeaderBar != nullptr ? gHudLeaderBar->GetPanel(0).mPortrait : nullptr;
    });
    auto frames = std::make_shared<int>(0);
    driver.WaitFor("ten frames over the picture", [frames]() { return ++*frames > 10; });
    driver.Do("read the help line", [&cast]() { cast.helpLineOverHud = HelpBar::IsVisible() ? HelpBar::GetText() : ""; });
    driver.WaitFor("the bargain's line gone from the list", [&cast]() {
        const std::deque<OnScreenMessageList::Line>* lines = OnScreenMessageList::GetLines();
        for (const OnScreenMessageList::Line& line : lines != nullptr ? *lines : std::deque<OnScreenMessageList::Line>())
            if (line.mText == cast.bargainLine)
                return false;
        cast.bargainLineGoneAt = MenuDriver::Seconds();
        return true;
    });
}

void Bargain(MenuDriver& driver, Cast& cast, Aim& aim, VX::Vec2f& floor, int width = 0, int height = 0,
             bool shopping = true)
{
    driver.StopWhen([&cast]() { return GameStopped(cast); });
    if (width > 0)
        driver.Do("the window at " + std::to_string(width) + "x" + std::to_string(height), [width, height]() {
            gRenderer->SetDisplayMode(1, width, height, 0);
            gRootContainer->UpdateSize();
        });
    // The lobby's computers are left as they come: the map plays them
    // without their players, so their families stand at their safehouses.
    StartRecordedSkirmish(driver, kRecording, ChooseOurMap);
    driver.Do("the game has started", [&cast]() { cast.started = true; });
    driver.Do("find the family, its capo, its shop and its gunmen", [&cast]() { FindTheCast(cast); });
    driver.WaitFor("the pawn shop's manager at his till", [&cast]() { return FindTheManager(cast.pawnShop); });
    driver.WaitFor("the arms dealer at his till", [&cast]() { return FindTheManager(cast.dealer); });
    Extort(driver, cast, aim, floor);
    if (shopping)
        Shopping(driver, cast, aim, floor);
    else
        OverTheHudAndTheLineRead(driver, cast);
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

// What the shops and the family are at a step: the pawn shop's
// extortioner, the dealer's owner, the family's money and each living
// gunman's weapon slot by id.
struct ShopState
{
    int extortioner, owner, money;
    std::map<int, int> weapons;
    bool operator==(const ShopState& o) const
    {
        return extortioner == o.extortioner && owner == o.owner && money == o.money && weapons == o.weapons;
    }
    int WeaponOf(int id) const
    {
        const auto found = weapons.find(id);
        return found != weapons.end() ? found->second : -1;
    }
};

void NoteShops(std::map<int, ShopState>& notes, int step, const Cast& cast)
{
    auto building = [](int id) {
        return id >= 0 && id < int(gBuildings.size()) ? gBuildings[size_t(id)] : nullptr;
    };
    const Building* pawnShop = building(cast.pawnShop.id);
    const Building* dealer = building(cast.dealer.id);
    if (pawnShop == nullptr || dealer == nullptr || cast.familyIndex < 0)
        return;
    const Family* family = &gFamilies[cast.familyIndex];
    ShopState state{pawnShop->GetExtortioner() != nullptr ? pawnShop->GetExtortioner()->mIndex : -1,
                    dealer->GetOwner() != nullptr ? dealer->GetOwner()->mIndex : -1, family->GetMoney(), {}};
    for (const Mafioso* gunman : GunmenOf(family))
        state.weapons[gunman->GetID()] = gunman->GetCurrentWeaponIndex();
    notes[step] = state;
}

int CostOf(int weapon)
{
    return weapon >= 0 && weapon < WEAPON_COUNT ? gWeaponProperties[weapon].mCost : 0;
}

class BargainRunTest : public RunFixture
{
protected:
    BargainRunTest() : RunFixture("bargainrun") {}

    // The sample city's settings under a custom map's name, with the run's
    // start after the standard one and the computer players left out of
    // it (their families stand at their safehouses).
    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteMapWithSetup("data/maps/samplecity/samplecity.ini", kMapIni, kSetupScript,
                          IncludePlayerHelpersBeside(kSetupScript) + BargainStart(GetWeaponIDByName("SHOTGUN")), false);
    }
};
} // namespace

TEST_F(BargainRunTest, TheCapoExtortsAPawnShopAndTwoGunmenBuyGunsAtTheFamilysDealerAndTheRecordingReplaysAlike)
{
    Lockstep played;
    Cast cast;
    cast.handgun = GetWeaponIDByName("HANDGUN");
    cast.shotgun = GetWeaponIDByName("SHOTGUN");
    cast.tommygun = GetWeaponIDByName("TOMMYGUN");
    Aim aim;
    VX::Vec2f floor;
    std::map<int, ShopState> playedShops;
    played.onStep = [&playedShops, &cast](int step) { NoteShops(playedShops, step, cast); };
    Current() = &played;
    DrivenShell shell([&cast, &aim, &floor](MenuDriver& driver) { Bargain(driver, cast, aim, floor); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << cast.seen
                                                      << "\nclicks that opened nothing:" << cast.unansweredClicks
                                                      << "\nat the end: " << cast.lastClickState;
    // The bargain offered extortion and the take-over at the shop's price.
    EXPECT_EQ(cast.dialogCost, "Cost: $" + std::to_string(cast.expectedCost));
    EXPECT_GT(cast.expectedCost, 0);
    EXPECT_TRUE(cast.dialogExtortShown);
    EXPECT_TRUE(cast.dialogTakeOverShown);
    EXPECT_FALSE(cast.dialogOtherTakeOversShown);
    // The screen told the player: the help line over the shop named it and
    // who held it, before and after, and the list drew the bargain's line.
    EXPECT_NE(cast.helpLineBefore.find("Pawn Shop - free to take"), std::string::npos) << cast.helpLineBefore;
    EXPECT_NE(cast.helpLineAfter.find("Pawn Shop - pays you protection"), std::string::npos) << cast.helpLineAfter;
    EXPECT_EQ(cast.bargainLine, "Pawn Shop pays you protection now!");
    EXPECT_GT(cast.bargainLinePixels, 20);

    // The answer went in the step packets as the capo's order: (opcode, 0,
    // the manager, extort).
    const std::vector<Order> answers =
        RecordedCharacterOrders(kRecording, FamilySoldier::ORDER_STORE_MANAGER_ANSWER);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].target, cast.capoId);
    EXPECT_EQ(answers[0].words, std::vector<int32_t>({FamilySoldier::ORDER_STORE_MANAGER_ANSWER, 0,
                                                      cast.pawnShop.managerId, NPCDialog::ANSWER_EXTORT}));

    // The shop served the two gunmen in it, of one type: the handgun is
    // theirs already, the shotgun only the first pays for (the difference to
    // his handgun), the tommy gun both (each the difference to his own).
    const int handgun = CostOf(cast.handgun), shotgun = CostOf(cast.shotgun), tommygun = CostOf(cast.tommygun);
    ASSERT_TRUE(handgun < shotgun && shotgun < tommygun);
    EXPECT_EQ(std::set<int>(cast.customers.begin(), cast.customers.end()),
              std::set<int>({cast.firstGunmanId, cast.secondGunmanId}));
    EXPECT_EQ(cast.customers.size(), 2u);
    EXPECT_EQ(cast.firstSlotType, GUNMAN);
    EXPECT_EQ(cast.firstSlotCount, "2");
    EXPECT_FALSE(cast.secondSlotShown);
    EXPECT_EQ(cast.prices, std::vector<std::string>({"Bought", "Price: $" + std::to_string(shotgun - handgun),
                                                     "Price: $" + std::to_string(2 * tommygun - handgun - shotgun)}));
    EXPECT_EQ(cast.offersClickable, std::vector<bool>({false, true, true}));
    EXPECT_EQ(cast.chosenWeapon, cast.tommygun);

    // "Buy" posted one order for each, in one step's packet: the first slot
    // after his own that holds the tommy gun.
    const std::vector<Order> buys = RecordedCharacterOrders(kRecording, kBuyWeaponOrder);
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_EQ(buys[0].step, buys[1].step);
    EXPECT_EQ(std::set<int>({buys[0].target, buys[1].target}),
              std::set<int>({cast.firstGunmanId, cast.secondGunmanId}));
    for (const Order& buy : buys)
        EXPECT_EQ(buy.words, std::vector<int32_t>({kBuyWeaponOrder, 0, 2}));

    // In the world: the shop extorted, the dealer the family's, and the guns
    // paid for at the price shown in the step they came.
    ASSERT_FALSE(playedShops.empty());
    const ShopState last = playedShops.rbegin()->second;
    EXPECT_EQ(last.extortioner, cast.familyIndex);
    EXPECT_EQ(last.owner, cast.familyIndex);
    EXPECT_EQ(last.WeaponOf(cast.firstGunmanId), 2);
    EXPECT_EQ(last.WeaponOf(cast.secondGunmanId), 2);
    int paid = -1;
    for (auto it = std::next(playedShops.begin()); it != playedShops.end(); ++it)
    {
        const ShopState& before = std::prev(it)->second;
        if (before.WeaponOf(cast.firstGunmanId) != 2 && it->second.WeaponOf(cast.firstGunmanId) == 2)
            paid = before.money - it->second.money;
    }
    EXPECT_EQ(paid, 2 * tommygun - handgun - shotgun);

    // The replay extorts and arms alike, step by step.
    std::map<int, ShopState> replayedShops;
    ExpectReplayAlike(
        kRecording, played, cast.quitAfter, [&replayedShops, &cast](int step) { NoteShops(replayedShops, step, cast); },
        ChooseOurMap);
    size_t compared = 0;
    for (const auto& entry : playedShops)
    {
        const auto other = replayedShops.find(entry.first);
        if (other == replayedShops.end())
            continue;
        ASSERT_TRUE(other->second == entry.second) << "the shops or the gunmen part at step " << entry.first;
        ++compared;
    }
    EXPECT_GT(compared, 100u);
    ASSERT_FALSE(replayedShops.empty());
    EXPECT_EQ(replayedShops.rbegin()->second.extortioner, cast.familyIndex);
    EXPECT_EQ(replayedShops.rbegin()->second.WeaponOf(cast.secondGunmanId), 2);
}

// The same city with a start of its own: the family owns the restaurant, two
// young men who would be gunmen wait at its table, and the capo stands
// beside them. A click on the restaurant's manager selects the restaurant:
// its bar offers the types it hires and its rally point shows; a recruitment
// button switches a type off and on again, a right click on the street moves
// the rally point and its marker there, and the man the capo then hires at
// the table runs to it. The recording replays alike. Now and then a young
// man of a gunman's look gets up to ask a favour at the nearest safehouse,
// and while one is on his way the other cannot: the capo hires one still
// seated when he comes to hire.
namespace
{
const char* const kRallyRecording = "rally.rec";

std::string RallyStart()
{
    return R"(
do
  local each = playerhelpers.each
  local me = playerhelpers.human()
  each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  local restaurant
  each(building.getbuildings(), function(b)
    if restaurant == nil and building.getbusinesskind(b) == "RESTAURANT" then
      restaurant = b
    end
  end)
  if me ~= nil and restaurant ~= nil then
    world.winlose_checkotherfamilies(false)
    world.winlose_checksafehouselost(false)
    buildingcmd.buildingbuy(restaurant, me)
    family.addmoney(me, 100000, true)
    local cx, cz = map.getnearestwalkable(building.buildingtoworld(restaurant, 6, 12))
    charactercmd.setposition(family.getcapo(me), cx, cz)
    -- The start sent him in to wait in his office; he stays here instead.
    charactercmd.positionclick(me, family.getcapo(me), cx, cz, false)
    for row = 12, 13 do
      local man = world.activatecharacter("PROSPECT", restaurant, "GUNMAN")
      if man ~= nil then
        charactercmd.setposition(man, map.getnearestwalkable(building.buildingtoworld(restaurant, 4, row)))
      end
    end
  end
end
)";
}

// What the rally run found and saw.
namespace
{
struct WindowSize
{
    int width, height;
};

class BargainScreenRunTest : public BargainRunTest, public ::testing::WithParamInterface<WindowSize>
{
};
} // namespace

// At each window size a player may choose, the bargain dialog holds its texts
// clear of the HUD's panels, the bargain's outcome is drawn on the message list
// and the help line over the shop names it and its holder.
TEST_P(BargainScreenRunTest, TheBargainsLineAndTheShopsHelpLineShowAtTheWindowsSize)
{
    const WindowSize size = GetParam();
    Cast cast;
    cast.handgun = GetWeaponIDByName("HANDGUN");
    cast.shotgun = GetWeaponIDByName("SHOTGUN");
    cast.tommygun = GetWeaponIDByName("TOMMYGUN");
    Aim aim;
    VX::Vec2f floor;
    int shownWidth = 0, shownHeight = 0;
    DrivenShell shell([&](MenuDriver& driver) {
        Bargain(driver, cast, aim, floor, size.width, size.height, false);
        driver.Do("note the screen's size", [&]() { VX::WidgetDraw::GetScreenSize(&shownWidth, &shownHeight); });
    });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << cast.seen;
    EXPECT_EQ(shownWidth, size.width);
    EXPECT_EQ(shownHeight, size.height);
    // The bargain dialog over the HUD holds its texts and keeps clear of the
    // HUD's panels.
    ASSERT_TRUE(cast.dialogChecked);
    EXPECT_TRUE(cast.dialogFaults.empty()) << "with the bargain dialog open:\n"
                                           << TestSupport::DescribeFaults(cast.dialogFaults);
    EXPECT_NE(cast.helpLineBefore.find("Pawn Shop - free to take"), std::string::npos) << cast.helpLineBefore;
    EXPECT_NE(cast.helpLineAfter.find("Pawn Shop - pays you protection"), std::string::npos) << cast.helpLineAfter;
    EXPECT_EQ(cast.bargainLine, "Pawn Shop pays you protection now!");
    EXPECT_GT(cast.bargainLinePixels, 20);
    // Over the HUD the line names nothing of the city behind it: over the
    // boss's picture it names the man.
    EXPECT_EQ(cast.helpLineOverHud.find("Pawn Shop"), std::string::npos) << cast.helpLineOverHud;
    EXPECT_NE(cast.helpLineOverHud.find("Boss of your family"), std::string::npos) << cast.helpLineOverHud;
    // The line stayed long enough to be read.
    EXPECT_GE(cast.bargainLineGoneAt - cast.bargainLineSeenAt, 3.5)
        << cast.bargainLineSeenAt << " to " << cast.bargainLineGoneAt;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BargainScreenRunTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{800, 600}, WindowSize{1280, 720},
                                           WindowSize{1280, 1024}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

struct Rally
{
    Shop restaurant;
    // The list's line of the hire and its yellow pixels where it is drawn.
    std::string hireLine;
    int hireLinePixels = 0;
    int capoId = -1;
    int prospectId = -1;
    int familyIndex = -1;
    std::set<int> gunmenBefore;
    // The bar as the manager's click showed it.
    int barMode = -1;
    std::vector<std::string> icons;
    bool markerAtFirstPoint = false;
    bool blockedAfterClick = false;
    bool offeredOnAfterClick = false;
    bool unblockedAfterSecondClick = false;
    VX::Vec2f target;
    float groundY = 0.0f;
    VX::Vec2f rallyPoint;
    bool markerAtTarget = false;
    int greenNearMarker = 0;
    int greenThereBefore = 0;
    int recruitId = -1;
    int quitAfter = 0;
    bool doorLit = false;
    bool doorLitAfter = true;
};

// A prospect of a gunman's look seated at the restaurant's table.
int FindTheProspect(const Shop& shop)
{
    for (int id : gActiveCharacterIDs)
    {
        const Prospect* c = dynamic_cast<const Prospect*>(Character::FromID(id));
        if (c != nullptr && c->GetType() == PROSPECT && c->GetVisualType() == GUNMAN &&
            BuildingUnder(c) == shop.building && c->GetRecruitBuildingID() == shop.id)
            return id;
    }
    return -1;
}

// The young man the capo is to hire: the one found before while he still
// sits at the table, else another who does.
int SeatedProspect(Rally& rally)
{
    const Prospect* man = dynamic_cast<const Prospect*>(Character::FromID(rally.prospectId));
    if (man == nullptr || man->GetRecruitBuildingID() != rally.restaurant.id)
        rally.prospectId = FindTheProspect(rally.restaurant);
    return rally.prospectId;
}

std::set<int> GunmenIds(const Family* family)
{
    std::set<int> ids;
    for (const Mafioso* gunman : GunmenOf(family))
        ids.insert(gunman->GetID());
    return ids;
}

// Strongly green pixels (the rally marker's colour) within a box of the
// screen point; the frame is read once the world and the HUD are drawn.
int GreenPixelsNear(int cx, int cy)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    int count = 0;
    for (int y = cy - 14; y <= cy + 14; ++y)
        for (int x = cx - 14; x <= cx + 14; ++x)
        {
            const unsigned char* p = PixelAt(frame, width, height, x, y);
            if (p != nullptr && p[1] > 120 && p[1] > p[0] + 60 && p[1] > p[2] + 60)
                ++count;
        }
    if (const char* path = std::getenv("TARNWICK_RUN_FRAME"))
    {
        std::FILE* file = std::fopen(path, "wb");
        if (file != nullptr)
        {
            std::fprintf(file, "P6\n%d %d\n255\n", width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    std::fwrite(PixelAt(frame, width, height, x, y), 1, 3, file);
            std::fclose(file);
        }
    }
    return count;
}

// The highlight of the building's door, drawn with its root tile.
bool DoorLit(const Shop& shop)
{
    Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(shop.building->GetRootTile()) : nullptr;
    return tile != nullptr && tile->mKind == 1 && static_cast<BuildingTile*>(tile)->IsDoorOverlayShown();
}

std::string TooltipOf(int slot)
{
    const FunctionBarButton* button = FunctionBar::GetButton(slot);
    return button != nullptr ? button->mTooltip : std::string();
}

bool MarkerAt(const VX::Vec2f& point)
{
    const MoveToMarker* marker = gHumanPlayer != nullptr ? gHumanPlayer->GetRallyMarker() : nullptr;
    return marker != nullptr && marker->IsRally() &&
           VX::Vec2f(marker->mPosition.x, marker->mPosition.z).Dist(point) < 0.01f;
}

void RallyRun(MenuDriver& driver, Rally& rally, Cast& cast, Aim& aim)
{
    driver.StopWhen([&cast]() { return GameStopped(cast); });
    StartRecordedSkirmish(driver, kRallyRecording, ChooseOurMap);
    driver.Do("find the family, its capo and its restaurant", [&rally, &cast]() {
        cast.started = true;
        Family* family = LocalFamilyRecord();
        if (family == nullptr || family->GetCapo() == nullptr)
        {
            cast.problem = "the family has no capo";
            return;
        }
        rally.familyIndex = family->mIndex;
        rally.capoId = cast.capoId = family->GetCapo()->GetID();
        rally.gunmenBefore = GunmenIds(family);
        for (Building* building : gBuildings)
            if (building != nullptr && building->GetOwner() == family && building->GetBusiness() != nullptr &&
                building->GetBusiness()->GetBusinessKind() == EBusinessKind::RESTAURANT)
            {
                rally.restaurant.building = building;
                rally.restaurant.id = building->GetId();
            }
        if (rally.restaurant.building == nullptr)
            cast.problem = "the family does not own the restaurant";
    });
    driver.WaitFor("the restaurant's manager at his till", [&rally]() { return FindTheManager(rally.restaurant); });
    driver.WaitFor("the young man seated at the restaurant's table", [&rally, &cast]() {
        rally.prospectId = FindTheProspect(rally.restaurant);
        const Prospect* man = dynamic_cast<const Prospect*>(Character::FromID(rally.prospectId));
        cast.seen = "prospect " + std::to_string(rally.prospectId) + " at table of " +
                    std::to_string(man != nullptr ? man->GetRecruitBuildingID() : -2);
        return man != nullptr && man->GetRecruitBuildingID() == rally.restaurant.id;
    });

    // The manager's click selects his restaurant: its bar and rally point.
    Select(driver, "the restaurant's manager", [&rally]() { return rally.restaurant.managerId; }, aim, cast,
           [&rally]() { return std::set<int>({rally.restaurant.managerId}); });
    driver.WaitFor("the restaurant's bar and its rally point", [&rally]() {
        if (gSelectedBuilding != rally.restaurant.building || FunctionBar::GetMode() != 1 ||
            !MenuDriver::IsShown(FunctionBar::GetButton(5)))
            return false;
        rally.barMode = FunctionBar::GetMode();
        rally.icons.clear();
        for (int slot = 4; slot < 12; ++slot)
            rally.icons.push_back(FunctionBar::GetIconName(slot));
        VX::Vec2f point;
        rally.restaurant.building->GetBusiness()->GetRallyPoint(point, false);
        rally.markerAtFirstPoint = MarkerAt(point);
        return true;
    });
    // The second type the restaurant hires, switched off and on again.
    ClickWidget(driver, "the bar's second recruitment button", []() { return FunctionBar::GetButton(5); });
    driver.WaitFor("the second type switched off", [&rally]() {
        rally.blockedAfterClick = rally.restaurant.building->GetBusiness()->IsRecruitTypeBlocked(STREETGIRL, false);
        rally.offeredOnAfterClick = TooltipOf(5).rfind("Enable recruitment of ", 0) == 0;
        return rally.blockedAfterClick && rally.offeredOnAfterClick;
    });
    ClickWidget(driver, "the bar's second recruitment button again", []() { return FunctionBar::GetButton(5); });
    driver.WaitFor("the second type switched on", [&rally]() {
        rally.unblockedAfterSecondClick =
            !rally.restaurant.building->GetBusiness()->IsRecruitTypeBlocked(STREETGIRL, false);
        return rally.unblockedAfterSecondClick && TooltipOf(5).rfind("Disable recruitment of ", 0) == 0;
    });

    // A right click on the street names the new rally point.
    driver.WaitFor("open street before the restaurant", [&rally]() {
        VX::Vec2f door;
        rally.restaurant.building->GetDoorPosition(door);
        int x = 0, y = 0;
        const Character* manager = Character::FromID(rally.restaurant.managerId);
        const float height = manager != nullptr ? manager->GetRenderPos().y : 0.0f;
        rally.groundY = height;
        if (FindOpenGround(VX::Vec3f(door.x, height, door.y), &rally.target, &x, &y))
            return true;
        gRtsCamera->LookAt(VX::Vec3f(door.x, height, door.y));
        return false;
    });
    driver.Do("count the green where the marker will stand", [&rally]() {
        int x = 0, y = 0;
        if (ScreenPointOf(VX::Vec3f(rally.target.x, rally.groundY, rally.target.y), &x, &y))
            rally.greenThereBefore = GreenPixelsNear(x, y);
    });
    HoverNear(
        driver, "the street before the restaurant",
        [&rally](VX::Vec3f* at) {
            *at = VX::Vec3f(rally.target.x, rally.groundY, rally.target.y);
            return true;
        },
        [&rally]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && gWorldInputTarget.mHoveredCharacterId < 0 &&
                   VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z).Dist(rally.target) < 1.0f;
        },
        aim, cast);
    ClickWhereSearched(driver, "right click on the street", aim, 1);
    driver.WaitFor("the rally point and its marker moved there", [&rally]() {
        rally.restaurant.building->GetBusiness()->GetRallyPoint(rally.rallyPoint, false);
        rally.markerAtTarget = MarkerAt(rally.rallyPoint);
        return rally.rallyPoint.Dist(rally.target) < 1.0f && rally.markerAtTarget;
    });
    // The marker plays a ring that shrinks and fades: some of its frames lie
    // beyond the box counted or are too faint, so frames are read until one
    // shows it.
    driver.WaitFor("green round the marker", [&rally]() {
        const MoveToMarker* marker = gHumanPlayer->GetRallyMarker();
        int x = 0, y = 0;
        if (marker != nullptr && ScreenPointOf(marker->mPosition, &x, &y))
            rally.greenNearMarker = std::max(rally.greenNearMarker, GreenPixelsNear(x, y));
        return rally.greenNearMarker > rally.greenThereBefore + 4;
    });

    // The capo hires the young man at the table; the new gunman runs to
    // the rally point.
    Select(driver, "the capo", [&rally]() { return rally.capoId; }, aim, cast,
           [&rally]() { return std::set<int>({rally.capoId}); });
    // The mouse over the restaurant's door lights it up for the capo's
    // business there; it goes dark once the mouse moves on to the street.
    HoverNear(
        driver, "the restaurant's door",
        [&rally](VX::Vec3f* at) {
            VX::Vec2f door;
            rally.restaurant.building->GetDoorPosition(door);
            *at = VX::Vec3f(door.x, rally.groundY, door.y);
            return true;
        },
        [&rally]() {
            rally.doorLit = DoorLit(rally.restaurant);
            return gWorldInputTarget.mDoorBuildingId == rally.restaurant.id && rally.doorLit;
        },
        aim, cast);
    HoverNear(
        driver, "the street again",
        [&rally](VX::Vec3f* at) {
            *at = VX::Vec3f(rally.target.x, rally.groundY, rally.target.y);
            return true;
        },
        [&rally]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && gWorldInputTarget.mDoorBuildingId < 0 &&
                   VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z).Dist(rally.target) < 1.0f;
        },
        aim, cast);
    driver.Do("note the door once the mouse left it", [&rally]() { rally.doorLitAfter = DoorLit(rally.restaurant); });
    driver.WaitFor("a young man still seated at the restaurant's table",
                   [&rally]() { return SeatedProspect(rally) >= 0; });
    RightClickWhenOffered(
        driver, "the young man", [&rally]() { return SeatedProspect(rally); },
        [&rally]() {
            FamilySoldier* capo = dynamic_cast<FamilySoldier*>(Character::FromID(rally.capoId));
            return gWorldInputTarget.mHoveredCharacterId == rally.prospectId &&
                   gWorldInputTarget.mCursorAction == FamilySoldier::kCursorRecruit && capo != nullptr &&
                   capo->CanRecruit(Character::FromID(rally.prospectId));
        },
        [&rally]() {
            for (int id : GunmenIds(LocalFamilyRecord()))
                if (rally.gunmenBefore.count(id) == 0)
                    rally.recruitId = id;
            return rally.recruitId >= 0;
        },
        [&rally]() {
            return "cursor " + std::to_string(gWorldInputTarget.mCursorAction) + " hovered " +
                   std::to_string(gWorldInputTarget.mHoveredCharacterId) + " prospect " +
                   std::to_string(rally.prospectId);
        },
        aim, cast);
    driver.WaitFor("the list's line of the hire, drawn", [&rally]() {
        const Character* recruit = Character::FromID(rally.recruitId);
        const CharacterProperties* properties =
            recruit != nullptr ? GetCharacterProperties(recruit->GetType()) : nullptr;
        if (properties == nullptr)
            return false;
        const std::string line =
            LocaleTable::Format(LocaleTable::Get().GetText("%s hired for $%d!", 3),
                                LocaleTable::Get().GetText(properties->mUIName, 5), properties->mRecruitCost);
        rally.hireLinePixels = DrawnListLine(line);
        if (rally.hireLinePixels > 0)
            rally.hireLine = line;
        return rally.hireLinePixels > 0;
    });
    driver.WaitFor("the new gunman at the rally point", [&rally]() {
        const Character* recruit = Character::FromID(rally.recruitId);
        return recruit != nullptr && recruit->GetPos().Dist(rally.rallyPoint) < 1.5f && !recruit->IsMoving();
    });
    driver.Do("play 40 steps more, then quit", [&rally]() {
        rally.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = rally.quitAfter;
    });
}

// The building orders (kind 2) of the recorded host steps whose opcode is the given one.
std::vector<Order> RecordedBuildingOrders(const std::string& file, int opcode)
{
    std::vector<Order> orders;
    for (const SessionProtocol::HostStep& step : RecordedSteps(file))
        for (const SessionProtocol::MessageRecord& record : step.records)
        {
            if (record.kind != 2 || record.payload.size() < 4)
                continue;
            int32_t first = 0;
            std::memcpy(&first, record.payload.data(), 4);
            if (first == opcode)
                orders.push_back(Order{step.step, record.targetId, {}});
        }
    return orders;
}

// Where the recruit stands at each step.
void NoteRecruit(std::map<int, VX::Vec2f>& notes, int step, const Rally& rally)
{
    const Character* recruit = rally.recruitId >= 0 ? Character::FromID(rally.recruitId) : nullptr;
    if (recruit != nullptr && recruit->GetType() == GUNMAN)
        notes[step] = recruit->GetPos();
}

class RallyPointRunTest : public RunFixture
{
protected:
    RallyPointRunTest() : RunFixture("rallyrun") {}

    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteMapWithSetup("data/maps/samplecity/samplecity.ini", kMapIni, kSetupScript,
                          IncludePlayerHelpersBeside(kSetupScript) + RallyStart(), false);
    }
};
} // namespace

TEST_F(RallyPointRunTest, TheManagersClickShowsTheBarAndRallyPointAndTheRecruitHiredAtTheTableRunsToTheNewPoint)
{
    Lockstep played;
    Cast cast;
    Rally rally;
    Aim aim;
    std::map<int, VX::Vec2f> playedRecruit;
    played.onStep = [&playedRecruit, &rally](int step) { NoteRecruit(playedRecruit, step, rally); };
    Current() = &played;
    DrivenShell shell([&rally, &cast, &aim](MenuDriver& driver) { RallyRun(driver, rally, cast, aim); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << cast.seen
                                                      << "\nclicks that opened nothing:" << cast.unansweredClicks
                                                      << "\nat the end: " << cast.lastClickState;
    // The store manager's bar: the restaurant's two types from slot 4 on.
    // The hire was told on the list, drawn where the list stands.
    const CharacterProperties* gunman = GetCharacterProperties(GUNMAN);
    ASSERT_NE(gunman, nullptr);
    EXPECT_EQ(rally.hireLine, LocaleTable::Get().GetText(gunman->mUIName, 5) + " hired for $" +
                                  std::to_string(gunman->mRecruitCost) + "!");
    EXPECT_GT(rally.hireLinePixels, 20);
    EXPECT_EQ(rally.barMode, 1);
    ASSERT_GE(rally.icons.size(), 2u);
    EXPECT_EQ(rally.icons[0], "GUNMAN");
    EXPECT_EQ(rally.icons[1], "STREETGIRL");
    EXPECT_TRUE(rally.markerAtFirstPoint) << "the marker at the restaurant's first rally point";
    EXPECT_TRUE(rally.blockedAfterClick);
    EXPECT_TRUE(rally.offeredOnAfterClick) << "the switched-off type's button offers to switch it on";
    EXPECT_TRUE(rally.unblockedAfterSecondClick);
    // The marker is drawn where the point now is, green on the street.
    EXPECT_TRUE(rally.markerAtTarget);
    EXPECT_GT(rally.greenNearMarker, rally.greenThereBefore + 4)
        << "green pixels round the marker " << rally.greenNearMarker << ", before " << rally.greenThereBefore;

    EXPECT_TRUE(rally.doorLit) << "the door lit under the mouse";
    EXPECT_FALSE(rally.doorLitAfter) << "and dark once the mouse was over the street again";

    // The switches and the point went in the step packets as building orders.
    EXPECT_EQ(RecordedBuildingOrders(kRallyRecording, 8).size(), 1u);
    EXPECT_EQ(RecordedBuildingOrders(kRallyRecording, 9).size(), 1u);
    const std::vector<Order> points = RecordedBuildingOrders(kRallyRecording, 4);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].target, rally.restaurant.id);

    // The replay hires the same man and walks him to the same point.
    std::map<int, VX::Vec2f> replayedRecruit;
    ExpectReplayAlike(
        kRallyRecording, played, rally.quitAfter,
        [&replayedRecruit, &rally](int step) { NoteRecruit(replayedRecruit, step, rally); }, ChooseOurMap);
    ASSERT_FALSE(playedRecruit.empty());
    size_t compared = 0;
    for (const auto& entry : playedRecruit)
    {
        const auto other = replayedRecruit.find(entry.first);
        ASSERT_NE(other, replayedRecruit.end()) << "no recruit in the replay at step " << entry.first;
        EXPECT_EQ(other->second.x, entry.second.x) << "step " << entry.first;
        EXPECT_EQ(other->second.y, entry.second.y) << "step " << entry.first;
        ++compared;
    }
    EXPECT_GT(compared, 10u);
    EXPECT_LT(playedRecruit.rbegin()->second.Dist(rally.rallyPoint), 1.5f);
}

namespace
{
const char* const kRoofRecording = "roof.rec";

// Run after the standard start: the capo stands in the back room of the
// city's first home, and a new gunman of the family in the back room of the
// business nearest it that is no home and no police station. Nobody opens
// fire on his own and nothing ends the game.
std::string RoofStart()
{
    return R"(
do
  local each = playerhelpers.each
  local me = playerhelpers.human()
  each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  local home
  each(building.getbuildings(), function(b)
    if home == nil and building.getbusinesskind(b) == "RESIDENTIAL" then
      home = b
    end
  end)
  local shop, best
  if home ~= nil then
    local hx, hz = building.buildingtoworld(home, 5, 10)
    each(building.getbuildings(), function(b)
      local kind = building.getbusinesskind(b)
      if kind ~= nil and kind ~= "RESIDENTIAL" and kind ~= "POLICESTATION" and kind ~= "SAFEHOUSE" then
        local x, z = building.buildingtoworld(b, 5, 10)
        local d = (x - hx) * (x - hx) + (z - hz) * (z - hz)
        if best == nil or d < best then
          best = d
          shop = b
        end
      end
    end)
  end
  if me ~= nil and home ~= nil and shop ~= nil then
    world.winlose_checkotherfamilies(false)
    world.winlose_checksafehouselost(false)
    local cx, cz = map.getnearestwalkable(building.buildingtoworld(home, 5, 4))
    charactercmd.setposition(family.getcapo(me), cx, cz)
    charactercmd.positionclick(me, family.getcapo(me), cx, cz, false)
    local gunman = world.activatecharacter("GUNMAN")
    if gunman ~= nil then
      family.addsoldier(me, gunman)
      local gx, gz = map.getnearestwalkable(building.buildingtoworld(shop, 5, 4))
      charactercmd.setposition(gunman, gx, gz)
      charactercmd.positionclick(me, gunman, gx, gz, false)
    end
  end
end
)";
}

// A back room as the cut-away left it while the family saw into it.
struct RoofView
{
    Building* building = nullptr;
    int watcherId = -1;
    bool found = false;
    bool ceiling = false;
    std::string state;
};

struct Roofs
{
    RoofView home;
    RoofView shop;
    int quitAfter = 0;
};

// The root tile of the building's back part: a root of its own with no back
// behind it.
BuildingTile* BackRootOf(const Building* building)
{
    if (gTileEngine == nullptr || gMap == nullptr)
        return nullptr;
    for (int y = 0; y < gTileEngine->mHeight; ++y)
        for (int x = 0; x < gTileEngine->mWidth; ++x)
        {
            Tile* tile = gTileEngine->GetTile(VX::Vec2i(x, y));
            if (tile == nullptr || tile->mKind != 1 || tile->mOwner != nullptr)
                continue;
            BuildingTile* root = static_cast<BuildingTile*>(tile);
            const MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
            if (root->mNoBack && element != nullptr && element->mBuilding == building)
                return root;
        }
    return nullptr;
}

// The building the unit stands in, or else the one whose door is nearest.
Building* BuildingOf(const Character* unit)
{
    if (Building* under = BuildingUnder(unit))
        return under;
    Building* nearest = nullptr;
    float best = 0.0f;
    for (Building* building : gBuildings)
    {
        if (building == nullptr || building->GetBusiness() == nullptr)
            continue;
        VX::Vec2f door;
        building->GetDoorPosition(door);
        const float d = door.Dist(unit->GetPos());
        if (nearest == nullptr || d < best)
        {
            nearest = building;
            best = d;
        }
    }
    return nearest;
}

// The camera on the back room until the cut-away has opened it while a man
// of ours stands inside, then what it shows.
void LookInto(MenuDriver& driver, const std::string& what, RoofView& view)
{
    driver.WaitFor(what + "'s back room opened and seen", [&view]() {
        const Character* watcher = Character::FromID(view.watcherId);
        BuildingTile* root = BackRootOf(view.building);
        if (watcher == nullptr || root == nullptr)
        {
            view.state = root == nullptr ? "no back room" : "no watcher";
            return false;
        }
        const VX::Vec3f at = watcher->GetRenderPos();
        gRtsCamera->LookAt(at);
        const bool inside = BuildingUnder(watcher) == view.building;
        view.state = std::string("opened ") + (root->mOpened ? "yes" : "no") + ", watcher inside " +
                     (inside ? "yes" : "no") + ", at " + std::to_string(at.x) + ", " + std::to_string(at.z);
        if (!root->mOpened || !inside)
            return false;
        view.found = true;
        view.ceiling = root->mCeilingShown;
        return true;
    });
}

void RoofRun(MenuDriver& driver, Roofs& roofs, Cast& cast)
{
    driver.StopWhen([&cast]() { return GameStopped(cast); });
    StartRecordedSkirmish(driver, kRoofRecording, ChooseOurMap);
    driver.Do("find the capo in the home and the gunman in the shop", [&roofs, &cast]() {
        cast.started = true;
        Family* family = LocalFamilyRecord();
        if (family == nullptr || family->GetCapo() == nullptr)
        {
            cast.problem = "the family has no capo";
            return;
        }
        cast.capoId = roofs.home.watcherId = family->GetCapo()->GetID();
        roofs.home.building = BuildingOf(family->GetCapo());
        if (roofs.home.building == nullptr ||
            roofs.home.building->GetBusiness()->GetBusinessKind() != EBusinessKind::RESIDENTIAL)
        {
            cast.problem = "the capo stands at no home";
            return;
        }
        // The new gunman: the start's own are at the safehouse.
        for (int id : gActiveCharacterIDs)
        {
            const Character* c = Character::FromID(id);
            if (c == nullptr || c->GetType() != GUNMAN || c->GetCharacterClass() != Character::CLASS_MAFIOSO ||
                static_cast<const Mafioso*>(c)->GetFamilyIndex() != family->mIndex)
                continue;
            Building* shop = BuildingOf(c);
            const EBusinessKind kind = shop != nullptr ? shop->GetBusiness()->GetBusinessKind() : EBusinessKind::SAFEHOUSE;
            if (kind != EBusinessKind::RESIDENTIAL && kind != EBusinessKind::POLICESTATION &&
                kind != EBusinessKind::SAFEHOUSE)
            {
                roofs.shop.building = shop;
                roofs.shop.watcherId = id;
            }
        }
        if (roofs.shop.building == nullptr)
            cast.problem = "no gunman of the family at a shop";
    });
    LookInto(driver, "the home", roofs.home);
    LookInto(driver, "the shop", roofs.shop);
    driver.Do("play 20 steps more, then quit", [&roofs]() {
        roofs.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 20;
        gGame->mQuitAfterSteps = roofs.quitAfter;
    });
}

// A home's back room the family sees into keeps its ceiling; a shop's back
// room seen alike shows its inside.
class RoofRunTest : public RunFixture
{
protected:
    RoofRunTest() : RunFixture("roofrun") {}

    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteMapWithSetup("data/maps/samplecity/samplecity.ini", kMapIni, kSetupScript,
                          IncludePlayerHelpersBeside(kSetupScript) + RoofStart(), false);
    }
};
} // namespace

TEST_F(RoofRunTest, TheFamilySeesIntoAShopsBackRoomButAHomesKeepsItsCeiling)
{
    Lockstep played;
    Cast cast;
    Roofs roofs;
    Current() = &played;
    DrivenShell shell([&roofs, &cast](MenuDriver& driver) { RoofRun(driver, roofs, cast); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty())
        << shell.mDriver->GetFailure() << "\nafter:\n"
        << StepsOf(*shell.mDriver) << "home: " << roofs.home.state << "\nshop: " << roofs.shop.state;
    ASSERT_TRUE(roofs.home.found);
    ASSERT_TRUE(roofs.shop.found);
    EXPECT_TRUE(roofs.home.ceiling) << "the home's inside is shown";
    EXPECT_FALSE(roofs.shop.ceiling) << "the shop keeps its ceiling";
}

namespace
{
const char* const kThiefRecording = "thief.rec";
// The building order that locks or unlocks a door.
const int kLockDoorOrder = 111;
// DirectInput codes of F4 and F5.
const int kKeyF4 = 62;
const int kKeyF5 = 63;

// Run after the standard start: a thief of the player's family stands by his
// capo. Nobody opens fire on his own and nothing ends the game.
std::string ThiefStart()
{
    return R"(
do
  local each = playerhelpers.each
  local me = playerhelpers.human()
  each(family.getfamilies(), function(f)
    family.setautoattack(f, false)
  end)
  if me ~= nil then
    world.winlose_checkotherfamilies(false)
    world.winlose_checksafehouselost(false)
    local thief = world.activatecharacter("THIEF")
    if thief ~= nil then
      family.addsoldier(me, thief)
      local cx, cz = character.getposition(family.getcapo(me))
      local tx, tz = map.getnearestwalkable(cx + 2, cz + 2)
      charactercmd.setposition(thief, tx, tz)
      charactercmd.positionclick(me, thief, tx, tz, false)
    end
  end
end
)";
}

struct Heist
{
    Shop safehouse;
    int thiefId = -1;
    float groundY = 0.0f;
    VX::Vec2f street;
    bool doorLocked = false;
    bool unexplored = false;
    bool workZoneLit = false;
    bool workZoneLitAfter = true;
    bool operateLit = false;
    bool operateLitAfter = true;
    int doorOrderState = 0;
    bool secondaryBefore = false;
    bool autoAttackBefore = false;
    int quitAfter = 0;
    std::string state;
};

BuildingTile* ShopRootTile(const Shop& shop)
{
    Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(shop.building->GetRootTile()) : nullptr;
    return tile != nullptr && tile->mKind == 1 ? static_cast<BuildingTile*>(tile) : nullptr;
}

// The middle of the front room's zones: the safe's is the operate point, the
// work zone lies two units further from the door.
VX::Vec3f ZonePoint(const Heist& heist, bool workZone)
{
    VX::Vec2f operate;
    heist.safehouse.building->GetOperatePoint(operate, true);
    if (workZone)
    {
        VX::Vec2f local = heist.safehouse.building->WorldToLocal(operate);
        local.y -= 2.0f;
        operate = heist.safehouse.building->LocalToWorld(local);
    }
    return VX::Vec3f(operate.x, heist.groundY, operate.y);
}

void HoverTheZone(MenuDriver& driver, Heist& heist, Aim& aim, Cast& cast, bool workZone)
{
    HoverNear(
        driver, workZone ? "the safehouse's work zone" : "the safehouse's safe",
        [&heist, workZone](VX::Vec3f* at) {
            *at = ZonePoint(heist, workZone);
            return true;
        },
        [&heist, workZone]() {
            const BuildingTile* root = ShopRootTile(heist.safehouse);
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            heist.state = std::string("opened ") + (root != nullptr && root->mOpened ? "1" : "0") + " ceiling " +
                          (root != nullptr && root->mCeilingShown ? "1" : "0") + " locked " +
                          (heist.safehouse.building->GetBusiness()->IsDoorClosed() ? "1" : "0") + " picked body " +
                          std::to_string(pick != nullptr && pick->mBuildingFront.mBusiness != nullptr) + " work " +
                          std::to_string(pick != nullptr && pick->mWorkZoneFront.mBusiness != nullptr) + " safe " +
                          std::to_string(pick != nullptr && pick->mOperateFront.mBusiness != nullptr);
            if (workZone)
            {
                heist.workZoneLit = root != nullptr && root->mShowWorkzone;
                return gWorldInputTarget.mSecondBuildingId == heist.safehouse.id && heist.workZoneLit;
            }
            heist.operateLit = root != nullptr && root->mShowOperate;
            return gWorldInputTarget.mThirdBuildingId == heist.safehouse.id && heist.operateLit;
        },
        aim, cast);
}

// With TARNWICK_RUN_FRAME set, the frame as drawn goes to that path with the
// name's suffix, for a person to look at.
void SaveFrameIfAsked(const std::string& suffix)
{
    const char* path = std::getenv("TARNWICK_RUN_FRAME");
    if (path == nullptr)
        return;
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    std::FILE* file = std::fopen((std::string(path) + suffix).c_str(), "wb");
    if (file == nullptr)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::fwrite(PixelAt(frame, width, height, x, y), 1, 3, file);
    std::fclose(file);
}

void HoverTheStreet(MenuDriver& driver, Heist& heist, Aim& aim, Cast& cast)
{
    HoverNear(
        driver, "the street before the safehouse",
        [&heist](VX::Vec3f* at) {
            *at = VX::Vec3f(heist.street.x, heist.groundY, heist.street.y);
            return true;
        },
        [&heist]() {
            const TilePickResult* pick = gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
            return pick != nullptr && gWorldInputTarget.mSecondBuildingId < 0 &&
                   gWorldInputTarget.mThirdBuildingId < 0 &&
                   VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z).Dist(heist.street) < 1.0f;
        },
        aim, cast);
}

void ThiefRun(MenuDriver& driver, Heist& heist, Cast& cast, Aim& aim)
{
    driver.StopWhen([&cast]() { return GameStopped(cast); });
    StartRecordedSkirmish(driver, kThiefRecording, ChooseOurMap);
    driver.Do("find the thief and the other family's safehouse farthest from ours", [&heist, &cast]() {
        cast.started = true;
        Family* family = LocalFamilyRecord();
        if (family == nullptr || family->GetCapo() == nullptr)
        {
            cast.problem = "the family has no capo";
            return;
        }
        cast.capoId = family->GetCapo()->GetID();
        // The other family's safehouse farthest from ours: one the family
        // has not yet explored.
        float farthest = -1.0f;
        for (Building* building : gBuildings)
        {
            if (building == nullptr || building->GetOwner() == nullptr || building->GetOwner() == family ||
                building->GetBusiness() == nullptr ||
                building->GetBusiness()->GetBusinessKind() != EBusinessKind::SAFEHOUSE)
                continue;
            VX::Vec2f door;
            building->GetDoorPosition(door);
            const float d = door.Dist(family->GetCapo()->GetPos());
            if (d > farthest)
            {
                farthest = d;
                heist.safehouse.building = building;
                heist.safehouse.id = building->GetId();
            }
        }
        for (int id : gActiveCharacterIDs)
        {
            const Character* c = Character::FromID(id);
            if (c != nullptr && c->GetType() == THIEF && c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                static_cast<const Mafioso*>(c)->GetFamilyIndex() == family->mIndex)
                heist.thiefId = id;
        }
        if (heist.thiefId < 0 || heist.safehouse.building == nullptr)
        {
            cast.problem = "no thief of ours, or no other family's safehouse";
            return;
        }
        heist.groundY = Character::FromID(heist.thiefId)->GetRenderPos().y;
        const VX::Vec2i root = heist.safehouse.building->GetRootTile();
        heist.unexplored = gTileEngine != nullptr && gTileEngine->mFog != nullptr &&
                           gTileEngine->mFog->GetTileState(root.x, root.y) == FogOfWarRenderObject::E_UNEXPLORED;
    });
    // A safehouse's door stays open until its keeper is in; then its family
    // locks it with its own order, as its boss's bar does.
    driver.WaitFor("the other family's keeper in its safehouse", [&heist]() {
        return heist.safehouse.building->GetBusiness()->GetStoreManager() != nullptr;
    });
    driver.Do("the other family locks its safehouse's door", [&heist, &cast]() {
        Player* owner = g_pWorld->GetPlayer(heist.safehouse.building->GetOwner()->mIndex);
        if (owner == nullptr)
            cast.problem = "the safehouse's family has no player";
        else
            owner->GetBuildingSender().SendOrderWithFlag(heist.safehouse.id, kLockDoorOrder, 0);
    });
    driver.WaitFor("the safehouse's door locked", [&heist]() {
        heist.doorLocked = heist.safehouse.building->GetBusiness()->IsDoorClosed();
        return heist.doorLocked;
    });
    driver.WaitFor("open street before the safehouse", [&heist]() {
        VX::Vec2f door;
        heist.safehouse.building->GetDoorPosition(door);
        int x = 0, y = 0;
        if (FindOpenGround(VX::Vec3f(door.x, heist.groundY, door.y), &heist.street, &x, &y))
            return true;
        gRtsCamera->LookAt(VX::Vec3f(door.x, heist.groundY, door.y));
        return false;
    });
    Select(driver, "the thief", [&heist]() { return heist.thiefId; }, aim, cast,
           [&heist]() { return std::set<int>({heist.thiefId}); });
    // Behind the locked door his way in is the second entrance.
    HoverTheZone(driver, heist, aim, cast, true);
    driver.Do("the frame with the work zone lit", []() { SaveFrameIfAsked("-workzone.ppm"); });
    HoverTheStreet(driver, heist, aim, cast);
    driver.Do("note the work zone once the mouse left it", [&heist]() {
        const BuildingTile* root = ShopRootTile(heist.safehouse);
        heist.workZoneLitAfter = root != nullptr && root->mShowWorkzone;
    });
    // Another family's safe: the third entrance.
    HoverTheZone(driver, heist, aim, cast, false);
    driver.Do("the frame with the safe lit", []() { SaveFrameIfAsked("-safe.ppm"); });
    HoverTheStreet(driver, heist, aim, cast);
    driver.Do("the frame with nothing lit", []() { SaveFrameIfAsked("-street.ppm"); });
    driver.Do("note the safe once the mouse left it", [&heist]() {
        const BuildingTile* root = ShopRootTile(heist.safehouse);
        heist.operateLitAfter = root != nullptr && root->mShowOperate;
    });
    // The right click on the lit way in sends him to break the door.
    HoverTheZone(driver, heist, aim, cast, true);
    ClickWhereSearched(driver, "right-click the work zone", aim, 1);
    driver.WaitFor("the thief at the door", [&heist, &cast]() {
        const Thief* thief = dynamic_cast<const Thief*>(Character::FromID(heist.thiefId));
        if (thief == nullptr)
            return false;
        cast.seen = "door state " + std::to_string(thief->GetBlowupDoorState()) + " building " +
                    std::to_string(thief->GetBlowupDoorBuilding());
        if (thief->GetBlowupDoorState() <= 0 || thief->GetBlowupDoorBuilding() != heist.safehouse.id)
            return false;
        heist.doorOrderState = thief->GetBlowupDoorState();
        return true;
    });
    // The soldiers' bar: F4 turns him to his secondary attack, F5 his
    // holding of fire, each through an order.
    driver.Do("note the thief's attack and fire", [&heist]() {
        const Thief* thief = dynamic_cast<const Thief*>(Character::FromID(heist.thiefId));
        heist.secondaryBefore = thief->IsSecondaryAttack();
        heist.autoAttackBefore = thief->WillAutoAttack();
    });
    for (int key : {kKeyF4, kKeyF5})
    {
        driver.Do("press F" + std::to_string(key - kKeyF4 + 4), [key]() {
            TestSupport::SdlEventQueue::PushKey(key, true);
            TestSupport::SdlEventQueue::PushKey(key, false);
        });
        driver.WaitFor("the thief's order of F" + std::to_string(key - kKeyF4 + 4), [&heist, key]() {
            const Thief* thief = dynamic_cast<const Thief*>(Character::FromID(heist.thiefId));
            if (key == kKeyF4)
                return thief->IsSecondaryAttack() != heist.secondaryBefore;
            return thief->WillAutoAttack() != heist.autoAttackBefore;
        });
    }
    driver.Do("play 20 steps more, then quit", [&heist]() {
        heist.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 20;
        gGame->mQuitAfterSteps = heist.quitAfter;
    });
}

class ThiefEntrancesRunTest : public RunFixture
{
protected:
    ThiefEntrancesRunTest() : RunFixture("thiefrun") {}

    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        WriteMapWithSetup("data/maps/samplecity/samplecity.ini", kMapIni, kSetupScript,
                          IncludePlayerHelpersBeside(kSetupScript) + ThiefStart(), false);
    }
};
} // namespace

// Another family's safehouse, locked and not yet explored, far across the
// city: with the thief selected, its work zone (break the door) and its safe
// light under the mouse, each goes dark once the mouse is on the street
// again, and the right click on the work zone sends him to break the door.
TEST_F(ThiefEntrancesRunTest, AThiefsSecondAndThirdEntrancesLightUnderTheMouseAndTheDoorOrderGoes)
{
    Lockstep played;
    Cast cast;
    Heist heist;
    Aim aim;
    Current() = &played;
    DrivenShell shell([&heist, &cast, &aim](MenuDriver& driver) { ThiefRun(driver, heist, cast, aim); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << cast.seen
                                                      << "\nsafehouse: " << heist.state;
    EXPECT_TRUE(heist.doorLocked) << "the safehouse's door was open";
    EXPECT_TRUE(heist.unexplored) << "the family had explored the safehouse";
    EXPECT_TRUE(heist.workZoneLit);
    EXPECT_FALSE(heist.workZoneLitAfter) << "the work zone still lit off it";
    EXPECT_TRUE(heist.operateLit);
    EXPECT_FALSE(heist.operateLitAfter) << "the safe still lit off it";
    EXPECT_GT(heist.doorOrderState, 0);
}

namespace
{
// DirectInput codes of F5 and F6: the store manager's first two recruits.
const int kKeyRecruitFirst = 63;
const int kKeyRecruitSecond = 64;

struct RecruitKeys
{
    Rally rally;
    // The two types' switches after each press, "on" or "off".
    std::vector<std::string> after;
    int quitAfter = 0;
};

void RecruitKeysRun(MenuDriver& driver, RecruitKeys& keys, Cast& cast, Aim& aim)
{
    Rally& rally = keys.rally;
    driver.StopWhen([&cast]() { return GameStopped(cast); });
    StartRecordedSkirmish(driver, "recruitkeys.rec", ChooseOurMap);
    driver.Do("find the family's restaurant", [&rally, &cast]() {
        cast.started = true;
        Family* family = LocalFamilyRecord();
        if (family == nullptr || family->GetCapo() == nullptr)
        {
            cast.problem = "the family has no capo";
            return;
        }
        cast.capoId = family->GetCapo()->GetID();
        for (Building* building : gBuildings)
            if (building != nullptr && building->GetOwner() == family && building->GetBusiness() != nullptr &&
                building->GetBusiness()->GetBusinessKind() == EBusinessKind::RESTAURANT)
            {
                rally.restaurant.building = building;
                rally.restaurant.id = building->GetId();
            }
        if (rally.restaurant.building == nullptr)
            cast.problem = "the family does not own the restaurant";
    });
    driver.WaitFor("the restaurant's manager at his till", [&rally]() { return FindTheManager(rally.restaurant); });
    Select(driver, "the restaurant's manager", [&rally]() { return rally.restaurant.managerId; }, aim, cast,
           [&rally]() { return std::set<int>({rally.restaurant.managerId}); });
    driver.WaitFor("the restaurant's bar", [&rally]() {
        return gSelectedBuilding == rally.restaurant.building && FunctionBar::GetMode() == 1 &&
               MenuDriver::IsShown(FunctionBar::GetButton(5));
    });
    // F5 switches the first type off, F6 the second, F5 the first on again:
    // each through the building order and the lockstep.
    const struct
    {
        int key;
        bool gunmanOff;
        bool streetgirlOff;
    } presses[] = {{kKeyRecruitFirst, true, false}, {kKeyRecruitSecond, true, true}, {kKeyRecruitFirst, false, true}};
    for (const auto& press : presses)
    {
        const std::string name = press.key == kKeyRecruitFirst ? "F5" : "F6";
        driver.Do("press " + name, [key = press.key]() {
            TestSupport::SdlEventQueue::PushKey(key, true);
            TestSupport::SdlEventQueue::PushKey(key, false);
        });
        driver.WaitFor("the switches after " + name, [&rally, &keys, press]() {
            const Business* business = rally.restaurant.building->GetBusiness();
            const bool gunmanOff = business->IsRecruitTypeBlocked(GUNMAN, false);
            const bool streetgirlOff = business->IsRecruitTypeBlocked(STREETGIRL, false);
            if (gunmanOff != press.gunmanOff || streetgirlOff != press.streetgirlOff)
                return false;
            keys.after.push_back(std::string(gunmanOff ? "off" : "on") + "/" + (streetgirlOff ? "off" : "on"));
            return true;
        });
    }
    driver.Do("play 20 steps more, then quit", [&keys]() {
        keys.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 20;
        gGame->mQuitAfterSteps = keys.quitAfter;
    });
}

// The same restaurant as the rally run's.
class RecruitKeysRunTest : public RallyPointRunTest
{
};
} // namespace

// With the restaurant's manager clicked, F5 and F6 switch the restaurant's
// first and second recruits off and on, as its bar's buttons do.
TEST_F(RecruitKeysRunTest, TheStoreManagersFunctionKeysSwitchHisRecruits)
{
    Lockstep played;
    Cast cast;
    RecruitKeys keys;
    Aim aim;
    Current() = &played;
    DrivenShell shell([&keys, &cast, &aim](MenuDriver& driver) { RecruitKeysRun(driver, keys, cast, aim); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "seen: " << cast.seen;
    EXPECT_EQ(keys.after, (std::vector<std::string>{"off/on", "off/off", "on/off"}));
}
