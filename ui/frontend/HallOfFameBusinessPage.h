#pragma once

#include "game/core/HallOfFameResults.h"
#include "ui/frontend/HallOfFameTables.h"

class Label;

// The hall of fame's BUSINESS page: the peak cash, take-overs, completed
// international connections and contracts, each ranked in a table of four rows.
class HallOfFameBusinessPage
{
public:
    HallOfFameBusinessPage();
    virtual ~HallOfFameBusinessPage();
    HallOfFameBusinessPage(const HallOfFameBusinessPage&) = delete;
    HallOfFameBusinessPage& operator=(const HallOfFameBusinessPage&) = delete;

    // Makes the boxes, headlines and column headers; the context changes nothing.
    void Build(int context);
    void FillRows(HallOfFameResults results);
    void ClearRows();
    void Destroy();
    // The look of a row label: the row font and the normal row colour.
    static void ApplyRowStyle(Label* label);

    const HallOfFameTables& GetTables() const { return mTables; }

private:
    HallOfFameTables mTables;
};
