#pragma once

#include <string>
#include <vector>

#include "game/core/HallOfFameResults.h"

class Container;
class ImageRect;
class Label;
namespace VX
{
class Widget;
}

// The four ranked tables of a hall-of-fame table page (BUSINESS or COMBAT):
// two boxes on the left edge and two on the right edge of the front end's
// content area, each the three best players of one statistic category and a
// fourth row that shows the local player's own place when the local player is
// not among the first three. The two pages differ only in the layout they hand in.
class HallOfFameTables
{
public:
    enum
    {
        TABLE_COUNT = 4,
        COLUMN_COUNT = 4,
        ROW_COUNT = 4
    };
    // Tables: top left, bottom left, top right, bottom right.
    enum EColumn
    {
        COLUMN_RANK = 0,
        COLUMN_NAME = 1,
        COLUMN_VALUE = 2,
        COLUMN_GAMES = 3
    };

    struct Table
    {
        const char* headlineKey;
        int category;
        const char* valueHeaderKey;
        // The value shows as an amount of money, and the name gives way to a wide one.
        bool cash;
    };
    // Column x of the left tables [0] and the right tables [1]; negative x
    // counts from the page's right edge.
    struct Layout
    {
        Table tables[TABLE_COUNT];
        int rankX[2];
        int nameX[2];
        int valueX[2];
        int gamesX[2];
        // True: the value and games headers end at valueX and gamesX, and so
        // do the rows. False: the headers start there and the rows end where
        // their header ends.
        bool rightAlignedHeaders;
    };

    explicit HallOfFameTables(const Layout& layout);
    ~HallOfFameTables();
    HallOfFameTables(const HallOfFameTables&) = delete;
    HallOfFameTables& operator=(const HallOfFameTables&) = delete;

    void Build(int context);
    void FillRows(HallOfFameResults results);
    void ClearRows();
    void Destroy();

    Container* GetRoot() const { return mRoot; }
    VX::Widget* GetBox(int table) const { return mBoxes[table]; }
    Label* GetHeadline(int table) const { return mHeadlines[table]; }
    Label* GetHeader(int table, int column) const { return mHeaders[table][column]; }
    const std::vector<Label*>& GetRows(int table, int column) const { return mRows[table][column]; }
    const std::string& GetLocalName() const { return mLocalName; }

private:
    int RowCount(int table) const { return static_cast<int>(mRows[table][COLUMN_RANK].size()); }
    // A row at the next index of the table, in the column geometry; a filler
    // row stands for a place the list does not carry.
    void AddRow(int table, const std::string& rank, const std::string& name, const std::string& value,
                const std::string& games, bool local, bool filler);
    // Puts the label's right edge at `edge`.
    void PlaceRightAligned(Label* label, int edge, int y);

    const Layout& mLayout;
    Container* mRoot;
    VX::Widget* mBoxes[TABLE_COUNT];
    Label* mHeadlines[TABLE_COUNT];
    std::vector<Label*> mRows[TABLE_COUNT][COLUMN_COUNT];
    Label* mHeaders[TABLE_COUNT][COLUMN_COUNT];
    ImageRect* mBoxImage;
    std::string mLocalName;
    // Where the value and games texts of each table end.
    int mValueRight[TABLE_COUNT];
    int mGamesRight[TABLE_COUNT];
};
