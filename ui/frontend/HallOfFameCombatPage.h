#pragma once

#include "game/core/HallOfFameResults.h"
#include "ui/frontend/HallOfFameTables.h"

class Label;

// The hall of fame's COMBAT page: the boss kills, underboss kills, victories
// and enemy kills, each ranked in a table of four rows.
class HallOfFameCombatPage
{
public:
    HallOfFameCombatPage();
    virtual ~HallOfFameCombatPage();
    HallOfFameCombatPage(const HallOfFameCombatPage&) = delete;
    HallOfFameCombatPage& operator=(const HallOfFameCombatPage&) = delete;

    // Makes the boxes, headlines and column headers; the context changes nothing.
    void Build(int context);
    void FillRows(HallOfFameResults results);
    void ClearRows();
    void Destroy();

    const HallOfFameTables& GetTables() const { return mTables; }

private:
    HallOfFameTables mTables;
};
