// The real program, headless, plays each campaign level on Easy from the
// campaign screen to its win, as a player who knows nothing of the map
// plays it: he acts only on what the screen shows him. The boss's words are
// answered with a click on their button; at home the capo hires men at the
// safehouse's table, as the boss and the hints say, and right-clicks the
// boss at his desk; once the boss's marker ring stands over a shop, the capo
// walks there with his men and right-clicks the manager inside, and answers
// the bargain with "squeeze him" (a purchase where that is not offered); a
// manager who refused and set his armed man on the capo is asked again once
// the men have brought the armed man down. The orders are the ones a right
// click sends, through the session. The level must be won within 30 minutes
// of game time, the campaign screen must then offer the next level and start
// it, and the game's recording played back must agree with it on every step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/core/session/Server.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/missions/BuildingMarker.h"
#include "game/play/Game.h"
#include "game/players/LocalPlayer.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/units/Mafioso.h"
#include "platform/input/ScriptedInput.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/WinLose.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using SkirmishRun::Lockstep;
using TestSupport::DrivenShell;
using TestSupport::MenuDriver;

// Thirty minutes of game time, in steps of the game's clock past the
// pre-simulation.
const int kStepsAllowed = 30 * 60 * 1000 / 64;
// Five minutes of game time with no bargain, purchase, newly marked shop or
// word from the boss: the player is stuck, and the run says where.
const int kStepsWithoutHeadway = 5 * 60 * 1000 / 64;

const char* const kRecording = "campaign.rec";

struct Level
{
    int index;
    const char* name;
    // The words of the banner the level's own script slams on its win.
    const char* wonBanner;
    // How long the run may take, the program's start included, in seconds of
    // real time.
    double deadline;
    // The game is recorded, and the recording replayed must agree with it on
    // every step.
    bool replayed;
    // The next level is one of the campaign's conquests, started from the
    // campaign screen after the win.
    bool startsNext;
};

const Level kLevels[] = {
    {0, "Quayside", "The quay pays the family. The Harbour Ward is next.", 900.0, true, true},
    {1, "HarbourWard", "The Harbour Ward is the family's. The Twin Wards are waiting.", 1500.0, false, true},
    {2, "TwinWards", "Both wards pay the family. The city is yours.", 1500.0, false, false},
};

// What the player did and saw.
struct Played
{
    int startStep = -1;
    int wonStep = -1;
    std::string banner;
    std::vector<std::string> bossWords;
    std::vector<std::string> shops;
    int bargains = 0;
    int purchases = 0;
    // The last step at which one of those four changed.
    int headwayStep = -1;
    size_t headwaySeen = 0;
    // The lines over the boss's face in the corner each time the capo
    // stood before a marked shop's manager.
    std::vector<std::string> faceAtShops;
    bool completed = false;
    bool nextUnlocked = false;
    bool nextOffered = false;
    bool nextStarted = false;
    // The men lost on the level, as the campaign screen counts them.
    long deaths = -1;
};

SinglePlayerProfile* Campaign()
{
    return gProfile != nullptr ? gProfile->GetSinglePlayerProfile() : nullptr;
}

CampaignSelectScreen* Screen()
{
    return gMainMenu != nullptr ? gMainMenu->GetCampaignSelectScreen() : nullptr;
}

int OwnFamily()
{
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex() : -1;
}

float Distance(const Character& a, const Character& b)
{
    return a.GetPos().Dist(b.GetPos());
}

// The shop the boss's ring stands over on this machine's screen, nullptr
// when none does: the drawn markers are among the world's visual dynamics.
Building* MarkedShop()
{
    const int f = OwnFamily();
    if (g_pWorld == nullptr || f < 0)
        return nullptr;
    for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
    {
        const BuildingMarker* marker = dynamic_cast<const BuildingMarker*>(dynamic);
        // A marker shows over its building to its own family's player only.
        if (marker != nullptr && !marker->mRemoved && marker->mBuilding != nullptr && marker->mFamily == &gFamilies[f])
            return marker->mBuilding;
    }
    return nullptr;
}

