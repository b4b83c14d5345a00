#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/characters/CharacterProperties.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/missions/ScriptManager.h"
#include "game/sim/Archive.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/Soldier.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/workers/NPCStoreManager.h"
#include "game/units/police/ChiefOfPolice.h"
#include "tests/game/units/ProspectStateSupport.h"
#include "tests/game/units/UnitGridSupport.h"
#include "tests/game/units/family/HouseholdSupport.h"
#include "tests/support/TempFolder.h"

using UnitGridSupport::Order;

namespace
{
// The business's NPC store manager, brought into play by the test.
class ShopKeeper : public NPCStoreManager
{
public:
    ShopKeeper() : NPCStoreManager(NPCSTOREMANAGER) { InitType(); }
};

class FamilySoldierOrdersTest : public HouseholdSupport::HouseholdFixture
{
protected:
    // The character of the class brought into play under the next id.
    template <typename T> T* Own(T* character, const VX::Vec2f& at)
    {
        WorldTestSupport::Insert(character);
        character->SetPos(at.x, at.y);
        return character;
    }

    // A point of the building's floor, in its own frame.
    static VX::Vec2f At(const Building* building, float x, float y = 12.0f)
    {
        return building->LocalToWorld(VX::Vec2f(x, y));
    }

    // The next activation takes this id.
    static void NextId(int id)
    {
        gFreeCharacterIDs.remove(id);
        gFreeCharacterIDs.push_back(id);
    }

    static const Building* BuildingAt(const VX::Vec2f& point)
    {
        const MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
        return element != nullptr ? element->mBuilding : nullptr;
    }

    // A street point with street 5 units on either side of it along x.
    static VX::Vec2f OnTheStreet()
    {
        for (float y = 0.5f; y < 200.0f; y += 1.0f)
            for (float x = 5.5f; x < 200.0f; x += 1.0f)
            {
                const VX::Vec2f p(x, y);
                if (gMap->GetElement(p) != nullptr && BuildingAt(p) == nullptr &&
                    gMap->GetElement(VX::Vec2f(x + 5.0f, y)) != nullptr && BuildingAt(VX::Vec2f(x + 5.0f, y)) == nullptr &&
                    BuildingAt(VX::Vec2f(x - 5.0f, y)) == nullptr)
                    return p;
            }
        return VX::Vec2f(-1.0f, -1.0f);
    }

