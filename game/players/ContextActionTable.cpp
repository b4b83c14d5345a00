#include "game/players/ContextActionTable.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/LocaleTable.h"
#include "game/families/Business.h"
#include "game/families/BusinessNames.h"
#include "game/families/Building.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/tiles/TileEngine.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"

namespace
{
const int kTooltipCategory = 4;
const int kCharacterTypeCategory = 5;
const int kInGameTextCategory = 8;
// What blessing costs per unit, in dollars.
const int kBlessCostPerUnit = 200;

// The priorities are not sorted by row: "Hire" ranks above the five rows
// before it, "Steal" to "Pick up crate", and candidates are compared by
// priority alone.
const ContextAction kRows[ContextActionTable::kRowCount] = {
    {"Put out contract", 340, 0, "putoutcontract"},
    {"Out of range to talk", 330, 3, "notalk"},
    {"Talk", 320, 0, "talk"},
    {"Buy weapons", 310, 0, "talk"},
    {"Attack", 300, 0, "attack"},
    {"In office", 290, 1, "inoffice"},
    {"Collect money", 280, 1, "collect"},
    {"Mate", 270, 0, "mate"},
    {"Fortify", 260, 0, "fortify"},
    {"Bodyguard", 250, 1, "bodyguard"},
    {"Place C4", 240, 0, "placec4"},
    {"Place timebomb", 230, 0, "placetimebomb"},
    {"Pick up body", 220, 0, "pickupbody"},
    {"Drop body", 210, 0, "dropbody"},
    {"Impersonate", 200, 0, "impersonate"},
    {"Pick lock", 190, 0, "picklock"},
    {"Steal", 180, 0, "steal"},
    {"Pickup money", 170, 0, "pickupmoney"},
    {"Deliver money", 160, 0, "delivermoney"},
    {"Disarm bomb", 150, 0, "disarmbomb"},
    {"Pick up crate", 145, 0, "pickupcrate"},
    {"Hire", 185, 0, "hire"},
    {"Bribe civilian - Cost: $1000", 130, 0, "bribe"},
    {"Follow", 110, 1, "follow"},
    {"Goto", 100, 1, "goto"},
    {"Marry", 95, 0, "marry"},
    {"Engage", 94, 0, "engage"},
    {"Bless", 90, 0, "bless"},
    {"Heal", 80, 1, "heal"},
    {"Work", 70, 1, "work"},
    {"Get blessing", 60, 1, "getblessing"},
    {"Enter vehicle", 50, 1, "entervehicle"},
    {"Steal vehicle", 50, 1, "steal_car"},
    {"Place carbomb", 40, 1, "placecarbomb"},
    {"Grab mole", 30, 1, "grabmole"},
    {"Gamble", 20, 1, "gamble"},
    {"Press ctrl to force attack", 10, 1, "noattack"},
    {"Unable to attack", 9, 1, "noattack"},
};

std::string Tooltip(const std::string& key)
{
    return LocaleTable::Get().GetText(key, kTooltipCategory);
}

std::string HireText()
{
    const Character* hovered = gTilePicker != nullptr ? gTilePicker->GetResult().mCharacter : nullptr;
    if (hovered != nullptr && hovered->GetCharacterClass() == Character::CLASS_MAFIOSO && gHumanPlayer != nullptr &&
        gHumanPlayer->IsBound() &&
        static_cast<const Mafioso*>(hovered)->GetFamilyIndex() == gHumanPlayer->GetFamilyIndex())
        return Tooltip("Make part of group");
    std::string name;
    int cost = 0;
    if (hovered != nullptr)
    {
        const int type = static_cast<int>(hovered->GetVisualType());
        if (type >= 0 && type < CHARACTER_TYPE_COUNT)
        {
            const CharacterProperties& properties = gCharacterProperties[type];
            name = LocaleTable::Get().GetText(properties.mUIName, kCharacterTypeCategory);
            cost = properties.mRecruitCost;
        }
    }
    // The localised text is only ever a template filled in by Format, never a
    // printf format of its own.
    return LocaleTable::Format(Tooltip("Hire %s - Cost: $%d"), name, cost);
}

std::string BlessText()
{
    int unblessed = 0;
    for (const Character* character : gSelectedCharacters)
    {
        if (character != nullptr && character->GetArmorModifier() >= 1.0f)
            ++unblessed;
    }
    const int selected = static_cast<int>(gSelectedCharacters.size());
    if (unblessed == 0 && selected >= 2)
        return Tooltip("Your units are allready blessed!");
    if (unblessed == 0 && selected == 1)
        return Tooltip("Your unit is allready blessed!");
    if (unblessed >= 2)
        return LocaleTable::Format(Tooltip("For $%d your units will be blessed! (increases health)"),
                                   kBlessCostPerUnit * unblessed);
    return LocaleTable::Format(Tooltip("For $%d your unit will be blessed! (increases health)"),
                               kBlessCostPerUnit * unblessed);
}
} // namespace

