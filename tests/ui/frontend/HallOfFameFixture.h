#pragma once

#include <string>
#include <vector>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/HallOfFameResults.h"
#include "tests/ui/frontend/ProfileScreensFixture.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/HallOfFameMenu.h"

namespace HallOfFameTest
{
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);

inline bool Same(VX::RenderColor a, VX::RenderColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline HallOfFameRow Row(int rank, const std::string& name, int value, int games = -1)
{
    HallOfFameRow row;
    row.rank = rank;
    row.name = name;
    row.value = value;
    row.gamesPlayed = games;
    return row;
}

// Where a widget stands in its container, as stored (negative from the far edge).
struct Place
{
    int x, y, z;
};
inline Place PlaceOf(VX::Widget* widget)
{
    Place place{0, 0, 0};
    widget->GetParent()->GetChildPositionZ(widget, &place.x, &place.y, &place.z);
    return place;
}

// The main menu with its content area, the current profile "Player 1" and our
// fonts file over the test faces: every character of the hall of fame's fonts
// is 10 pixels wide.
class HallOfFameFixture : public ProfileScreensTest::ProfileScreensFixture
{
protected:
    void SetUp() override
    {
        ProfileScreensTest::ProfileScreensFixture::SetUp();
        gFontTable = FontTable::Load(TARNWICK_SOURCE_DIR "/data/user_interface/fonts.ini");
        MakeProfiles(1, 0);
        // The opening is left running: it would open the profile menu.
        BuildMenu();
    }
    void TearDown() override
    {
        if (gHallOfFameMenu != nullptr)
        {
            delete gHallOfFameMenu;
            gHallOfFameMenu = nullptr;
        }
        ProfileScreensTest::ProfileScreensFixture::TearDown();
        delete gFontTable;
        gFontTable = nullptr;
    }

    HallOfFameMenu* NewMenu(int context = 1)
    {
        gHallOfFameMenu = new HallOfFameMenu();
        gHallOfFameMenu->Init(context, HallOfFameMenu::PAGE_COMBAT);
        return gHallOfFameMenu;
    }

    // Every label under the content area, the widgets of all open screens.
    static void CollectTexts(Container* container, std::vector<std::string>& texts)
    {
        for (const Container::ChildNode& node : container->GetChildren())
        {
            if (Label* label = dynamic_cast<Label*>(node.child))
                texts.push_back(label->GetText());
            if (Container* inner = dynamic_cast<Container*>(node.child))
                CollectTexts(inner, texts);
        }
    }
    std::vector<std::string> ContentTexts() const
    {
        std::vector<std::string> texts;
        CollectTexts(gMainMenu->GetContentArea(), texts);
        return texts;
    }
};
} // namespace HallOfFameTest