    // A prospect who asks the family for a favour: the asking state, the
    // family, the time left, two kills.
    Prospect* AskingProspect(int family, const VX::Vec2f& at)
    {
        Prospect* prospect = static_cast<Prospect*>(AddProspect(GUNMAN, at));
        ProspectState::Set(*prospect, -1, Prospect::FS_ASKINGFORFAVOR, family, gGameTime.GetTime() + 30000, 2);
        prospect->SetPos(at.x, at.y);
        return prospect;
    }
};

// Every talk starts within 4 units in the building both stand in; just
// beyond, or from another building, the target still qualifies and the
// click is out of reach.
TEST_F(FamilySoldierOrdersTest, EveryTalkNeedsTheSameBuildingAndTheTalkRange)
{
    enum Talk
    {
        PRIEST_TALK,
        CHIEF_TALK,
        SHOP_TALK,
        ALLY_TALK
    };
    struct Case
    {
        Talk talk;
        float distance;
        bool otherBuilding;
        bool talks;
        bool outOfReach;
    };
    const Case cases[] = {
        {PRIEST_TALK, 4.0f, false, true, false}, {PRIEST_TALK, 4.01f, false, false, true},
        {PRIEST_TALK, 2.0f, true, false, true},  {CHIEF_TALK, 4.0f, false, true, false},
        {CHIEF_TALK, 4.01f, false, false, true}, {CHIEF_TALK, 2.0f, true, false, true},
        {SHOP_TALK, 4.0f, false, true, false},   {SHOP_TALK, 4.01f, false, false, true},
        {SHOP_TALK, 2.0f, true, false, true},    {ALLY_TALK, 4.0f, false, true, false},
        {ALLY_TALK, 4.01f, false, false, true},  {ALLY_TALK, 2.0f, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.talk) + " at " + std::to_string(c.distance) +
                     (c.otherBuilding ? " from the next building" : ""));
        NewGame(WorldTestSupport::PlainMap());
        Building* place = c.talk == PRIEST_TALK ? mChurch : c.talk == CHIEF_TALK ? mSafehouse : mShop;
        Building* elsewhere = place == mShop ? mChurch : mShop;
        const VX::Vec2f there = At(place, 1.0f);
        const VX::Vec2f here = c.otherBuilding ? At(elsewhere, 5.0f) : At(place, 1.0f + c.distance);
        FamilySoldier* capo = Capo(0, here);
        bool far = false;
        bool talks = false;
        switch (c.talk)
        {
        case PRIEST_TALK:
        {
            Priest* priest = Activate<Priest>(PRIEST, there, PRIEST);
            Wife(0, SPOUSESPORTY, false, here);
            talks = capo->CanTalkToPriest(priest, &far);
            break;
        }
        case CHIEF_TALK:
        {
            ChiefOfPolice* chief = Activate<ChiefOfPolice>(CHIEFOFPOLICE, there);
            chief->SetCopWorkState(ChiefOfPolice::WAITING_IN_SAFEHOUSE);
            talks = capo->CanTalkToChiefOfPolice(chief, &far);
            break;
        }
        case SHOP_TALK:
            talks = capo->CanTalkToStoreManager(Own(new ShopKeeper(), there), &far);
            break;
        case ALLY_TALK:
        {
            Family::MakeAlliance(0, 1);
            FamilySoldier* ally = Capo(1, there);
            ally->SetAlliedBossScript("data/lua/test/allied.lua");
            talks = capo->CanTalkToAlliedBoss(ally, &far);
            Family::BreakAlliance(0, 1);
            break;
        }
        }
        EXPECT_EQ(talks, c.talks);
        EXPECT_EQ(far, c.outOfReach);
    }
}

// The prospect talks to the family he asks a favour of, within 4 units on
// the same ground: both in the street counts, one in a shop and the other
// outside does not; another family's unit is no talk at all.
TEST_F(FamilySoldierOrdersTest, TheProspectTalksOnTheSameGroundToTheFamilyHeAsks)
{
    struct Case
    {
        bool street;
        float distance;
        bool capoInShop;
        int favorFamily;
        bool talks;
        bool outOfReach;
    };
    const Case cases[] = {
        {true, 4.0f, false, 0, true, false},  {true, 4.01f, false, 0, false, true},
        {false, 4.0f, false, 0, true, false}, {false, 4.01f, false, 0, false, true},
        {true, 2.0f, true, 0, false, true},   {true, 2.0f, false, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.street ? "street" : "shop") + " at " + std::to_string(c.distance) +
                     (c.capoInShop ? ", the capo in the shop" : "") + ", favour of family " +
                     std::to_string(c.favorFamily));
        NewGame(WorldTestSupport::PlainMap());
        const VX::Vec2f there = c.street ? OnTheStreet() : At(mShop, 1.0f);
        ASSERT_GE(there.x, 0.0f) << "the test map has a street";
        const VX::Vec2f here = c.capoInShop ? At(mShop, 1.0f) : there + VX::Vec2f(c.distance, 0.0f);
        FamilySoldier* capo = Capo(0, here);
        Prospect* prospect = AskingProspect(c.favorFamily, there);
        ASSERT_EQ(prospect->GetFavorCycle(), Prospect::FS_ASKINGFORFAVOR);
        ASSERT_EQ(BuildingAt(capo->GetPos()) == nullptr, c.street && !c.capoInShop);
        bool far = false;
        EXPECT_EQ(capo->CanTalkToProspect(prospect, &far), c.talks);
        EXPECT_EQ(far, c.outOfReach);
    }
}

