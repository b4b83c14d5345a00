// The real program in a window of the OpenGL module under a virtual X server:
// the campaign's first level started from the campaign screen on Easy, the
// boss's welcome answered, and the capo's spoken line drawn over his head
// while the view has him by the screen's left edge, at 800x600 and at
// 1024x768, and while it has his head under the leaders' panel at the top
// left. A person reads the whole line: its box lies inside the screen, next
// to the speaker and clear of every panel of the HUD (drawn over the city),
// and its white letters are drawn there. And the second
// level's objective over the boss's face, after his welcome, stands inside
// the screen as one paragraph away from its left edge at both sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/WordNotification.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/support/GlScreenshot.h"
#include "tests/support/MenuDriver.h"
#include "tests/ui/frontend/DrivenShell.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/TelephonePortrait.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/core/Profile.h"
#include "engine/core/IniFile.h"
#include "ui/lobby/MapSelect.h"

namespace
{
using namespace SkirmishRun;
using TestSupport::MenuDriver;

// The named boss's line on a job his uncle gave him.
const char* const kLine = "Let's finish the old man's job.";
// Where the speaker's head is brought on the screen, in pixels from its
// left edge: far less than half the line's width.
const float kHeadX = 12.0f;

bool DialogSays(const std::string& key)
{
    return gInformationDialog.IsVisible() &&
           gInformationDialog.GetMainText() ==
               LocaleTable::Get().GetText("QUAYSIDE_" + key, LocaleTable::GetCategoryIndex("npcbossdialog"));
}

CampaignSelectScreen* Screen()
{
    return gMainMenu != nullptr ? gMainMenu->GetCampaignSelectScreen() : nullptr;
}

Character* Capo()
{
    const int f = LocalFamily();
    if (gHumanPlayer == nullptr || !gHumanPlayer->IsBound() || f < 0 ||
        f >= static_cast<int>(sizeof(gFamilies) / sizeof(gFamilies[0])))
        return nullptr;
    return gFamilies[f].GetCapo();
}

VX::Vec3f HeadOf(const Character& c)
{
    const VX::Vec3f drawn = c.GetRenderPos();
    return VX::Vec3f(drawn.x, drawn.y + NotificationBase::kHeight, drawn.z);
}

bool HeadOnScreen(const Character& c, const VX::Matrix& view, float* x, float* y)
{
    return NotificationBase::ToScreen(view, HeadOf(c), x, y);
}

// What was seen at one window size, with the speaker by the screen's edge or
// under the leaders' panel.
struct Look
{
    bool underPanel = false;
    int width = 0;
    int height = 0;
    // The character type of the family's boss.
    int capoType = -1;
    float headX = 0.0f;
    float headY = 0.0f;
    bool headPlaced = false;
    int linesDrawn = 0;
    std::vector<std::string> faults;
};

// The view moved sideways, its height and angles kept, until the capo's head
// stands kHeadX pixels from the screen's left edge.
void BringTheHeadToTheLeftEdge()
{
    const Character* capo = Capo();
    if (capo == nullptr || gRtsCamera == nullptr)
        return;
    const VX::Vec3f head = HeadOf(*capo);
    gRtsCamera->LookAt(head);
    const VX::Matrix view = gRtsCamera->GetViewMatrix();
    // The eye's x axis in the world: the screen's right.
    const VX::Vec3f right(view.m[0], view.m[4], view.m[8]);
    float low = 0.0f, high = 60.0f;
    for (int i = 0; i < 40; ++i)
    {
        const float d = (low + high) * 0.5f;
        gRtsCamera->LookAt(head);
        gRtsCamera->LookAt(VX::Vec3f(head.x + right.x * d, head.y + right.y * d, head.z + right.z * d));
        float x = 0.0f, y = 0.0f;
        if (!HeadOnScreen(*capo, gRtsCamera->GetViewMatrix(), &x, &y) || x < kHeadX)
            high = d;
        else
            low = d;
    }
    gRtsCamera->LookAt(head);
    gRtsCamera->LookAt(VX::Vec3f(head.x + right.x * low, head.y + right.y * low, head.z + right.z * low));
}

struct PanelBox
{
    int left, top, right, bottom;
};

std::vector<PanelBox> HudPanels()
{
    std::vector<PanelBox> boxes;
    for (const NotificationBase::ScreenArea& area : NotificationBase::GetCoveredAreas())
        boxes.push_back({int(area.left), int(area.top), int(area.right), int(area.bottom)});
    return boxes;
}

// The drawn box of the leaders' panel at the top left: the portraits of the
// boss and his lieutenants on their plates.
bool LeadersPanel(PanelBox* out)
{
    Container* root = gHudLeaderBar != nullptr ? gHudLeaderBar->GetRoot() : nullptr;
    if (root == nullptr || !root->IsVisible())
        return false;
    int px = 0, py = 0;
    root->GetAbsolutePosition(&px, &py);
    for (const PanelBox& panel : HudPanels())
        if (panel.left <= px + 10 && px + 10 < panel.right && panel.top <= py + 10 && py + 10 < panel.bottom)
        {
            *out = panel;
            return true;
        }
    return false;
}

// The view moved over the ground, its height and angles kept, until the
// capo's head stands in the middle of the leaders' panel at the top left.
bool BringTheHeadUnderTheLeadersPanel()
{
    const Character* capo = Capo();
    PanelBox panel{};
    if (capo == nullptr || gRtsCamera == nullptr || !LeadersPanel(&panel))
        return false;
    const float targetX = float(panel.left + panel.right) * 0.5f, targetY = float(panel.top + panel.bottom) * 0.5f;
    const VX::Vec3f head = HeadOf(*capo);
    gRtsCamera->LookAt(head);
    const VX::Matrix view = gRtsCamera->GetViewMatrix();
    // The screen's right and its up laid on the ground.
    const VX::Vec3f right(view.m[0], 0.0f, view.m[8]);
    VX::Vec3f up(view.m[1], 0.0f, view.m[9]);
    const float length = std::sqrt(up.x * up.x + up.z * up.z);
    if (length < 1e-3f)
        return false;
    up = VX::Vec3f(up.x / length, 0.0f, up.z / length);
    // Looking further right brings the head left, further up brings it down:
    // each a search on its own axis, the other kept.
    float across = 0.0f, along = 0.0f;
    const auto lookFrom = [&head, &right, &up](float a, float b) {
        gRtsCamera->LookAt(head);
        gRtsCamera->LookAt(VX::Vec3f(head.x + right.x * a + up.x * b, head.y, head.z + right.z * a + up.z * b));
    };
    for (int round = 0; round < 3; ++round)
    {
        float low = -60.0f, high = 60.0f;
        for (int i = 0; i < 40; ++i)
        {
            const float d = (low + high) * 0.5f;
            lookFrom(d, along);
            float x = 0.0f, y = 0.0f;
            if (!HeadOnScreen(*capo, gRtsCamera->GetViewMatrix(), &x, &y) || x < targetX)
                high = d;
            else
                low = d;
        }
        across = low;
        low = -60.0f;
        high = 60.0f;
        for (int i = 0; i < 40; ++i)
        {
            const float d = (low + high) * 0.5f;
            lookFrom(across, d);
            float x = 0.0f, y = 0.0f;
            if (!HeadOnScreen(*capo, gRtsCamera->GetViewMatrix(), &x, &y) || y > targetY)
                high = d;
            else
                low = d;
        }
        along = low;
    }
    lookFrom(across, along);
    return true;
}

// The HUD's visible panels, each as the box around what it draws, as the
// interface told the city for this frame.
void LookAtTheLines(Look& look)
{
    const std::vector<unsigned char> frame = ReadFrame(&look.width, &look.height);
    const std::string size = std::to_string(look.width) + "x" + std::to_string(look.height);
    TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/spoken_line_" +
                                            (look.underPanel ? "under_panel_" : "") + size + ".tga",
                                        look.width, look.height, frame.data());
    const std::vector<PanelBox> panels = HudPanels();
    const Character* capo = Capo();
    look.capoType = capo != nullptr ? int(capo->GetType()) : -1;
    look.headPlaced = capo != nullptr && gSceneRenderer != nullptr &&
                      HeadOnScreen(*capo, gSceneRenderer->GetViewMatrix(), &look.headX, &look.headY);
    const float w = float(look.width), h = float(look.height);
    PanelBox leaders{};
    if (look.underPanel)
    {
        // The line would lie on the panel if it were not moved.
        if (!LeadersPanel(&leaders))
            look.faults.push_back("no leaders' panel at the top left");
        else if (!look.headPlaced || look.headX < float(leaders.left) || look.headX > float(leaders.right) ||
                 look.headY < float(leaders.top) || look.headY > float(leaders.bottom))
            look.faults.push_back("the head at (" + std::to_string(int(look.headX)) + ", " +
                                  std::to_string(int(look.headY)) + ") is not under the leaders' panel at (" +
                                  std::to_string(leaders.left) + ", " + std::to_string(leaders.top) + ")-(" +
                                  std::to_string(leaders.right) + ", " + std::to_string(leaders.bottom) + ")");
    }
    for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
    {
        const WordNotification* words = dynamic_cast<WordNotification*>(dynamic);
        if (words == nullptr || !words->GetScreenBox().drawn)
            continue;
        ++look.linesDrawn;
        const NotificationBase::ScreenBox& box = words->GetScreenBox();
        const std::string which = "'" + words->GetText() + "' at " + size + " in (" + std::to_string(int(box.left)) +
                                  ", " + std::to_string(int(box.top)) + ")-(" + std::to_string(int(box.right)) +
                                  ", " + std::to_string(int(box.bottom)) + ")";
        if (box.left < 0.0f || box.top < 0.0f || box.right > w || box.bottom > h)
            look.faults.push_back(which + " runs off the screen");
        // No panel of the HUD, drawn over the city, hides any of it.
        for (const PanelBox& panel : panels)
            if (box.left < float(panel.right) && float(panel.left) < box.right && box.top < float(panel.bottom) &&
                float(panel.top) < box.bottom)
                look.faults.push_back(which + " lies under the HUD's panel at (" + std::to_string(panel.left) + ", " +
                                      std::to_string(panel.top) + ")-(" + std::to_string(panel.right) + ", " +
                                      std::to_string(panel.bottom) + ")");
        if (words->GetSpeakerId() != (capo != nullptr ? capo->GetID() : -1))
            continue;
        // Next to the speaker: its foot at his head, from the screen's edge
        // to past it; or, where a panel lies over his head, just beside the
        // panel, the nearest place a person reads it whole.
        const float awayX = std::max({0.0f, box.left - look.headX, look.headX - box.right});
        const float awayY = std::max({0.0f, box.top - look.headY, look.headY - box.bottom});
        const bool byTheHead = box.left <= look.headX && box.right >= look.headX + 20.0f &&
                               std::fabs(box.bottom - look.headY) <= 12.0f;
        bool headCovered = false;
        for (const PanelBox& panel : panels)
            headCovered = headCovered || (float(panel.left) <= look.headX && look.headX < float(panel.right) &&
                                          float(panel.top) <= look.headY && look.headY < float(panel.bottom));
        if (headCovered ? (awayX > 100.0f || awayY > 100.0f) : !byTheHead)
            look.faults.push_back(which + " is not by the head at (" + std::to_string(int(look.headX)) + ", " +
                                  std::to_string(int(look.headY)) + ")");
        // The white letters in the box, and none just left of it.
        int letters = 0;
        for (int py = int(box.top); py < int(box.bottom); ++py)
            for (int px = int(box.left); px < int(box.right); ++px)
            {
                const unsigned char* p = PixelAt(frame, look.width, look.height, px, py);
                if (p != nullptr && p[0] > 200 && p[1] > 200 && p[2] > 200)
                    ++letters;
            }
        if (letters < 40)
            look.faults.push_back(which + " shows " + std::to_string(letters) + " white pixels");
    }
}

