// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, at 1024 x 768 and at 800 x 600, and the HUD is looked at
// as a person looks at it: each counter of the ammunition and resource bars
// and each button of the function bar shows its own picture, drawn where the
// panel stands (the stocks down the left edge, the goods at the right, the
// commands along the bottom), and told apart from every other picture of its
// panel; the pointer resting on a counter, a command or the telephone puts
// its tooltip on the help line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/BaseImage.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetDraw.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/play/Game.h"
#include "game/sim/GameTime.h"
#include "game/units/Mafioso.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "tests/support/LayoutCheck.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/AmmoBarButton.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/TelephoneView.h"

namespace
{
using namespace SkirmishRun;

// A 32 x 32 picture of the game's data folder, RGBA.
struct Picture
{
    std::string name;
    std::vector<unsigned char> rgba;
};

bool LoadPicture(const std::string& folder, const std::string& name, Picture* out)
{
    int width = 0, height = 0;
    int* pixels = nullptr;
    const std::string file = folder + name + ".png";
    if (!BaseImage::LoadImage(file.c_str(), &width, &height, &pixels) || width != 32 || height != 32)
    {
        std::free(pixels);
        return false;
    }
    out->name = name;
    out->rgba.resize(32 * 32 * 4);
    // The loader gives each pixel as 0xAARRGGBB.
    for (int i = 0; i < 32 * 32; ++i)
    {
        const unsigned int v = static_cast<unsigned int>(pixels[i]);
        out->rgba[size_t(i) * 4 + 0] = static_cast<unsigned char>((v >> 16) & 0xFF);
        out->rgba[size_t(i) * 4 + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        out->rgba[size_t(i) * 4 + 2] = static_cast<unsigned char>(v & 0xFF);
        out->rgba[size_t(i) * 4 + 3] = static_cast<unsigned char>(v >> 24);
    }
    std::free(pixels);
    return true;
}

// How far the drawn 32 x 32 square at (x, y) is from the picture: the mean
// difference of a colour channel over the picture's solid pixels.
float Distance(const std::vector<unsigned char>& frame, int width, int height, int x, int y, const Picture& picture)
{
    double sum = 0.0;
    int counted = 0;
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px)
        {
            const unsigned char* want = &picture.rgba[(size_t(py) * 32 + size_t(px)) * 4];
            const unsigned char* seen = PixelAt(frame, width, height, x + px, y + py);
            if (want[3] < 250 || seen == nullptr)
                continue;
            for (int k = 0; k < 3; ++k)
                sum += std::abs(int(want[k]) - int(seen[k]));
            counted += 3;
        }
    return counted > 0 ? float(sum / counted) : 255.0f;
}

// One picture the player looks for: the widget that shows it, its name and
// the panel's other pictures it must not be taken for.
struct Sought
{
    std::string what;
    VX::Widget* widget;
    std::string name;
    std::string folder;
    std::vector<std::string> others;
};

struct Found
{
    std::string what;
    std::string expected;
    std::string best;
    float distance = 255.0f;
    int x = 0, y = 0;
};

struct HudLook
{
    int width = 0, height = 0;
    std::vector<Found> found;
    std::vector<std::string> placeFaults;
    std::map<std::string, std::string> tooltips; // what -> the help line while hovered
    std::map<std::string, std::string> expectedTips;
    std::string seen;
};

const char* const kStocks[] = {"money", "medkit", "timebomb", "cyanide", "bullethi", "bulletmid", "bulletlo"};
const char* const kGoods[] = {"Q_food",      "housing",  "liquor",      "jewellery", "stolen_goods",
                              "Spare_parts", "antiques", "information", "exp_cloth"};
const char* const kCommands[] = {"med_kit",  "reload",      "sit",         "stand",          "sit_slash_stand",
                                 "primaryattack",            "secondaryattack",             "primary_slash_secondaryattack",
                                 "attack",   "hold_fire",   "attack_hold", "lock_door",      "frame",
                                 "liquor",   "matresses",   "contract",    "contract_disabled", "vehicle_leave_all"};

std::vector<Sought> WhatAPersonLooksFor()
{
    std::vector<Sought> sought;
    const std::vector<std::string> stocks(std::begin(kStocks), std::end(kStocks));
    const std::vector<std::string> goods(std::begin(kGoods), std::end(kGoods));
    const std::vector<std::string> commands(std::begin(kCommands), std::end(kCommands));
    const std::string ui = "data/user_interface/";
    sought.push_back({"the cash counter", AmmoBar::GetCashButton(), "money", ui + "ammobar/", stocks});
    for (int row = 0; row < 6; ++row)
        sought.push_back({"stock row " + std::to_string(row), AmmoBar::GetRowButton(row), kStocks[row + 1],
                          ui + "ammobar/", stocks});
    const std::vector<int>* kinds = ResourceBar::GetGoods();
    for (size_t row = 0; kinds != nullptr && row < kinds->size(); ++row)
    {
        const int kind = (*kinds)[row];
        if (kind >= 1 && kind <= 9)
            sought.push_back({"goods row " + std::to_string(row), ResourceBar::GetButton(int(row)), kGoods[kind - 1],
                              ui + "resourcebar/", goods});
    }
    for (int slot = 0; slot < 12; ++slot)
    {
        const std::string icon = FunctionBar::GetIconName(slot);
        // Recruitment and seat slots show portraits; the commands are sought.
        bool command = false;
        for (const std::string& c : commands)
            command = command || c == icon;
        if (command)
            sought.push_back({"function bar slot " + std::to_string(slot), FunctionBar::GetButton(slot), icon,
                              ui + "functionbar/", commands});
    }
    return sought;
}

void LookAtTheHud(HudLook& look)
{
    const std::vector<unsigned char> frame = ReadFrame(&look.width, &look.height);
    TestSupport::GlScreenshot::WriteTga(std::string(TARNWICK_BINARY_DIR) + "/hud_pictures_" +
                                            std::to_string(look.width) + "x" + std::to_string(look.height) + ".tga",
                                        look.width, look.height, frame.data());
    const std::vector<Sought> sought = WhatAPersonLooksFor();
    for (const Sought& s : sought)
    {
        Found f;
        f.what = s.what;
        f.expected = s.name;
        if (s.widget == nullptr || !MenuDriver::IsShown(s.widget))
        {
            look.placeFaults.push_back(s.what + " is not shown");
            continue;
        }
        ScreenPlaceOf(s.widget, &f.x, &f.y);
        for (const std::string& name : s.others)
        {
            Picture picture;
            if (!LoadPicture(s.folder, name, &picture))
                continue;
            const float d = Distance(frame, look.width, look.height, f.x, f.y, picture);
            if (d < f.distance)
            {
                f.distance = d;
                f.best = name;
            }
        }
        look.found.push_back(f);
        // Where a person looks: the stocks down the left edge, the goods
        // down the right, the commands along the bottom on the left.
        const std::string at = " at " + std::to_string(f.x) + "," + std::to_string(f.y);
        if (s.folder.find("ammobar") != std::string::npos && f.x > look.width / 8)
            look.placeFaults.push_back(s.what + " is not at the left edge" + at);
        if (s.folder.find("resourcebar") != std::string::npos && f.x < look.width * 7 / 8)
            look.placeFaults.push_back(s.what + " is not at the right edge" + at);
        if (s.folder.find("functionbar") != std::string::npos && (f.y < look.height * 3 / 4 || f.x > look.width / 2))
            look.placeFaults.push_back(s.what + " is not at the bottom left" + at);
    }
    // The telephone stands in the bottom-right corner.
    Button* phone = gTelephoneView.GetPhoneButton();
    if (phone == nullptr || !MenuDriver::IsShown(phone))
        look.placeFaults.push_back("the telephone is not shown");
    else
    {
        int x = 0, y = 0, w = 0, h = 0;
        ScreenPlaceOf(phone, &x, &y);
        phone->GetSize(&w, &h);
        if (x + w < look.width - 2 || y + h < look.height - 2)
            look.placeFaults.push_back("the telephone is not in the bottom-right corner");
    }
}

// Rests the pointer on the widget and keeps what the help line says, once it
// says anything, with its label shown.
void HoverFor(MenuDriver& driver, HudLook& look, const std::string& what, std::function<VX::Widget*()> finder,
              std::function<std::string()> tooltip)
{
    driver.Hover(what, finder);
    driver.WaitFor("the help line for " + what, [&look, what, tooltip]() {
        Label* label = HelpBar::GetLabel();
        const std::string text = HelpBar::GetText();
        const std::string expected = tooltip();
        look.expectedTips[what] = expected;
        look.seen = what + ": help line '" + text + "', the tooltip '" + expected + "'";
        if (label == nullptr || !MenuDriver::IsShown(label) || text != expected)
            return false;
        look.tooltips[what] = text;
        return true;
    });
}

// A slot of the function bar that shows the empty frame between commands.
VX::Widget* EmptyCommandSlot()
{
    for (int slot = 0; slot < 12; ++slot)
        if (FunctionBar::GetIconName(slot) == "frame")
            return FunctionBar::GetButton(slot);
    return nullptr;
}

void PlayAndLook(MenuDriver& driver, HudLook& look, int width, int height)
{
    driver.Do("the window at " + std::to_string(width) + "x" + std::to_string(height), [width, height]() {
        gRenderer->SetDisplayMode(1, width, height, 0);
        gRootContainer->UpdateSize();
    });
    StartRecordedSkirmish(driver, "hudpictures.rec");
    driver.WaitFor("the minimap with its pictures", []() {
        return gMiniMap.IsVisible() && gMiniMap.GetBuildingTexture() != nullptr;
    });
    driver.Do("select the family's soldiers in the street", []() {
        for (int id : gActiveCharacterIDs)
        {
            Character* c = Character::FromID(id);
            if (c != nullptr && c->GetVisual().IsSelectableByLocalPlayer(false) &&
                c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                static_cast<Mafioso*>(c)->GetMafiosoType() == Mafioso::kSoldier)
                c->GetVisual().SetSelected(true);
        }
    });
    driver.WaitFor("the function bar with its commands", []() {
        return FunctionBar::IsVisible() && FunctionBar::GetMode() >= 0 && !FunctionBar::GetIconName(0).empty();
    });
    driver.Do("look at the HUD", [&look]() { LookAtTheHud(look); });

    HoverFor(driver, look, "the medkit counter", []() { return AmmoBar::GetRowButton(0); },
             []() { return std::string("Medkits - Delivered by the Arms Dealer"); });
    HoverFor(driver, look, "the normal bullets", []() { return AmmoBar::GetMarker(0); },
             []() { return std::string("Normal Bullets - Delivered by the Arms Dealer"); });
    HoverFor(driver, look, "the first command", []() { return FunctionBar::GetButton(0); },
             []() { return FunctionBar::GetButton(0) != nullptr ? FunctionBar::GetButton(0)->mTooltip : std::string(); });
    HoverFor(driver, look, "the telephone", []() { return gTelephoneView.GetPhoneButton(); },
             []() { return std::string("Telephone - Calls with offers ring here. Click to switch it off"); });
    // The unit hub's first place and a gap in the commands say what they
    // hold.
    HoverFor(driver, look, "the unit hub's first slot",
             []() -> VX::Widget* { return gHudLeaderBar != nullptr ? gHudLeaderBar->GetMemberSlot(0).mButton : nullptr; },
             []() {
                 return gHudLeaderBar != nullptr ? gHudLeaderBar->GetMemberSlot(0).mButton->mTooltip : std::string();
             });
    HoverFor(driver, look, "an empty command slot", []() -> VX::Widget* { return EmptyCommandSlot(); },
             []() { return std::string("Empty - No order of the selection here"); });
    driver.Do("quit a few steps on", []() { gGame->mQuitAfterSteps = gGameTime.GetStep() - gGame->mPreSimulationSteps + 5; });
}

struct HudSize
{
    int width, height;
};

class HudPicturesRunTest : public RunFixture, public ::testing::WithParamInterface<HudSize>
{
protected:
    HudPicturesRunTest() : RunFixture("hudpicturesrun") {}
};
} // namespace