// Who does not qualify is no talk at all, near or far.
TEST_F(FamilySoldierOrdersTest, ATargetThatDoesNotQualifyIsNeverOutOfReach)
{
    FamilySoldier* capo = Capo(0, At(mChurch, 2.0f));
    Priest* priest = Activate<Priest>(PRIEST, At(mChurch, 1.0f), PRIEST);
    bool far = false;
    EXPECT_FALSE(capo->CanTalkToPriest(priest, &far)) << "no bride";
    Spouse* bride = Wife(0, SPOUSESPORTY, true, At(mChurch, 3.0f));
    EXPECT_FALSE(capo->CanTalkToPriest(priest, &far)) << "married already";
    bride->SetMarried(false);
    gFamilies[0].mSavings = 200;
    FamilySoldier* lieutenant = Activate<FamilySoldier>(FAMILYHENCHMAN, At(mChurch, 4.0f));
    gFamilies[0].AddSoldier(lieutenant);
    EXPECT_FALSE(lieutenant->CanTalkToPriest(priest, &far)) << "only the capo marries";
    ASSERT_TRUE(priest->RequestBlessing(lieutenant->GetID()));
    priest->Think();
    EXPECT_FALSE(capo->CanTalkToPriest(priest, &far)) << "busy blessing";
    EXPECT_FALSE(far);

    ShopKeeper* keeper = Own(new ShopKeeper(), At(mShop, 1.0f));
    FamilySoldier* buyer = Capo(1, At(mShop, 2.0f));
    mShop->SetOwner(&gFamilies[0]);
    EXPECT_FALSE(buyer->CanTalkToStoreManager(keeper, &far)) << "an owned shop";
    keeper->SetTalking(true);
    EXPECT_FALSE(far);
}

// The capo's click on the priest sends him and his bride to stand before
// him; the wedding follows once both have arrived.
TEST_F(FamilySoldierOrdersTest, ThePriestOrderWalksTheCoupleToHim)
{
    Priest* priest = Activate<Priest>(PRIEST, At(mChurch, 2.0f), PRIEST);
    FamilySoldier* capo = Capo(0, At(mChurch, 5.0f));
    Spouse* bride = Wife(0, SPOUSESPORTY, false, At(mChurch, 6.0f));
    int cursor = -1;
    EXPECT_TRUE(capo->QueryCharacterCommand(priest, 1, &cursor));
    EXPECT_EQ(cursor, FamilySoldier::kCursorWedding);
    Command order = Order({1, 0, priest->GetID()});
    EXPECT_TRUE(capo->DispatchCommand(order));
    EXPECT_EQ(capo->GetWeddingState(), 0);
    EXPECT_TRUE(bride->IsWalkingToWedding());
    // The couple walk; the priest, who has no place of his own on this test
    // floor, only thinks.
    bool started = false;
    for (int step = 0; step < 20000 && !bride->IsMarried(); ++step)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        capo->Update();
        bride->Update();
        priest->Think();
        started = started || priest->GetWeddingPhase() != -1;
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(bride->IsMarried());
    EXPECT_FALSE(bride->IsWalkingToWedding());
    EXPECT_LT(capo->GetPos().DistSquared(priest->GetPos()), 9.0f);
}