const ContextAction* ContextActionTable::GetRow(int row)
{
    if (row < 0 || row >= kRowCount)
        return nullptr;
    return &kRows[row];
}

int GetContextActionPriority(int row)
{
    const ContextAction* action = ContextActionTable::GetRow(row);
    return action != nullptr ? action->mPriority : 0;
}

bool ContextActionFallsBackToMove(int row)
{
    const ContextAction* action = ContextActionTable::GetRow(row);
    return action == nullptr || action->mKind == 1;
}

bool IsOutOfRangeAction(int row)
{
    const ContextAction* action = ContextActionTable::GetRow(row);
    return action == nullptr || action->mKind == 3;
}

std::string TargetIconNames(int row)
{
    const ContextAction* action = ContextActionTable::GetRow(row);
    return action != nullptr ? action->mIconName : "";
}

std::string ContextActionTexts(int row)
{
    const ContextAction* action = ContextActionTable::GetRow(row);
    if (action == nullptr)
        return "";
    if (row == ContextActionTable::HIRE)
        return HireText();
    if (row == ContextActionTable::BLESS)
        return BlessText();
    return Tooltip(action->mTextKey);
}

bool BuildingRevealed(const Building& building)
{
    const FogOfWarRenderObject* fog = gTileEngine != nullptr ? gTileEngine->mFog : nullptr;
    if (fog == nullptr)
        return true;
    const VX::Vec2i& root = building.GetRootTile();
    if (root.x < 0 || root.y < 0 || root.x >= gTileEngine->mWidth || root.y >= gTileEngine->mHeight)
        return true;
    return fog->GetTileState(root.x, root.y) == 3;
}

std::string HelpLineText(int row, const TilePickResult* pick, const Family* viewer)
{
    const std::string action = ContextActionTexts(row);
    const Business* business = nullptr;
    if (pick != nullptr)
    {
        for (const TilePickEntry* entry : {&pick->mBuildingFront, &pick->mBuildingBack, &pick->mOperateFront,
                                           &pick->mOperateBack, &pick->mWorkZoneFront, &pick->mWorkZoneBack})
        {
            if (entry->mBusiness != nullptr)
            {
                business = entry->mBusiness;
                break;
            }
        }
    }
    // A building still in the unexplored dark is drawn black, so the help
    // line names none there: it names what the player can see.
    const Building* shown = business != nullptr ? business->GetBuilding() : nullptr;
    if (shown != nullptr && !BuildingRevealed(*shown))
        shown = nullptr;
    // A living man under the pointer stands before the building behind him
    // (one hidden by its walls is not picked): the line names him, and for
    // the viewer's own men what he is to the family, so a player finds his
    // men and his boss before he has selected any of them.
    const Character* man = pick != nullptr ? pick->mCharacter : nullptr;
    if (man != nullptr && man->GetHitPoints() > 0)
    {
        const int type = static_cast<int>(man->GetVisualType());
        const std::string name = type >= 0 && type < CHARACTER_TYPE_COUNT
                                     ? LocaleTable::Get().GetText(gCharacterProperties[type].mUIName, kCharacterTypeCategory)
                                     : std::string();
        const Family* family = man->GetCharacterClass() == Character::CLASS_MAFIOSO
                                   ? static_cast<const Mafioso*>(man)->GetFamily()
                                   : nullptr;
        std::string said;
        if (viewer != nullptr && family == viewer)
        {
            // The family's boss and the men he commands are not the
            // player's to select; the line says so instead of a click that
            // would do nothing.
            // The boss who gives the family its jobs goes by his own name.
            if (man->GetType() == NPCBOSS)
                said = LocaleTable::Format(
                    Tooltip("%s - Boss of your family, who gives you the jobs. Select your capo and right-click him to talk"),
                    LocaleTable::Get().GetText("Lorvanzo", kInGameTextCategory));
            else
                said = LocaleTable::Format(Tooltip(man->GetVisual().IsSelectableByLocalPlayer(true)
                                                       ? "%s - One of your family. Left-click selects him"
                                                       : "%s - One of your family, under the boss's orders"),
                                           name);
        }
        else if (!name.empty())
        {
            said = family != nullptr ? LocaleTable::Format(Tooltip("%s - A man of another family"), name) : name;
        }
        if (!said.empty())
            return action.empty() ? said : action + " | " + said;
    }
    const std::string building = BuildingHelpText(shown, viewer);
    if (building.empty())
        return action;
    if (action.empty())
        return building;
    return action + " | " + building;
}