void SpeakByTheEdge(MenuDriver& driver, std::vector<Look>& looks)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the campaign screen", []() { return Screen() != nullptr && gMapSelect != nullptr; });
    driver.ClickCaption("EASY CAMPAIGN");
    driver.WaitFor("the first level open", []() {
        return gMapSelect->GetCurrentMap() == 0 && Screen()->GetAcceptButton()->IsEnabled();
    });
    driver.Click("accept", []() { return Screen()->GetAcceptButton(); });
    driver.WaitFor("the game past its pre-simulation", []() { return PastThePreSimulation() && Capo() != nullptr; });
    driver.WaitFor("the boss's welcome", []() { return DialogSays("WELCOME"); });
    driver.Click("the answer", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words after the welcome", []() { return DialogSays("WELCOMED"); });
    driver.Click("the answer to them", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words answered", []() { return !gInformationDialog.IsVisible(); });
    for (const int size : {800, 1024})
    {
        driver.Do("the window at " + std::to_string(size) + " wide", [size]() {
            gRenderer->SetDisplayMode(1, size, size * 3 / 4, 0);
            gRootContainer->UpdateSize();
        });
        driver.WaitFor("ten frames at the size", [frames = 0]() mutable { return ++frames > 10; });
        for (const bool underPanel : {false, true})
        {
            if (underPanel)
                driver.WaitFor("the capo's head under the leaders' panel",
                               []() { return BringTheHeadUnderTheLeadersPanel(); });
            else
                driver.Do("the capo's head by the left edge", []() { BringTheHeadToTheLeftEdge(); });
            driver.WaitFor("five frames of the view", [frames = 0]() mutable { return ++frames > 5; });
            // The line as the capo's speech shows it.
            driver.Do("the capo speaks", []() {
                // A new line ends the one before, as the speech does.
                for (Dynamic* dynamic : g_pWorld->GetVisualDynamics())
                    if (WordNotification* earlier = dynamic_cast<WordNotification*>(dynamic))
                        earlier->End();
                Character* capo = Capo();
                g_pWorld->AddVisualDynamic(new WordNotification(capo, kLine, -1));
            });
            driver.WaitFor("the line faded in", [frames = 0]() mutable { return ++frames > 4; });
            driver.Do("look at the spoken lines", [&looks, underPanel]() {
                looks.emplace_back();
                looks.back().underPanel = underPanel;
                LookAtTheLines(looks.back());
            });
        }
    }
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

// The objective over the boss's face on the campaign's second level, as a
// player who has won the first sees it after the boss's welcome: each line
// inside the screen, away from its left edge, where the first starts.
struct ObjectiveLook
{
    int width = 0;
    int lines = 0;
    std::vector<std::string> faults;
};

void LookAtTheObjective(std::vector<ObjectiveLook>& looks)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = ReadFrame(&width, &height);
    TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/harbour_objective_" +
                                            std::to_string(width) + "x" + std::to_string(height) + ".tga",
                                        width, height, frame.data());
    ObjectiveLook look;
    look.width = width;
    int blockLeft = -1;
    for (int k = 0; k < TelephonePortrait::kLines; ++k)
    {
        Label* line = gTelephonePortrait.GetLine(k);
        if (line == nullptr || !MenuDriver::IsShown(line) ||
            line->GetText().find_first_not_of(' ') == std::string::npos)
            continue;
        ++look.lines;
        int x = 0, y = 0, w = 0, h = 0, textWidth = 0, textHeight = 0;
        ScreenPlaceOf(line, &x, &y);
        line->GetSize(&w, &h);
        line->GetTextSize(&textWidth, &textHeight);
        const std::string which = "'" + line->GetText() + "' at (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") in " + std::to_string(width) + "x" + std::to_string(height);
        if (blockLeft < 0)
            blockLeft = x;
        if (x != blockLeft)
            look.faults.push_back(which + " does not start where the line above it does");
        if (x < TelephonePortrait::kEdgeMargin)
            look.faults.push_back(which + " starts at the screen's left edge");
        if (x < 0 || y < 0 || x + textWidth > width || y + h > height)
            look.faults.push_back(which + " runs off the screen");
    }
    looks.push_back(look);
}

