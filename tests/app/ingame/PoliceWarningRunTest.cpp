// The police chief's call in a skirmish played by the real program, headless,
// started from the menus: the evening comes soon after the start, the chief
// of the Quayside's station sets out for the safehouse he watches, and when it
// is the player's the player reads on the message list that he is waiting,
// and later, left unanswered, that he is getting impatient.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;

const char* const kMapIni = "Custom/police/map.ini";
const char* const kWaiting = "Chief of Police is waiting in your safehouse!";
const char* const kImpatient = "Chief of Police is getting impatient!";

// The families whose safehouse a station's chief calls at.
std::set<int> WatchedFamilies()
{
    std::set<int> families;
    for (Building* building : gBuildings)
    {
        const PoliceStationBusiness* station =
            building != nullptr ? PoliceStationBusiness::OfBuilding(building->GetId()) : nullptr;
        if (station == nullptr)
            continue;
        for (int slot = 0; slot < 2; ++slot)
        {
            const int id = station->GetGuardedSafehouse(slot);
            if (id >= 0 && id < static_cast<int>(gBuildings.size()) && gBuildings[id] != nullptr &&
                gBuildings[id]->GetOwner() != nullptr)
                families.insert(gBuildings[id]->GetOwner()->mIndex);
        }
    }
    return families;
}

struct Evening
{
    std::set<int> watched;
    int local = -1;
    std::set<std::string> lines;
};

MenuDriver::Condition Shown(Evening& evening, const char* text)
{
    return [&evening, text]() {
        if (const std::deque<OnScreenMessageList::Line>* lines = OnScreenMessageList::GetLines())
            for (const OnScreenMessageList::Line& line : *lines)
                evening.lines.insert(line.mText);
        return evening.lines.count(text) > 0;
    };
}

class PoliceWarningRunTest : public RunFixture
{
protected:
    PoliceWarningRunTest() : RunFixture("policewarning") {}

    // The Quayside at ten past four in the afternoon: past the pre-simulation
    // (300 steps, some 40 minutes of the city's day) it is shortly before the
    // chiefs set out.
    void SetUp() override
    {
        RunFixture::SetUp();
        if (IsSkipped())
            return;
        std::string map = TestSupport::ReadFile(std::string(TARNWICK_GAME_DIR) + "/data/maps/quayside/quayside.ini");
        const size_t hour = map.find("StartHour=6.0");
        ASSERT_NE(hour, std::string::npos) << "the Quayside's morning";
        map.replace(hour, 13, "StartHour=16.2");
        // The skirmish map's chief collects no taxes; this one does, as a
        // campaign level's does.
        const std::string honest = "\nCopExtortion=0\n";
        const size_t at = map.find(honest);
        ASSERT_NE(at, std::string::npos) << "the Quayside's honest chief";
        map.replace(at, honest.size(), "\nCopExtortion=1\n");
        TestSupport::WriteFile(kMapIni, map);
    }
};
} // namespace

TEST_F(PoliceWarningRunTest, TheChiefWaitingAtThePlayersSafehouseAndHisImpatienceAreOnTheMessageList)
{
    Evening evening;
    DrivenShell shell([&evening](MenuDriver& driver) {
        OpenTheLobby(driver);
        ChooseLobbyMap(driver, kMapIni);
        ClickStart(driver);
        driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
        driver.Do("note the watched safehouses", [&evening]() {
            evening.watched = WatchedFamilies();
            evening.local = LocalFamily();
        });
        driver.WaitFor("the chief's call on the message list", Shown(evening, kWaiting));
        driver.WaitFor("his impatience on the message list", Shown(evening, kImpatient));
        driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
    });
    const int code = Run("RendererNull.so", shell);

    std::string watched;
    for (int family : evening.watched)
        watched += std::to_string(family) + " ";
    EXPECT_EQ(0, code);
    EXPECT_EQ(evening.watched.count(evening.local), 1u)
        << "the player's family " << evening.local << " is not watched; watched: " << watched;
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << "watched: " << watched
                                                      << "local: " << evening.local;
    EXPECT_EQ(evening.lines.count(kWaiting), 1u);
    EXPECT_EQ(evening.lines.count(kImpatient), 1u);
}
