/*
 * Builds and fills four ranked tables whose texts and columns come from the layout. Build makes
 * the boxes, headlines and headers, records where the number columns end, and reads the local
 * player's name. FillRows relies on all of that: it sorts each category into its table, picks at
 * most four rows and pads the rest with dashes. Rows are kept column by column as labels that
 * ClearRows deletes.
 */
#include "ui/frontend/HallOfFameTables.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/HallOfFameStyle.h"
#include "ui/frontend/SafeDelete.h"

namespace
{
const char* const kRowFont = "HallOfFame*Victory";
// Indexed in the table order top left, bottom left, top right, bottom right. On the right, -385
// with a box 369 wide leaves a margin of 16, the same as on the left: on a page 800 wide the box
// runs from 415 to 784.
const int kBoxX[HallOfFameTables::TABLE_COUNT] = {16, 16, -385, -385};
const int kBoxY[HallOfFameTables::TABLE_COUNT] = {119, 258, 119, 258};
const int kHeadlineX[HallOfFameTables::TABLE_COUNT] = {41, 41, -364, -364};
const int kHeadlineY[HallOfFameTables::TABLE_COUNT] = {110, 248, 110, 248};
const int kHeaderY[HallOfFameTables::TABLE_COUNT] = {135, 272, 135, 272};
const int kFirstRowY[HallOfFameTables::TABLE_COUNT] = {155, 295, 155, 295};
const int kRowStep = 20;
const int kNameWidth = 90;
// In a cash table the name and the value share this width: a value 70 wide leaves 120 for the
// name.
const int kCashNameWidth = 190;

// Tables 0 and 1 use the left column positions of the layout, 2 and 3 the right ones.
int Side(int table)
{
    return table < 2 ? 0 : 1;
}
} // namespace

// The layout is kept by reference, not copied, so it must outlive this object.
HallOfFameTables::HallOfFameTables(const Layout& layout)
    : mLayout(layout), mRoot(nullptr), mBoxes(), mHeadlines(), mHeaders(), mBoxImage(nullptr), mValueRight(),
      mGamesRight()
{
}

HallOfFameTables::~HallOfFameTables()
{
    Destroy();
}

// Safe to repeat, since the former widgets go first. It adds no rows; the tables stay empty until
// FillRows.
void HallOfFameTables::Build(int)
{
    Destroy();
    mBoxImage = new ImageRect("data/user_interface/preplay/hiscore/Hiscore_back2.png", 0, 0, 369, 128);

    mRoot = HallOfFameStyle::CreatePageRoot();

    for (int t = 0; t < TABLE_COUNT; ++t)
    {
        mBoxes[t] = new VX::Widget(mRoot);
        mBoxes[t]->SetSize(369, 128);
        mBoxImage->ApplyTo(mBoxes[t]);
        mRoot->SetChildPosition(mBoxes[t], kBoxX[t], kBoxY[t], 0);
    }

    LocaleTable& texts = LocaleTable::Get();
    for (int t = 0; t < TABLE_COUNT; ++t)
    {
        mHeadlines[t] = new Label(mRoot);
        HallOfFameStyle::ApplyHeadlineStyle(mHeadlines[t]);
        mHeadlines[t]->SetText(texts.GetText(mLayout.tables[t].headlineKey, 7));
        mRoot->SetChildPosition(mHeadlines[t], kHeadlineX[t], kHeadlineY[t], -1);
    }

    for (int t = 0; t < TABLE_COUNT; ++t)
    {
        const int side = Side(t);
        const int y = kHeaderY[t];
        const char* keys[COLUMN_COUNT] = {"RANK", "NAME", mLayout.tables[t].valueHeaderKey, "GAMES"};
        for (int c = 0; c < COLUMN_COUNT; ++c)
        {
            Label* header = new Label(mRoot);
            HallOfFameStyle::ApplyHeaderStyle(header);
            header->SetText(texts.GetText(keys[c], 7));
            mHeaders[t][c] = header;
        }
        mRoot->SetChildPosition(mHeaders[t][COLUMN_RANK], mLayout.rankX[side], y, -1);
        mRoot->SetChildPosition(mHeaders[t][COLUMN_NAME], mLayout.nameX[side], y, -1);
        Label* value = mHeaders[t][COLUMN_VALUE];
        Label* games = mHeaders[t][COLUMN_GAMES];
        // Either way the rows need a right edge to align to. With left-aligned headers it follows
        // from the translated text: a header at 200 that is 40 wide makes the values end at 240.
        if (mLayout.rightAlignedHeaders)
        {
            PlaceRightAligned(value, mLayout.valueX[side], y);
            PlaceRightAligned(games, mLayout.gamesX[side], y);
            mValueRight[t] = mLayout.valueX[side];
            mGamesRight[t] = mLayout.gamesX[side];
        }
        else
        {
            mRoot->SetChildPosition(value, mLayout.valueX[side], y, -1);
            mRoot->SetChildPosition(games, mLayout.gamesX[side], y, -1);
            mValueRight[t] = mLayout.valueX[side] + value->GetTextWidth();
            mGamesRight[t] = mLayout.gamesX[side] + games->GetTextWidth();
        }
    }

    // Read once here, so a name changed later is not recognised until the next Build.
    mLocalName = HallOfFameStyle::LocalPlayerName();
}

