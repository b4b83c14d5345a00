// The real program in a window of the OpenGL module under a virtual X server,
// worked through SDL's own events: on OPTIONS > GRAPHICS the lighting row
// dragged to its lowest and the shadows row to the step where buildings cast
// shadows and street accessories do not, then applied, a skirmish started
// from the menus draws the accessories without shadows, the buildings with
// them, and the shots without their light; left as they are, accessories and
// shots keep theirs in the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/core/System.h"
#include "engine/ui/Slider.h"
#include "game/core/RenderOptions.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/frontend/MenuButton.h"
#include "ui/options/DetailOptionsScreen.h"

namespace
{
using namespace SkirmishRun;

struct Lowered
{
    const char* name;
    bool lowered;
};

void PrintTo(const Lowered& row, std::ostream* out)
{
    *out << row.name;
}

struct InTheGame
{
    bool shotsLighting = false;
    int accessories = 0;
    int accessoriesCasting = 0;
    int buildingsCasting = 0;
};

// What the scene renderer asks an object before it queues its shadow.
struct ShadowQuestion : TileObject
{
    static bool Asked(const TileObject& object) { return (object.*&ShadowQuestion::CastsShadows)(); }
};

DetailOptionsScreen* Page()
{
    return gMainMenu != nullptr ? gMainMenu->GetDetailOptions() : nullptr;
}

// Drags a row's thumb past the left end of its track: its lowest step.
void DragToTheLowest(MenuDriver& driver, const std::string& what, OptionSlider& (DetailOptionsScreen::*row)())
{
    driver.DragBetween(what, [row](int* x0, int* y0, int* x1, int* y1) {
        if (Page() == nullptr)
            return false;
        Slider* slider = (Page()->*row)().GetSlider();
        VX::Widget* thumb = reinterpret_cast<VX::Widget*>(slider->GetThumb());
        int tx = 0, ty = 0, tw = 0, th = 0, sx = 0, sy = 0;
        thumb->GetAbsolutePosition(&tx, &ty);
        thumb->GetSize(&tw, &th);
        slider->GetAbsolutePosition(&sx, &sy);
        *x0 = tx + tw / 2;
        *y0 = ty + th / 2;
        *x1 = sx - 20;
        *y1 = *y0;
        return true;
    });
}

void PlayAfterTheGraphicsPage(MenuDriver& driver, const Lowered& row, InTheGame& seen)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    if (row.lowered)
    {
        driver.Hover("the OPTIONS column", []() { return MenuDriver::FindByCaption("OPTIONS"); });
        driver.ClickCaption("GRAPHICS");
        driver.WaitFor("the graphics page", []() {
            return Page() != nullptr && MenuDriver::IsShown(Page()->GetShadowsRow().GetSlider());
        });
        DragToTheLowest(driver, "the shadows' thumb to its lowest", &DetailOptionsScreen::GetShadowsRow);
        // A press on the track beside the thumb moves it one step that way.
        driver.ClickAt("the shadows' track right of the thumb", [](int* x, int* y) {
            VX::Widget* thumb = reinterpret_cast<VX::Widget*>(Page()->GetShadowsRow().GetSlider()->GetThumb());
            int tw = 0, th = 0;
            thumb->GetAbsolutePosition(x, y);
            thumb->GetSize(&tw, &th);
            *x += tw + 6;
            *y += th / 2;
            return Page()->GetShadowsRow().GetValue() == 0;
        }, 0);
        driver.WaitFor("the shadows' first step", []() { return Page()->GetShadowsRow().GetValue() == 1; });
        DragToTheLowest(driver, "the lighting's thumb to its lowest", &DetailOptionsScreen::GetLightingRow);
        driver.Click("APPLY", []() -> VX::Widget* { return Page() != nullptr ? Page()->GetApplyButton() : nullptr; });
        driver.WaitFor("the page applied", []() { return Page() != nullptr && !Page()->IsPending(); });
    }
    OpenTheLobby(driver);
    ClickStart(driver);
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    driver.Do("look at the city's accessories, then quit", [&seen]() {
        seen.shotsLighting = gRenderOptions.GetShotsLighting();
        for (int id = 0; gTileObjectCatalog != nullptr && id < gTileObjectCatalog->GetNumSlots(); ++id)
        {
            const TileObjectSlot* slot = gTileObjectCatalog->GetSlot(id);
            if (slot == nullptr || slot->mObject == nullptr)
                continue;
            const bool casts = ShadowQuestion::Asked(*slot->mObject);
            // The first thousand ids are the buildings' catalogue.
            if (id < TileObjectCatalog::RANGE_SIZE)
                seen.buildingsCasting += casts ? 1 : 0;
            if (!slot->mObject->mStreetAccessory)
                continue;
            ++seen.accessories;
            seen.accessoriesCasting += casts ? 1 : 0;
        }
        VX::gSystem->ExecuteCommand("sys.quit");
    });
}

class GraphicsOptionsRunTest : public RunFixture, public ::testing::WithParamInterface<Lowered>
{
protected:
    GraphicsOptionsRunTest() : RunFixture("graphicsoptions") {}
};
} // namespace

TEST_P(GraphicsOptionsRunTest, TheGraphicsPagesLightingAndShadowsReachTheGame)
{
    const Lowered& row = GetParam();
    InTheGame seen;
    DrivenShell shell([&row, &seen](MenuDriver& driver) { PlayAfterTheGraphicsPage(driver, row, seen); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    std::printf("%d of %d street accessories and %d buildings cast shadows\n", seen.accessoriesCasting,
                seen.accessories, seen.buildingsCasting);
    // The sample city's street accessories (six kinds loaded).
    ASSERT_GT(seen.accessories, 0);
    EXPECT_EQ(row.lowered ? 0 : seen.accessories, seen.accessoriesCasting);
    EXPECT_GT(seen.buildingsCasting, 0);
    EXPECT_EQ(!row.lowered, seen.shotsLighting);
}

INSTANTIATE_TEST_SUITE_P(Settings, GraphicsOptionsRunTest,
                         ::testing::Values(Lowered{"untouched", false}, Lowered{"accessories_and_shots_off", true}),
                         [](const ::testing::TestParamInfo<Lowered>& info) { return std::string(info.param.name); });