// The family a character fights for, -1 for nobody's.
int FamilyIndexOfCharacter(const Character& character)
{
    const Mafioso* soldier = dynamic_cast<const Mafioso*>(&character);
    const Family* family = soldier != nullptr ? soldier->GetFamily() : nullptr;
    return family != nullptr ? static_cast<int>(family - &gFamilies[0]) : -1;
}

// The lockstep of the running game noted step by step: the values the host's
// machine contributes and the world's digest (the network's callbacks are
// the host's own until the game runs).
void WatchTheLockstep(bool& watched)
{
    if (g_pWorld == nullptr || !g_pWorld->IsInitialized())
        return;
    if (!watched)
        SkirmishRun::Watch();
    watched = true;
    g_pWorld->SetStepSentCallback(SkirmishRun::NoteStep);
}

// The player's side of the level, looked at every frame.
class ColdPlayer
{
public:
    explicit ColdPlayer(Played& played) : mPlayed(played) {}

    // The button the player clicks now, nullptr while there is none.
    VX::Widget* ButtonToClick()
    {
        if (gInformationDialog.IsVisible())
        {
            const std::string words = gInformationDialog.GetMainText();
            if (mPlayed.bossWords.empty() || mPlayed.bossWords.back() != words)
            {
                mPlayed.bossWords.push_back(words);
                Progress("the boss says: " + words);
            }
            return gInformationDialog.GetButton(0);
        }
        if (!gNPCDialog.IsOpen())
            return nullptr;
        if (MenuDriver::IsShown(gNPCDialog.GetExtort()) && gNPCDialog.GetExtort()->IsEnabled())
        {
            mAnswered = Answer::EXTORT;
            return gNPCDialog.GetExtort();
        }
        for (MenuButton* buy :
             {gNPCDialog.GetTakeOver(), gNPCDialog.GetTakeOverArmsDealer(), gNPCDialog.GetTakeOverRealEstate()})
            if (buy != nullptr && MenuDriver::IsShown(buy) && buy->IsEnabled())
            {
                mAnswered = Answer::BUY;
                return buy;
            }
        mAnswered = Answer::LEAVE;
        return gNPCDialog.GetLeave();
    }