// The order cascade: a beauty who turns the capo down for want of a home
// lets the click go on; a target index equal to the table's size is none.
TEST_F(FamilySoldierOrdersTest, TheCharacterOrderFallsThroughItsCasesInOrder)
{
    FamilySoldier* homeless = Capo(1, At(mShop, 2.0f));
    CivilianBeauty* beauty = Activate<CivilianBeauty>(static_cast<ECharacterType>(49), At(mShop, 4.0f), SPOUSESPORTY);
    int cursor = -1;
    EXPECT_TRUE(homeless->QueryCharacterCommand(beauty, 1, &cursor));
    EXPECT_EQ(cursor, FamilySoldier::kCursorPropose);
    Command refused = Order({1, 0, beauty->GetID()});
    EXPECT_FALSE(homeless->DispatchCommand(refused)) << "no case after the beauty takes her";
    EXPECT_FALSE(beauty->IsInConversation());

    FamilySoldier* capo = Capo(0, At(mShop, 6.0f));
    Command proposal = Order({1, 0, beauty->GetID()});
    EXPECT_TRUE(capo->DispatchCommand(proposal));
    EXPECT_TRUE(beauty->IsInConversation());
    bool shown = false;
    for (const std::string& notice : UnitNotices::GetNotices())
        shown = shown || notice.compare(0, 7, "dialog ") == 0;
    EXPECT_TRUE(shown) << "the proposal goes to this machine's player";

    const int size = static_cast<int>(gCharacterTable.size());
    for (int id : {size, size + 1, -1, -536870912})
    {
        Command outside = Order({1, 0, id});
        EXPECT_FALSE(capo->DispatchCommand(outside)) << id;
    }
    Command noWife = Order({FamilySoldier::ORDER_GO_TO_WIFE, 0});
    EXPECT_FALSE(capo->DispatchCommand(noWife)) << "no wife: the order names nobody it may take";
}

// The allied capo's script gets this unit's and his own index, each with
// bit 29 set, as decimal texts.
TEST_F(FamilySoldierOrdersTest, TheAlliedCapoRunsHisScriptWithBothIndices)
{
    TestSupport::WriteFile("data/lua/kind5scripts.txt", "");
    TestSupport::WriteFile("data/lua/test/allied.lua",
                           "local a = tonumber(arg[0]) - 536870912\n"
                           "local b = tonumber(arg[1]) - 536870912\n"
                           "family.addmoney(rk.stringtouserdata(\"536870912\"), a * 100 + b, true)\n");
    gScriptManager.Init();
    Family::MakeAlliance(0, 1);
    NextId(5);
    FamilySoldier* visitor = Activate<FamilySoldier>(FAMILYHENCHMAN, At(mShop, 2.0f));
    gFamilies[0].AddSoldier(visitor);
    NextId(12);
    FamilySoldier* ally = Capo(1, At(mShop, 4.0f));
    ASSERT_EQ(visitor->GetID(), 5);
    ASSERT_EQ(ally->GetID(), 12);
    ally->SetAlliedBossScript("data/lua/test/allied.lua");
    const int before = gFamilies[0].GetMoney();
    Command talk = Order({1, 0, ally->GetID()});
    visitor->DispatchCommand(talk);
    gScriptManager.Update();
    EXPECT_EQ(gFamilies[0].GetMoney() - before, 512);
    gScriptManager.Destroy();
    Family::BreakAlliance(0, 1);
}

// The answer of the store manager's pop-up acts only on an NPC store
// manager; any other character is left alone and the order is used up.
TEST_F(FamilySoldierOrdersTest, TheStoreManagersAnswerActsOnlyOnAStoreManager)
{
    FamilySoldier* capo = Capo(0, At(mShop, 2.0f));
    Character* gunman = Activate<Character>(GUNMAN, At(mShop, 3.0f));
    Command wrong = Order({FamilySoldier::ORDER_STORE_MANAGER_ANSWER, 0, gunman->GetID(), 1});
    EXPECT_TRUE(capo->DispatchCommand(wrong));
    EXPECT_EQ(mShop->GetOwner(), nullptr);

    ShopKeeper* keeper = Own(new ShopKeeper(), At(mShop, 4.0f));
    int cursor = -1;
    EXPECT_TRUE(capo->QueryCharacterCommand(keeper, 1, &cursor));
    EXPECT_EQ(cursor, FamilySoldier::kCursorTalk);
    Command talk = Order({1, 0, keeper->GetID()});
    EXPECT_TRUE(capo->DispatchCommand(talk));
    EXPECT_TRUE(keeper->IsTalking());
    const std::string expected = "storemanager " + std::to_string(mShop->GetBusiness()->GetCost()) + " " +
                                 std::to_string(keeper->GetID()) + " 0 1 2 2805 " + std::to_string(capo->GetID());
    EXPECT_TRUE(HasNotice(expected)) << expected;

    gFamilies[0].mSavings = mShop->GetBusiness()->GetCost();
    Command buy = Order({FamilySoldier::ORDER_STORE_MANAGER_ANSWER, 0, keeper->GetID(), 1});
    EXPECT_TRUE(capo->DispatchCommand(buy));
    EXPECT_FALSE(keeper->IsTalking());
    EXPECT_EQ(mShop->GetOwner(), &gFamilies[0]) << "no hoodlum: the sale goes through";
    Command short_ = Order({FamilySoldier::ORDER_STORE_MANAGER_ANSWER, 0, keeper->GetID()});
    EXPECT_FALSE(capo->DispatchCommand(short_));
}