// Takes rows in the order of the list and does not sort them. Example with the local player
// seventh: places 1 to 3 fill three rows, 4 to 6 are passed over and 7 takes the last row. With
// the local player second, the fourth place is shown as usual.
void HallOfFameTables::FillRows(HallOfFameResults results)
{
    ClearRows();
    bool localShown[TABLE_COUNT] = {false, false, false, false};
    for (const HallOfFameCategory& category : results)
    {
        int table = -1;
        for (int t = 0; t < TABLE_COUNT && table < 0; ++t)
            if (mLayout.tables[t].category == category.category)
                table = t;
        // The list also carries categories that this layout does not show.
        if (table < 0)
            continue;
        for (const HallOfFameRow& row : category.rows)
        {
            const bool local = row.name == mLocalName;
            const int count = RowCount(table);
            if (count >= ROW_COUNT)
                continue;
            // The fourth place is kept for the local player until the list
            // has shown where the local player stands.
            if (count == ROW_COUNT - 1 && !localShown[table] && !local)
                continue;
            if (local)
                localShown[table] = true;
            const std::string value = (mLayout.tables[table].cash ? "$" : "") + std::to_string(row.value);
            AddRow(table, std::to_string(row.rank), row.name, value, std::to_string(row.gamesPlayed), local, false);
        }
    }
    // Pads up to four rows and numbers them by position: after one real row come 2, 3 and 4. If
    // the list lacks the local player, the row kept open gets its dash here, and an empty list
    // gives four such rows in each table.
    for (int t = 0; t < TABLE_COUNT; ++t)
        for (int i = RowCount(t); i < ROW_COUNT; ++i)
            AddRow(t, std::to_string(i + 1), "-", "-", "-", false, true);
}

void HallOfFameTables::AddRow(int table, const std::string& rank, const std::string& name, const std::string& value,
                              const std::string& games, bool local, bool filler)
{
    const int side = Side(table);
    // The height comes from the rows already stored, so it must be worked out before the new
    // labels are pushed. The third row of the bottom left table stands at 295 + 2 * 20 = 335.
    const int y = kFirstRowY[table] + kRowStep * RowCount(table);
    const VX::RenderColor colour = local ? HallOfFameStyle::kLocalColour : HallOfFameStyle::kRowColour;
    Label* labels[COLUMN_COUNT];
    for (Label*& label : labels)
    {
        label = new Label(mRoot);
        HallOfFameStyle::ApplyRowStyle(label, kRowFont, colour);
    }

    labels[COLUMN_RANK]->SetText(rank);
    mRoot->SetChildPosition(labels[COLUMN_RANK], mLayout.rankX[side], y, -1);

    // The value is set before the name because its measured width decides how much room a name in
    // a cash table gets.
    labels[COLUMN_VALUE]->SetText(value);
    PlaceRightAligned(labels[COLUMN_VALUE], mValueRight[table], y);

    // A filler row's "-" keeps the narrow width whatever the table.
    const int nameWidth = mLayout.tables[table].cash && !filler
                              ? kCashNameWidth - labels[COLUMN_VALUE]->GetTextWidth()
                              : kNameWidth;
    labels[COLUMN_NAME]->SetText(name);
    labels[COLUMN_NAME]->TruncateToWidth(nameWidth, "...");
    mRoot->SetChildPosition(labels[COLUMN_NAME], mLayout.nameX[side], y, -1);

    labels[COLUMN_GAMES]->SetText(games);
    PlaceRightAligned(labels[COLUMN_GAMES], mGamesRight[table], y);

    // All four columns grow together, since RowCount looks at the rank column alone.
    for (int c = 0; c < COLUMN_COUNT; ++c)
        mRows[table][c].push_back(labels[c]);
}

void HallOfFameTables::PlaceRightAligned(Label* label, int edge, int y)
{
    mRoot->SetChildPosition(label, edge - label->GetTextWidth(), y, -1);
}

// The vectors hold plain pointers that they own, so the labels are deleted before the vectors are
// emptied.
void HallOfFameTables::ClearRows()
{
    for (auto& table : mRows)
        for (std::vector<Label*>& column : table)
        {
            for (Label* label : column)
                delete label;
            column.clear();
        }
}

void HallOfFameTables::Destroy()
{
    ClearRows();
    // The boxes let go of the texture before mBoxImage goes. After that the children are deleted
    // ahead of mRoot, their parent.
    for (VX::Widget* box : mBoxes)
        if (box != nullptr)
            box->SetTexture(nullptr);
    SafeDelete(mBoxImage);
    for (auto& table : mHeaders)
        for (Label*& header : table)
            SafeDelete(header);
    for (Label*& headline : mHeadlines)
        SafeDelete(headline);
    for (VX::Widget*& box : mBoxes)
        SafeDelete(box);
    SafeDelete(mRoot);
    mLocalName.clear();
}
