/*
 * Shows the combat records with the same kind of table object, differing in the layout below and
 * passing every call through unchanged.
 */
#include "ui/frontend/HallOfFameCombatPage.h"

#include <utility>

namespace
{
// Both columns share one spacing: the second number of a pair is the first minus 401, as 320 gives
// -81.
const HallOfFameTables::Layout kLayout = {
    {
        {"Boss Kills", 8, "KILLS", false},
        {"Underboss Kills", 9, "KILLS", false},
        {"Victories", 0, "WINS", false},
        {"Enemy Kills", 4, "KILLS", false},
    },
    {36, -365},
    {91, -310},
    {240, -161},
    {320, -81},
    false,
};
} // namespace

HallOfFameCombatPage::HallOfFameCombatPage() : mTables(kLayout) {}

HallOfFameCombatPage::~HallOfFameCombatPage()
{
    Destroy();
}

void HallOfFameCombatPage::Build(int context)
{
    mTables.Build(context);
}

void HallOfFameCombatPage::FillRows(HallOfFameResults results)
{
    mTables.FillRows(std::move(results));
}

void HallOfFameCombatPage::ClearRows()
{
    mTables.ClearRows();
}

void HallOfFameCombatPage::Destroy()
{
    mTables.Destroy();
}