// The family's own arms dealer sells to its soldiers: a right click on him
// from inside his shop opens the shop's panel on the local player's machine
// and is done on every other; an unowned or a rival's dealer is no shop.
TEST_F(FamilySoldierOrdersTest, TheOwnArmsDealerOpensHisShopToTheFamilysSoldiersInside)
{
    BusinessLevelProperties front;
    front.mBuildingMapFile = "plan/front.cst";
    front.mWalkMapFile = "plan/none.wmap";
    BusinessProperties::Add(EBusinessType::ARMS_DEALER_1, 0, front);
    front.mBuildingMapFile = "plan/back.cst";
    BusinessProperties::Add(EBusinessType::GAMBLING_DEN_1, 0, front);
    const int kNobody = -1;
    const int kCursorShop = 3;
    struct Case
    {
        const char* what;
        int owner;
        int unitFamily;
        bool inside;
        bool opens;
        bool done;
        bool queried;
    };
    const Case cases[] = {
        {"own dealer, local soldier inside", 0, 0, true, true, true, true},
        // Only the click asks that he stands inside; the order itself sells anywhere.
        {"own dealer, local soldier in the street", 0, 0, false, true, true, false},
        {"own dealer of the other machine's family", 1, 1, true, false, true, true},
        {"unowned dealer", kNobody, 0, true, false, false, false},
        {"rival's dealer", 1, 0, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewGame(WorldTestSupport::PlainMap());
        Building* dealer = MakeBuilding(EBuildingType::ARMSDEALER_1, VX::Vec2i(13, 1));
        ASSERT_EQ(dealer->GetBusiness()->GetBusinessKind(), EBusinessKind::ARMSDEALER);
        ShopKeeper* keeper = Own(new ShopKeeper(), At(dealer, 2.0f));
        VX::Vec2f spot;
        int heading = 0;
        ASSERT_TRUE(dealer->GetBusiness()->AssignStoreManager(keeper, spot, heading));
        if (c.owner != kNobody)
            dealer->SetOwner(&gFamilies[c.owner]);
        const VX::Vec2f street = dealer->LocalToWorld(VX::Vec2f(5.0f, -3.0f));
        Soldier* buyer = Activate<Soldier>(GUNMAN, c.inside ? At(dealer, 4.0f) : street);
        ASSERT_NE(buyer, nullptr);
        buyer->SetFamily(&gFamilies[c.unitFamily]);
        ASSERT_EQ(dealer->IsPointOutside(buyer->GetPos()), !c.inside);

        int cursor = -1;
        const bool queried = buyer->QueryCharacterCommand(keeper, 1, &cursor);
        EXPECT_EQ(queried, c.queried);
        if (c.queried)
        {
            EXPECT_EQ(cursor, kCursorShop);
        }
        UnitNotices::Clear();
        Command click = Order({1, 0, keeper->GetID()});
        const bool done = buyer->DispatchCommand(click);
        if (c.done)
        {
            EXPECT_TRUE(done);
        }
        EXPECT_EQ(HasNotice("weapons " + std::to_string(keeper->GetID())), c.opens);
        EXPECT_GT(keeper->GetHitPoints(), 0);
    }
}

// Recruiting refuses without room for the unit and without its price.
TEST_F(FamilySoldierOrdersTest, RecruitingRefusesWithoutRoomOrMoney)
{
    FamilySoldier* lawyer = Activate<FamilySoldier>(LAWYER, At(mShop, 2.0f));
    gFamilies[0].SetCapo(lawyer);
    struct Case
    {
        int money;
        int members;
        bool joins;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, false, "We're low on cash!"},
        {100000, 12, false, "We can't control more units!"},
        {100000, 0, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.money);
        UnitNotices::Clear();
        gFamilies[0].mSavings = c.money;
        gFamilies[0].mMemberIds.clear();
        for (int i = 0; i < c.members; ++i)
            gFamilies[0].mMemberIds.push_back(1000 + i);
        Character* prospect = AddProspect(GUNMAN, At(mShop, 3.0f));
        const int id = prospect->GetID();
        int cursor = -1;
        EXPECT_TRUE(lawyer->QueryCharacterCommand(prospect, 1, &cursor));
        EXPECT_EQ(cursor, FamilySoldier::kCursorRecruit);
        Command recruit = Order({1, 0, id});
        EXPECT_EQ(lawyer->DispatchCommand(recruit), c.joins);
        EXPECT_EQ(Character::FromID(id) == nullptr, c.joins) << "the prospect leaves play when he joins";
        const std::vector<std::string> messages = UnitNotices::GetMessages();
        if (c.message != nullptr)
        {
            EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end());
        }
        // The hire itself is told, with who joined and what he cost.
        const CharacterProperties* gunman = GetCharacterProperties(GUNMAN);
        ASSERT_NE(gunman, nullptr);
        const std::string hired = LocaleTable::Get().GetText(gunman->mUIName, 5) + " hired for $" +
                                  std::to_string(gunman->mRecruitCost) + "!";
        EXPECT_EQ(std::find(messages.begin(), messages.end(), hired) != messages.end(), c.joins) << hired;
    }
}