    // The orders of this frame; true once the level is won.
    bool Tick()
    {
        if (WinLose::GetState() == WinLose::STATE_SLAMMED)
        {
            mPlayed.banner = WinLose::GetText() != nullptr ? WinLose::GetText()->GetText() : std::string();
            mPlayed.wonStep = gGameTime.GetStep();
            return true;
        }
        const int f = OwnFamily();
        if (f < 0 || g_pWorld == nullptr || !g_pWorld->IsInitialized() || gGame == nullptr ||
            gGameTime.GetStep() <= gGame->mPreSimulationSteps + 5)
            return false;
        WatchTheLockstep(mWatched);
        const int step = gGameTime.GetStep();
        if (step == mLastStep)
            return false;
        mLastStep = step;
        const Character* hurt = gFamilies[f].GetCapo();
        if (step % 600 == 0 || (step % 60 == 0 && hurt != nullptr && hurt->GetHitPoints() < mLastHitPoints))
        {
            Progress(Status(f));
            if (hurt != nullptr)
                mLastHitPoints = hurt->GetHitPoints();
        }
        if (mPlayed.startStep < 0)
            mPlayed.startStep = step;
        const size_t headway = mPlayed.bossWords.size() + mPlayed.shops.size() +
                               static_cast<size_t>(mPlayed.bargains + mPlayed.purchases);
        if (mPlayed.headwayStep < 0 || headway != mPlayed.headwaySeen)
        {
            mPlayed.headwayStep = step;
            mPlayed.headwaySeen = headway;
        }
        Family& family = gFamilies[f];
        Character* capo = family.GetCapo();
        Character* boss = nullptr;
        std::vector<Character*> men;
        family.BeginCharacterIteration();
        for (Character* c = family.NextCharacter(); c != nullptr; c = family.NextCharacter())
        {
            if (c->GetType() == GetCharacterType("NPCBOSS"))
                boss = c;
            else if (c != capo && dynamic_cast<Mafioso*>(c) != nullptr && c->GetHitPoints() > 0)
                men.push_back(c);
        }
        CharacterMessageSender* sender = gHumanPlayer->GetCharacterSender();
        if (capo == nullptr || sender == nullptr)
            return false;
        if (mHome.x == 0.0f && mHome.y == 0.0f)
            mHome = capo->GetPos();
        // The men walk with the capo, as a player takes them along.
        if (step % 20 == 10)
        {
            int k = 0;
            for (Character* man : men)
            {
                ++k;
                if (Distance(*man, *capo) > 3.0f)
                    sender->SendMoveTo(man->GetID(), capo->GetPos() + VX::Vec2f(0.6f * k, 0.0f), 0);
            }
        }
        // An answer given in the manager's bargain that did not make the shop
        // the family's was a refusal: the purchase next time.
        Building* shop = MarkedShop();
        if (mAnswered == Answer::EXTORT && !gNPCDialog.IsOpen())
        {
            mAnswered = Answer::NONE;
            ++mPlayed.bargains;
            Progress("squeezed");
            mAnsweredAt = step;
            mAnsweredShop = shop != nullptr ? shop->GetId() : -1;
        }
        else if (mAnswered == Answer::BUY && !gNPCDialog.IsOpen())
        {
            mAnswered = Answer::NONE;
            ++mPlayed.purchases;
            Progress("bought");
            mAnsweredAt = step;
            mAnsweredShop = -1;
        }
        else if (mAnswered == Answer::LEAVE && !gNPCDialog.IsOpen())
            mAnswered = Answer::NONE;
        if (mAnsweredShop >= 0 && step > mAnsweredAt + 60)
        {
            if (shop != nullptr && shop->GetId() == mAnsweredShop)
            {
                mRefused.insert(mAnsweredShop);
                Progress("refused");
            }
            mAnsweredShop = -1;
        }
        if (gInformationDialog.IsVisible() || gNPCDialog.IsOpen() || step < mAnsweredAt + 60)
            return false;

        if (shop != nullptr)
        {
            if (mPlayed.shops.empty() || mPlayed.shops.back() != std::to_string(shop->GetId()))
            {
                mPlayed.shops.push_back(std::to_string(shop->GetId()));
                Progress("marked: building " + mPlayed.shops.back());
            }
            Business* business = shop->GetBusiness();
            Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
            if (manager == nullptr || step % 20 != 0)
                return false;
            // A manager who refused set his armed man on the capo: the men
            // bring him down before the manager is asked again.
            Character* hoodlum = business->GetHoodlum();
            if (mRefused.count(shop->GetId()) > 0 && hoodlum != nullptr && hoodlum->GetHitPoints() > 0)
            {
                if (step % 60 == 0)
                {
                    sender->SendCharacterClick(capo->GetID(), hoodlum->GetID(), 0);
                    for (Character* man : men)
                        sender->SendCharacterClick(man->GetID(), hoodlum->GetID(), 0);
                }
                return false;
            }
            if (Distance(*capo, *manager) < 2.0f)
            {
                std::string face;
                for (int k = 0; k < TelephonePortrait::kLines; ++k)
                    if (const Label* line = gTelephonePortrait.GetLine(k))
                        face += line->GetText() + "\n";
                mPlayed.faceAtShops.push_back(face);
                sender->SendCharacterClick(capo->GetID(), manager->GetID(), 0);
                mAnsweredAt = step;
            }
            else
                sender->SendMoveTo(capo->GetID(), manager->GetPos(), 0);
            return false;
        }
        // No marked shop: back to the boss's desk, where the capo stood at
        // the start, and a word with him.
        if (boss == nullptr || step % 30 != 0)
            return false;
        if (capo->GetPos().Dist(mHome) >= 0.5f)
            sender->SendMoveTo(capo->GetID(), mHome, 0);
        else if (Character* prospect = WantsMen(family, men) ? Prospect(f) : nullptr)
        {
            // Men for hire sit at the safehouse's table, as the boss and
            // the hints say: a right click on one hires him. The player
            // hires before his first job, and again at home whenever the
            // purse allows, to bring more men along.
            ++mHires;
            Progress("hires a man at the table");
            sender->SendCharacterClick(capo->GetID(), prospect->GetID(), 0);
        }
        else
        {
            sender->SendCharacterClick(capo->GetID(), boss->GetID(), 0);
            mAnsweredAt = step;
        }
        return false;
    }

private:
    // The men the player hires at the table before his first job, the men
    // he takes along at most, and the purse he keeps after a later hire.
    static const int kFirstHires = 2;
    static const int kMostMen = 6;
    static const int kPurseKept = 1000;