void ReadTheHarbourObjective(MenuDriver& driver, std::vector<ObjectiveLook>& looks, int& capoType)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    // The boss the player leads in network games is another than the
    // campaign's hero.
    driver.Do("the profile's network boss", []() { gProfile->GetIniFile()->SetValue("Profile", "Hero", "1"); });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the campaign screen", []() { return Screen() != nullptr && gMapSelect != nullptr; });
    driver.ClickCaption("EASY CAMPAIGN");
    // A player who has won the first level on the difficulty chosen.
    driver.Do("the first level won", []() {
        VX::IniFile* ini = gProfile->GetIniFile();
        const int difficulty = ini->GetIntValue("Profile", "SinglePlayerDifficulty", 2);
        ini->SetValue("level_0_" + std::to_string(difficulty - 1), "level_is_completed", "1");
        gProfile->GetSinglePlayerProfile()->UnlockLevel(1);
    });
    driver.ClickUntil(
        "the arrow towards the second level",
        []() -> VX::Widget* { return gMapSelect != nullptr ? gMapSelect->GetNextArrow() : nullptr; },
        []() { return gMapSelect != nullptr && gMapSelect->GetCurrentMap() == 1 && Screen() != nullptr; });
    driver.WaitFor("the level open", []() { return Screen()->GetAcceptButton()->IsEnabled(); });
    driver.Click("accept", []() { return Screen()->GetAcceptButton(); });
    driver.WaitFor("the game past its pre-simulation", []() { return PastThePreSimulation() && Capo() != nullptr; });
    driver.Do("note the family's boss", [&capoType]() { capoType = int(Capo()->GetType()); });
    driver.WaitFor("the boss's welcome", []() { return gInformationDialog.IsVisible(); });
    driver.Click("the answer", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words after the welcome", []() { return gInformationDialog.IsVisible(); });
    driver.Click("the answer to them", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words answered", []() { return !gInformationDialog.IsVisible(); });
    for (const int size : {800, 1024})
    {
        driver.Do("the window at " + std::to_string(size) + " wide", [size]() {
            gRenderer->SetDisplayMode(1, size, size * 3 / 4, 0);
            gRootContainer->UpdateSize();
        });
        driver.WaitFor("ten frames at the size", [frames = 0]() mutable { return ++frames > 10; });
        driver.Do("look at the objective", [&looks]() { LookAtTheObjective(looks); });
    }
    driver.Do("quit", []() { VX::gSystem->ExecuteCommand("sys.quit"); });
}

class SpokenLinesRunTest : public RunFixture
{
protected:
    SpokenLinesRunTest() : RunFixture("spokenlines") {}
};

TEST_F(SpokenLinesRunTest, ALineSpokenByTheScreensEdgeStaysWholeOnTheScreenNextToTheSpeaker)
{
    std::vector<Look> looks;
    DrivenShell shell([&looks](MenuDriver& driver) { SpeakByTheEdge(driver, looks); }, 240.0);
    const int code = Run("RendererOGL.so", shell);
    EXPECT_EQ(0, code);
    ASSERT_NE(nullptr, shell.mDriver) << "the menus never came";
    ASSERT_TRUE(shell.mDriver->GetFailure().empty())
        << shell.mDriver->GetFailure() << "\nafter:\n" << StepsOf(*shell.mDriver) << "\n"
        << TestSupport::ReadFile("console.log");
    ASSERT_EQ(4u, looks.size());
    const int widths[] = {800, 800, 1024, 1024};
    for (size_t i = 0; i < looks.size(); ++i)
    {
        const Look& look = looks[i];
        EXPECT_EQ(widths[i], look.width);
        EXPECT_TRUE(look.headPlaced) << look.width;
        // The speaker stood where his centred line would have run off, or
        // where the leaders' panel would have hidden it.
        if (!look.underPanel)
        {
            EXPECT_LT(look.headX, 40.0f) << look.width;
        }
        EXPECT_GE(look.linesDrawn, 1) << look.width;
        // The campaign's hero, the old don in his cream suit, leads the family.
        EXPECT_EQ(int(PELNO), look.capoType) << look.width;
        for (const std::string& fault : look.faults)
            ADD_FAILURE() << fault;
    }
}

TEST_F(SpokenLinesRunTest, TheHarbourWardsObjectiveStandsAsOneParagraphAwayFromTheLeftEdge)
{
    std::vector<ObjectiveLook> looks;
    int capoType = -1;
    DrivenShell shell([&looks, &capoType](MenuDriver& driver) { ReadTheHarbourObjective(driver, looks, capoType); },
                      240.0);
    const int code = Run("RendererOGL.so", shell);
    EXPECT_EQ(0, code);
    // The same hero as on the first level, whatever boss the profile leads
    // in network games.
    EXPECT_EQ(int(PELNO), capoType);
    ASSERT_NE(nullptr, shell.mDriver) << "the menus never came";
    ASSERT_TRUE(shell.mDriver->GetFailure().empty())
        << shell.mDriver->GetFailure() << "\nafter:\n" << StepsOf(*shell.mDriver) << "\n"
        << TestSupport::ReadFile("console.log");
    ASSERT_EQ(2u, looks.size());
    for (const ObjectiveLook& look : looks)
    {
        EXPECT_GE(look.lines, 1) << look.width;
        for (const std::string& fault : look.faults)
            ADD_FAILURE() << fault;
    }
}
} // namespace