// A building id outside the world's buildings is no building order.
TEST_F(FamilySoldierOrdersTest, ABuildingOrderOutsideTheBuildingsIsRefused)
{
    FamilySoldier* capo = Capo(0, At(mShop, 2.0f));
    mShop->SetOwner(&gFamilies[0]);
    const int size = static_cast<int>(gBuildings.size());
    for (int opcode : {FamilySoldier::ORDER_BUSINESS, FamilySoldier::ORDER_TAKE_OVER})
        for (int id : {-1, size, size + 7})
        {
            Command order = Order({opcode, 0, id});
            EXPECT_FALSE(capo->DispatchCommand(order)) << opcode << " " << id;
        }
    gFamilies[0].SetBossMode(0);
    int cursor = -1;
    EXPECT_TRUE(capo->QueryBusinessCommand(1, mShop->GetBusiness(), FamilySoldier::ORDER_BUSINESS, &cursor));
    EXPECT_EQ(cursor, FamilySoldier::kCursorBusiness);
    Command business = Order({FamilySoldier::ORDER_BUSINESS, 0, mShop->GetId()});
    EXPECT_TRUE(capo->DispatchCommand(business));
}
} // namespace

namespace
{
// Reaches what a civilian keeps of his state and his will to stand still.
struct StateOf : Civilian
{
    using Character::State;
    using Civilian::mIdleProbability;
};

// A prospect who waits idle at a table of the building to be recruited (his
// place at the table, then the favour he asks: none).
Prospect* SeatedProspect(Character* made, int table)
{
    Prospect* prospect = static_cast<Prospect*>(made);
    const VX::Vec2f at = prospect->GetPos();
    ProspectState::Set(*prospect, table, Prospect::FS_INACTIVE, -1, -1, 0);
    prospect->SetPos(at.x, at.y);
    prospect->*(&StateOf::State) = ECharacterState::IDLING;
    prospect->*(&StateOf::mIdleProbability) = 2.0f;
    return prospect;
}

// One right click on a man waiting at the table of a shop the family holds,
// from the street: the capo sets out to him and hires him on arrival. The
// man leaving the table, another order, a way the capo cannot walk (this
// test's shop has no walk map: he is put beside the man to arrive) or a shop
// that is not the family's ends it without a hire.
TEST_F(FamilySoldierOrdersTest, OneRightClickFromAfarWalksOverAndHires)
{
    enum Then
    {
        NOTHING,
        HE_ARRIVES,
        HE_LEAVES_THE_TABLE,
        ANOTHER_ORDER
    };
    struct Case
    {
        const char* what;
        bool held;
        Then then;
        bool offered;
        bool hired;
        const char* message;
    };
    const Case cases[] = {
        {"held shop, the capo arrives", true, HE_ARRIVES, true, true, nullptr},
        {"held shop, no way in", true, NOTHING, true, false, "Can't get to him to hire him!"},
        {"held shop, he leaves the table", true, HE_LEAVES_THE_TABLE, true, false, "He's no longer for hire!"},
        {"held shop, the capo is sent elsewhere", true, ANOTHER_ORDER, true, false, nullptr},
        {"a shop of nobody's", false, NOTHING, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewGame(WorldTestSupport::PlainMap());
        if (c.held)
            mShop->SetOwner(&gFamilies[0]);
        gFamilies[0].mSavings = 100000;
        const VX::Vec2f street = At(mShop, 5.0f, -3.0f);
        ASSERT_EQ(BuildingAt(street), nullptr);
        FamilySoldier* capo = Capo(0, street);
        Prospect* prospect = SeatedProspect(AddProspect(GUNMAN, At(mShop, 4.0f)), mShop->GetId());
        Play(1);
        ASSERT_EQ(prospect->GetRecruitBuildingID(), mShop->GetId()) << "he waits at the shop's table";
        const int id = prospect->GetID();
        ASSERT_FALSE(capo->CanRecruit(prospect)) << "the capo is not beside him";

        int cursor = -1;
        EXPECT_EQ(capo->QueryCharacterCommand(prospect, 1, &cursor) && cursor == FamilySoldier::kCursorRecruit,
                  c.offered);
        UnitNotices::Clear();
        Command click = Order({1, 0, id});
        capo->DispatchCommand(click);
        EXPECT_EQ(capo->GetHireProspectID() == id, c.offered);
        if (c.then == HE_ARRIVES)
        {
            Play(2);
            capo->SetPos(At(mShop, 2.0f).x, At(mShop, 2.0f).y);
        }
        if (c.then == HE_LEAVES_THE_TABLE)
        {
            Play(2);
            SeatedProspect(prospect, -1);
        }
        if (c.then == ANOTHER_ORDER)
        {
            Play(2);
            Command walk;
            walk.mPayload.WriteInt(FamilySoldier::ORDER_MOVE);
            walk.mPayload.WriteInt(0);
            walk.mPayload.WriteFloat(street.x);
            walk.mPayload.WriteFloat(street.y);
            walk.mPayload.SetReadPos(0);
            capo->DispatchCommand(walk);
            EXPECT_EQ(capo->GetHireProspectID(), -1);
        }
        const int money = gFamilies[0].mSavings;
        PlayUntil([id] { return Character::FromID(id) == nullptr; }, 600);
        EXPECT_EQ(Character::FromID(id) == nullptr, c.hired) << "the prospect leaves play when he joins";
        EXPECT_EQ(gFamilies[0].mSavings < money, c.hired);
        EXPECT_EQ(capo->GetHireProspectID(), -1);
        const std::vector<std::string> messages = UnitNotices::GetMessages();
        if (c.message != nullptr)
        {
            EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end());
        }
    }
}
} // namespace