    bool WantsMen(const Family& family, const std::vector<Character*>& men) const
    {
        if (mPlayed.bossWords.empty() || static_cast<int>(men.size()) >= kMostMen)
            return false;
        return mHires < kFirstHires || family.GetMoney() >= kPurseKept + 900;
    }

    // A man waiting at the table of the family's safehouse, nullptr when
    // none is.
    static Character* Prospect(int f)
    {
        for (Building* building : gBuildings)
        {
            if (building == nullptr || building->GetOwner() != &gFamilies[f] ||
                building->GetBusinessKind() != EBusinessKind::SAFEHOUSE || building->GetBusiness() == nullptr)
                continue;
            for (bool back : {false, true})
                for (int id : building->GetBusiness()->GetTableRecruits(back))
                {
                    Character* c = Character::FromID(id);
                    if (c != nullptr && c->GetType() == GetCharacterType("PROSPECT"))
                        return c;
                }
        }
        return nullptr;
    }

    // Where the player stands, for the run's log.
    static std::string Status(int f)
    {
        const Character* capo = gFamilies[f].GetCapo();
        const Building* shop = MarkedShop();
        std::string text = "capo ";
        if (capo != nullptr)
        {
            text += std::to_string(int(capo->GetPosX())) + "," + std::to_string(int(capo->GetPosY())) + " hp " +
                    std::to_string(int(capo->GetHitPoints()));
            if (const Character* attacker = Character::FromID(capo->GetAttackerID()))
                text += " attacked by " + std::to_string(attacker->GetType()) + " of family " +
                        std::to_string(FamilyIndexOfCharacter(*attacker));
        }
        text += " dialog " + std::to_string(gInformationDialog.IsVisible()) + " bargain " +
                std::to_string(gNPCDialog.IsOpen()) + " marked " + std::to_string(shop ? shop->GetId() : -1) +
                " money " + std::to_string(int(gFamilies[f].GetMoney()));
        return text;
    }
    static void Progress(const std::string& what)
    {
        std::printf("PLAYER %d %s\n", gGameTime.GetStep(), what.c_str());
        std::fflush(stdout);
    }
    enum class Answer
    {
        NONE,
        EXTORT,
        BUY,
        LEAVE
    };
    Played& mPlayed;
    Answer mAnswered = Answer::NONE;
    int mAnsweredAt = -1000;
    int mAnsweredShop = -1;
    std::set<int> mRefused;
    int mLastStep = -1;
    int mHires = 0;
    float mLastHitPoints = 1.0e9f;
    bool mWatched = false;
    VX::Vec2f mHome{0.0f, 0.0f};
};

void StepToLevel(MenuDriver& driver, int index)
{
    driver.ClickUntil(
        "the arrow towards level " + std::to_string(index),
        [index]() -> VX::Widget* {
            if (gMapSelect == nullptr)
                return nullptr;
            return gMapSelect->GetCurrentMap() < index ? gMapSelect->GetNextArrow() : gMapSelect->GetPreviousArrow();
        },
        [index]() { return gMapSelect != nullptr && gMapSelect->GetCurrentMap() == index && Screen() != nullptr; });
}

