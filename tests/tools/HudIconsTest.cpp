// The HUD's pictograms: every counter, good and command the HUD asks for by
// name has a picture of its own, not a lettered stand-in, and no two of one
// panel look alike, so that a player tells them apart without their tooltips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HudIcons.h"

namespace
{
// The mean difference of a colour channel between two pictures, over the
// pixels either of them covers.
double Difference(const IconPicture& a, const IconPicture& b)
{
    double sum = 0.0;
    int counted = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
    {
        if (a.pixels[i + 3] < 128 && b.pixels[i + 3] < 128)
            continue;
        for (int k = 0; k < 4; ++k)
            sum += std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k]));
        counted += 4;
    }
    return counted > 0 ? sum / counted : 0.0;
}

int Covered(const IconPicture& picture)
{
    int covered = 0;
    for (size_t i = 3; i < picture.pixels.size(); i += 4)
        covered += picture.pixels[i] >= 128 ? 1 : 0;
    return covered;
}
} // namespace

TEST(HudIconsTest, EveryNameOfEachPanelHasAPictureOfItsOwn)
{
    struct Panel
    {
        const char* what;
        bool command;
        std::vector<std::string> names;
        // Commands share their plate and portraits their backdrop, so less
        // of them differs.
        double apart;
    };
    const Panel panels[] = {
        {"ammunition bar", false, {"money", "medkit", "timebomb", "cyanide", "bullethi", "bulletmid", "bulletlo"}, 12.0},
        {"resource bar",
         false,
         {"Q_food", "housing", "liquor", "jewellery", "stolen_goods", "Spare_parts", "antiques", "information",
          "exp_cloth"}, 12.0},
        {"function bar",
         true,
         {"med_kit", "reload", "sit", "stand", "sit_slash_stand", "primaryattack", "secondaryattack",
          "primary_slash_secondaryattack", "attack", "hold_fire", "attack_hold", "lock_door", "frame", "liquor",
          "matresses", "contract", "contract_disabled", "vehicle_leave_all"}, 6.0},
        {"character panel",
         false,
         {"money_icon", "kill", "skill", "ammo_bullets", "ammo_explosive", "ammo_rifle", "ammo_rocket", "ammo_shells"}, 12.0},
        {"portraits", false, {"GUNMAN", "STREETCOP", "PRIEST", "STREETGIRL", "CONSTRUCTIONWORKER", "rip"}, 6.0},
    };
    for (const Panel& panel : panels)
    {
        std::vector<IconPicture> pictures;
        for (const std::string& name : panel.names)
        {
            SCOPED_TRACE(std::string(panel.what) + ": " + name);
            IconPicture picture;
            ASSERT_TRUE(DrawHudIcon(name, panel.command, picture));
            // A picture, not a speck: a command fills its plate, a counter
            // covers a good part of its square.
            EXPECT_GT(Covered(picture), panel.command ? 1000 : 150);
            pictures.push_back(picture);
        }
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_GT(Difference(pictures[i], pictures[j]), panel.apart)
                    << panel.what << ": " << panel.names[i] << " looks like " << panel.names[j];
    }
}

TEST(HudIconsTest, ANameWithoutAPictureIsRefused)
{
    IconPicture picture;
    EXPECT_FALSE(DrawHudIcon("no_such_icon", false, picture));
    EXPECT_FALSE(DrawHudIcon("money", true, picture)) << "the cash is a counter, not a command";
    EXPECT_TRUE(DrawHudIcon("default", false, picture)) << "the atlas's stand-in for a missing name";
}

// The badges the pointer shows beside the arrow: each action a player meets
// first has a pictogram, and none of them is taken for another.
TEST(HudIconsTest, ThePointersBadgesArePicturesToldApart)
{
    const std::vector<std::string> badges = {"talk",  "notalk", "attack",       "noattack", "inoffice", "collect",
                                             "hire",  "follow", "entervehicle", "picklock", "heal",     "steal",
                                             "marry", "gamble", "placetimebomb", "default"};
    std::vector<IconPicture> pictures;
    for (const std::string& name : badges)
    {
        SCOPED_TRACE(name);
        IconPicture picture;
        ASSERT_TRUE(DrawTargetIcon(name, picture));
        EXPECT_GT(Covered(picture), 150);
        pictures.push_back(picture);
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(Difference(pictures[i], pictures[j]), 12.0) << badges[i] << " looks like " << badges[j];
    IconPicture picture;
    EXPECT_FALSE(DrawTargetIcon("no_such_action", picture));
}
