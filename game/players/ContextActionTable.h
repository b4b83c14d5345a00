#pragma once

#include <string>

// What a right click would make the selected soldiers do with the thing under
// the mouse. Characters answer the right-click queries with a row of this
// table; the world input overlay keeps the winning row as the cursor's action,
// the cursor shows its icon, the help line its text, and the local player's
// controller reads its kind to decide whether a click falls back to a move.
struct ContextAction
{
    // Key of the help-line text (tooltip category).
    const char* mTextKey;
    int mPriority;
    // 0 the click gives the target order or nothing; 1 a soldier that cannot
    // do it walks to the point instead; 3 the target checks are skipped and
    // the soldiers walk.
    int mKind;
    // Name of the cursor's target icon.
    const char* mIconName;
};

class ContextActionTable
{
public:
    enum ERow
    {
        PUT_OUT_CONTRACT = 0,
        OUT_OF_RANGE_TO_TALK = 1,
        TALK = 2,
        ATTACK = 4,
        HIRE = 21,
        BLESS = 27,
        FORCE_ATTACK_HINT = 36,
        UNABLE_TO_ATTACK = 37,
    };
    static const int kRowCount = 38;

    // The row, or null outside 0 to 37 (such a row counts as no action).
    static const ContextAction* GetRow(int row);
};

// 0 for -1 and for any row outside the table: any real row replaces "none".
int GetContextActionPriority(int row);
// True for -1 (and rows outside the table) and for rows of kind 1.
bool ContextActionFallsBackToMove(int row);
// True for -1 (and rows outside the table) and for rows of kind 3.
bool IsOutOfRangeAction(int row);
// The icon name in the target-icon atlas; empty for no action.
std::string TargetIconNames(int row);
// The help-line text of the row as the player reads it; empty for no action.
std::string ContextActionTexts(int row);

class Family;
class TilePickResult;
class Building;

// The whole help line for the mouse's pick: the row's text and, when the pick
// hit a building, the building's kind and who holds it as the viewer's
// family sees it ("Talk | Pawn Shop - free to take"); either alone when the
// other is empty.
std::string HelpLineText(int row, const TilePickResult* pick, const Family* viewer);

// Whether the local player's fog of war has revealed the building (always,
// without a fog): the help line names only buildings the player can see.
bool BuildingRevealed(const Building& building);