// The campaign screen on Easy at the level, its accept button open.
void OpenTheLevel(MenuDriver& driver, const Level& level)
{
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the campaign screen", []() { return Screen() != nullptr && gMapSelect != nullptr; });
    driver.ClickCaption("EASY CAMPAIGN");
    // A later level is played by a profile that has won the levels before on
    // the difficulty chosen.
    driver.Do("the profile keeps the levels before", [&level]() {
        VX::IniFile* ini = gProfile->GetIniFile();
        const int difficulty = ini->GetIntValue("Profile", "SinglePlayerDifficulty", 2);
        for (int before = 0; before < level.index; ++before)
        {
            ini->SetValue("level_" + std::to_string(before) + "_" + std::to_string(difficulty - 1),
                          "level_is_completed", "1");
            Campaign()->UnlockLevel(before + 1);
        }
    });
    StepToLevel(driver, level.index);
    driver.WaitFor("the level open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
}

void PlayTheLevel(MenuDriver& driver, const Level& level, Played& played, std::shared_ptr<ColdPlayer> player)
{
    OpenTheLevel(driver, level);
    if (level.replayed)
        driver.Do("record the game", []() { Server::RequestRecording(Server::REQUEST_RECORD, kRecording); });
    driver.Click("accept", []() { return Screen() != nullptr ? Screen()->GetAcceptButton() : nullptr; });
    driver.WaitFor("the game running", []() { return g_pWorld != nullptr && g_pWorld->IsInitialized(); });
    // Until the level is won, with the world running.
    driver.StopWhen([&played]() -> std::string {
        if (played.wonStep >= 0 || g_pWorld == nullptr || !g_pWorld->IsInitialized())
            return std::string();
        const int f = OwnFamily();
        const Character* capo = f >= 0 ? gFamilies[f].GetCapo() : nullptr;
        if (played.startStep >= 0 && (capo == nullptr || capo->GetHitPoints() <= 0))
            return "the player's capo fell at step " + std::to_string(gGameTime.GetStep());
        if (played.startStep >= 0 && gGameTime.GetStep() > played.startStep + kStepsAllowed)
            return "thirty minutes of game time went by";
        if (played.headwayStep >= 0 && gGameTime.GetStep() > played.headwayStep + kStepsWithoutHeadway)
            return "no headway since step " + std::to_string(played.headwayStep) + ", the capo at " +
                   std::to_string(int(capo->GetPosX())) + "," + std::to_string(int(capo->GetPosY()));
        return std::string();
    });
    driver.ClickUntil(
        "the level played", [player]() { return player->ButtonToClick(); }, [player]() { return player->Tick(); });
    driver.WaitFor("the end menu", []() { return gInGameLobby.IsVisible(); });
    driver.ClickCaption("End Game");
    driver.WaitFor("the question", []() { return gInGameLobby.GetOpenQuestion() != nullptr; });
    driver.ClickCaption("OK");
    driver.WaitFor("back at the campaign screen", []() {
        return (g_pWorld == nullptr || !g_pWorld->IsInitialized()) && gGame != nullptr && gGame->mStopped &&
               MainMenu::GetOpeningState() == 4 && Screen() != nullptr && gMapSelect != nullptr;
    });
    StepToLevel(driver, level.index + 1);
    driver.Do("note the campaign", [&level, &played]() {
        played.completed = Campaign()->IsLevelCompleted(level.index);
        played.nextUnlocked = Campaign()->IsLevelUnlocked(level.index + 1);
        played.deaths = Campaign()->GetDeadUnitsSum(level.index + 1) - Campaign()->GetDeadUnitsSum(level.index);
    });
    int frames = 0;
    driver.WaitFor("the next level's accept button", [&played, frames]() mutable {
        played.nextOffered = Screen()->GetAcceptButton()->IsEnabled();
        return played.nextOffered || ++frames > 60;
    });
    if (level.startsNext)
    {
        // The next level is started as the player starts it, and plays past
        // its pre-simulation; its steps are no part of the level's lockstep.
        driver.Do("stop noting the lockstep", []() { SkirmishRun::Current() = nullptr; });
        driver.Click("the next level's accept",
                     []() { return Screen() != nullptr ? Screen()->GetAcceptButton() : nullptr; });
        driver.WaitFor("the next level past its pre-simulation", [&played]() {
            played.nextStarted = g_pWorld != nullptr && g_pWorld->IsInitialized() && gGame != nullptr &&
                                 !gGame->mStopped && gGameTime.GetStep() > gGame->mPreSimulationSteps + 5;
            return played.nextStarted;
        });
    }
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

// The recording played back from the campaign screen up to the step at which
// the level was won, the lockstep noted on the way.
void ReplayTheLevel(MenuDriver& driver, const Level& level, int lastStep)
{
    OpenTheLevel(driver, level);
    driver.Do("play the recording", []() { Server::RequestRecording(Server::REQUEST_PLAY, kRecording); });
    driver.Click("accept", []() { return Screen() != nullptr ? Screen()->GetAcceptButton() : nullptr; });
    auto watched = std::make_shared<bool>(false);
    driver.WaitFor("the replay at the step of the win", [lastStep, watched]() {
        WatchTheLockstep(*watched);
        return g_pWorld != nullptr && g_pWorld->IsInitialized() && gGameTime.GetStep() > lastStep;
    });
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

std::string StepsOf(const MenuDriver& driver)
{
    std::string text;
    for (const std::string& step : driver.GetLog())
        text += "  " + step + "\n";
    return text;
}

// Minutes of play: a CTest of its own under the virtual X server, skipped in
// the suite's own run.
class CampaignMarkerPlayRun : public ::testing::TestWithParam<Level>
{
protected:
    void SetUp() override
    {
        if (!TestSupport::GlScreenshot::HaveDisplay())
            GTEST_SKIP() << "a run of its own (xvfb-run -a)";
        mFolder.reset(new TestSupport::TempFolder("campaignmarker"));
        TestSupport::PrepareProgramFolder(
            *mFolder, {"RendererNull.so", "", "[UI]\nDev=1\n[Server]\nRandomRandom=0\n", "[Startup]\nSplashDelay=0\n"});
        PlatformInput::ScriptedInput::Reset();
    }
    void TearDown() override
    {
        PlatformInput::ScriptedInput::Reset();
        unsetenv("TARNWICK_PROGRAM_DIR");
        mFolder.reset();
    }
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};

std::string LevelName(const ::testing::TestParamInfo<Level>& info)
{
    return info.param.name;
}
} // namespace

TEST_P(CampaignMarkerPlayRun, APlayerWhoFollowsTheBossAndHisMarkerWinsTheLevelAndTheNextOpens)
{
    const Level& level = GetParam();
    Played played;
    Lockstep lockstep;
    SkirmishRun::Current() = &lockstep;
    auto player = std::make_shared<ColdPlayer>(played);
    DrivenShell shell([&level, &played, player](MenuDriver& driver) { PlayTheLevel(driver, level, played, player); },
                      level.deadline);
    char program[] = "tarnwick";
    char* argv[] = {program, nullptr};
    const int code = GameMain(1, argv, [&shell](const MenuPass& menus) { return shell.RunMenus(menus); });
    const std::string log = TestSupport::ReadFile("console.log");
    std::string seen = "shops marked:";
    for (const std::string& shop : played.shops)
        seen += " " + shop;
    seen += "\nbargains " + std::to_string(played.bargains) + ", purchases " + std::to_string(played.purchases) +
            "\nthe boss said:\n";
    for (const std::string& words : played.bossWords)
        seen += "  " + words + "\n";

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                     << StepsOf(*shell.mDriver) << seen << log;
    for (const char* bad : {"Missionscript failed", "Lua runtime error", "out of sync"})
        EXPECT_EQ(std::string::npos, log.find(bad)) << bad;
    EXPECT_EQ(level.wonBanner, played.banner) << seen;
    // The level is won the moment the last job is done, with no word with
    // the boss between: the words he gave that job with, the last before
    // his words on the win, send nobody back to him.
    ASSERT_GE(played.bossWords.size(), 2u);
    const std::string& lastJob = played.bossWords[played.bossWords.size() - 2];
    for (const char* promise : {"come back to me", "Come back to me", "Talk to me again", "talk to me again"})
        EXPECT_EQ(std::string::npos, lastJob.find(promise)) << seen;
    EXPECT_LE(played.wonStep - played.startStep, kStepsAllowed);
    EXPECT_FALSE(played.shops.empty()) << "no shop was ever marked";
    // Before a marked shop the corner says the job, no longer that the boss
    // wants a word.
    ASSERT_FALSE(played.faceAtShops.empty());
    for (const std::string& face : played.faceAtShops)
        EXPECT_EQ(std::string::npos, face.find("I need to talk to you")) << face;
    EXPECT_TRUE(played.completed);
    EXPECT_TRUE(played.nextUnlocked);
    EXPECT_TRUE(played.nextOffered);
    EXPECT_EQ(level.startsNext, played.nextStarted);
    // A man the family lost on the level, which the screen told the player,
    // is among the level's deaths on the campaign screen.
    if (log.find("You've lost a") != std::string::npos)
    {
        EXPECT_GT(played.deaths, 0) << seen;
    }
    else
    {
        EXPECT_GE(played.deaths, 0);
    }
    std::printf("%s: won after %d steps\n%s", level.name, played.wonStep - played.startStep, seen.c_str());
    SkirmishRun::Current() = nullptr;
    if (!level.replayed)
        return;

    // The recording replayed agrees with the game on every step the game
    // played: the host's six values and the world's digest.
    ASSERT_GT(lockstep.digests.size(), 300u);
    Lockstep replayed;
    SkirmishRun::Current() = &replayed;
    const int lastStep = lockstep.digests.rbegin()->first;
    DrivenShell replay([&level, lastStep](MenuDriver& driver) { ReplayTheLevel(driver, level, lastStep); },
                       level.deadline);
    const int replayCode = GameMain(1, argv, [&replay](const MenuPass& menus) { return replay.RunMenus(menus); });
    SkirmishRun::Current() = nullptr;
    EXPECT_EQ(0, replayCode);
    ASSERT_TRUE(replay.mDriver->GetFailure().empty()) << replay.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*replay.mDriver);
    size_t compared = 0;
    for (const auto& entry : lockstep.sync)
    {
        const auto other = replayed.sync.find(entry.first);
        if (other == replayed.sync.end())
            continue;
        ASSERT_EQ(other->second, entry.second) << "the synchronisation values part at step " << entry.first;
        ++compared;
    }
    // The replay runs fast from its start and may be watched from a later
    // step on; from there on it has every step the game had.
    ASSERT_FALSE(replayed.digests.empty());
    const int firstReplayed = replayed.digests.begin()->first;
    EXPECT_LT(firstReplayed, played.startStep) << "the replay was watched only after the pre-simulation";
    size_t digests = 0;
    for (const auto& entry : lockstep.digests)
    {
        if (entry.first < firstReplayed)
            continue;
        const auto other = replayed.digests.find(entry.first);
        ASSERT_NE(other, replayed.digests.end()) << "the replay has no step " << entry.first;
        ASSERT_EQ(other->second, entry.second) << "the worlds part at step " << entry.first;
        ++digests;
    }
    EXPECT_GT(compared, 300u);
    EXPECT_GE(digests, static_cast<size_t>(played.wonStep - played.startStep));
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CampaignMarkerPlayRun, ::testing::ValuesIn(kLevels), LevelName);
