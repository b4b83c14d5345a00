#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 32 x 32 RGBA picture of the HUD: the icons the player reads the family's
// stocks and the function bar's commands from.
struct IconPicture
{
    IconPicture() : pixels(32 * 32 * 4, 0) {}
    std::vector<uint8_t> pixels;
};

// The picture of an icon by its atlas name (a command of the function bar,
// on a button plate, when command is set), drawn as a small flat-shaded
// pictogram with a dark outline so that it reads on any ground. Names of the
// ammunition bar ("money", "medkit", "timebomb", "cyanide", "bullethi",
// "bulletmid", "bulletlo"), the resource bar ("Q_food" to "exp_cloth"), the
// function bar ("med_kit" to "vehicle_leave_all"), the character info panel
// ("money_icon", "kill", "skill", "ammo_*") and the character portraits (by
// character type name). False for a name it has no picture for.
bool DrawHudIcon(const std::string& name, bool command, IconPicture& out);

// The badge beside the pointer for a context action by its atlas name
// ("talk", "attack", "inoffice", "hire" and the others the cursor shows), a
// pictogram with the same dark outline. False for a name it has no badge for.
bool DrawTargetIcon(const std::string& action, IconPicture& out);