TEST_P(HudPicturesRunTest, EachCounterAndCommandShowsItsPictureAndItsTooltip)
{
    const HudSize size = GetParam();
    HudLook look;
    DrivenShell shell([&look, size](MenuDriver& driver) { PlayAndLook(driver, look, size.width, size.height); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty())
        << shell.mDriver->GetFailure() << "\nafter:\n" << StepsOf(*shell.mDriver) << look.seen;
    EXPECT_EQ(look.width, size.width);
    EXPECT_EQ(look.height, size.height);
    for (const std::string& fault : look.placeFaults)
        ADD_FAILURE() << fault;
    // Six stock rows and at least the first command were looked at.
    EXPECT_GE(look.found.size(), 7u);
    for (const Found& f : look.found)
    {
        SCOPED_TRACE(f.what + " at " + std::to_string(f.x) + "," + std::to_string(f.y));
        EXPECT_EQ(f.best, f.expected) << "the picture drawn there is nearest to " << f.best;
        EXPECT_LT(f.distance, 24.0f) << "the picture drawn there differs from " << f.expected;
    }
    for (const auto& tip : look.expectedTips)
    {
        EXPECT_FALSE(tip.second.empty()) << tip.first << " has no tooltip";
        EXPECT_EQ(look.tooltips[tip.first], tip.second) << tip.first;
    }
    // The family starts with no men under its leaders: the hub's first
    // place is free and says how it is filled.
    EXPECT_EQ(look.tooltips["the unit hub's first slot"],
              "Free place - Hire a man at the table in your safehouse to fill it");
}

INSTANTIATE_TEST_SUITE_P(DisplaySizes, HudPicturesRunTest,
                         ::testing::Values(HudSize{1024, 768}, HudSize{800, 600}),
                         [](const ::testing::TestParamInfo<HudSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
