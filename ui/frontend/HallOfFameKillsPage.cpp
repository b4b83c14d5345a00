/*
 * Lists unit kills in two columns, with a line for each result above zero. Build makes the root,
 * boxes and headlines, and FillRows then sorts the results into columns by category number and
 * creates rows on that root, so Build has to come first. Two vectors own the rows, and their sizes
 * decide where the next row goes.
 */
#include "ui/frontend/HallOfFameKillsPage.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/HallOfFameRecordRow.h"
#include "ui/frontend/HallOfFameStyle.h"
#include "ui/frontend/SafeDelete.h"

namespace
{
const int kRowX[2] = {36, -365};
const int kFirstRowY = 140;
const int kRowStep = 16;
const int kCountOffset = 260;

// The favour units have no character type of their own.
const char* FavourText(int category)
{
    switch (category)
    {
    case 21:
        return "Favor Henchman";
    case 22:
        return "Favor Bouncer";
    case 23:
        return "Favor Gunman";
    default:
        return nullptr;
    }
}

// The column of a category of this page, or -1 for the categories of the other pages.
int ColumnOf(int category)
{
    // Both ranges include their ends, so 23 goes left, 37 goes right and 24 gives -1.
    if (category >= 10 && category <= 23)
        return HallOfFameKillsPage::COLUMN_LEFT;
    if (category >= 37 && category <= 50)
        return HallOfFameKillsPage::COLUMN_RIGHT;
    return -1;
}

// Categories 21 to 23 get their name straight from the locale table; the others are first mapped
// to a character type, whose display name is used.
std::string UnitText(int category)
{
    if (const char* favour = FavourText(category))
        return LocaleTable::Get().GetText(favour, 7);
    GameStatisticsWorld names;
    return names.GetTypeDisplayName(GameStatistics::GetTypeOfCategory(category));
}
} // namespace

// The null boxes let the Destroy call that opens Build skip them on the first run.
HallOfFameKillsPage::HallOfFameKillsPage()
    : mRoot(nullptr), mLeftBox(nullptr), mRightBox(nullptr), mLeftHeadline(nullptr), mRightHeadline(nullptr),
      mBoxImage(nullptr)
{
}

HallOfFameKillsPage::~HallOfFameKillsPage()
{
    Destroy();
}

void HallOfFameKillsPage::Build(int)
{
    // Clearing first allows a repeated Build, but it also drops the rows, so FillRows has to
    // follow again.
    Destroy();
    mBoxImage = new ImageRect("data/user_interface/preplay/hiscore/killsnskillsback2.png", 0, 0, 369, 256);

    mRoot = HallOfFameStyle::CreatePageRoot();

    mLeftBox = new VX::Widget(mRoot);
    mRightBox = new VX::Widget(mRoot);
    for (VX::Widget* box : {mLeftBox, mRightBox})
    {
        // The picture is stretched over the taller box.
        box->SetSize(369, 267);
        mBoxImage->ApplyTo(box);
    }
    mRoot->SetChildPosition(mLeftBox, 16, 119, -1);
    mRoot->SetChildPosition(mRightBox, -385, 119, -1);

    LocaleTable& texts = LocaleTable::Get();
    mLeftHeadline = new Label(mRoot);
    HallOfFameStyle::ApplyHeadlineStyle(mLeftHeadline);
    mLeftHeadline->SetText(texts.GetText("Family Units", 7));
    mRoot->SetChildPosition(mLeftHeadline, 41, 110, -2);
    mRightHeadline = new Label(mRoot);
    HallOfFameStyle::ApplyHeadlineStyle(mRightHeadline);
    mRightHeadline->SetText(texts.GetText("Super Units", 7));
    mRoot->SetChildPosition(mRightHeadline, -364, 110, -2);
}

void HallOfFameKillsPage::FillRows(HallOfFameResults results)
{
    DeleteRows();
    LocaleTable& texts = LocaleTable::Get();
    for (const HallOfFameCategory& category : results)
    {
        const int column = ColumnOf(category.category);
        if (column < 0)
            continue;
        for (const HallOfFameRow& row : category.rows)
        {
            // A skipped result leaves no gap, because the row position counts only the rows
            // already added.
            if (row.value <= 0)
                continue;
            const char* word = category.category == GameStatistics::CAT_SEDUCTRESS ? "seductions" : "kills";
            AddRow(UnitText(category.category), row.name, std::to_string(row.value) + " " + texts.GetText(word, 7),
                   column, HallOfFameStyle::RowColourFor(row.name));
        }
    }
}

void HallOfFameKillsPage::AddRow(const std::string& first, const std::string& name, const std::string& third,
                                 int column, VX::RenderColor colour)
{
    std::vector<std::unique_ptr<HallOfFameRecordRow>>& rows = column == COLUMN_LEFT ? mLeftRows : mRightRows;
    const int x = kRowX[column == COLUMN_LEFT ? 0 : 1];
    // The third row of a column finds two rows present and lands at 140 + 16 * 2 = 172.
    const int y = kFirstRowY + kRowStep * static_cast<int>(rows.size());
    rows.emplace_back(new HallOfFameRecordRow(mRoot, "HallOfFame*KillsNSkills", colour, x, y, first, name, third,
                                              x + kCountOffset, false));
}

void HallOfFameKillsPage::DeleteRows()
{
    mLeftRows.clear();
    mRightRows.clear();
}

void HallOfFameKillsPage::Destroy()
{
    DeleteRows();
    // The boxes let go of the texture before the image behind it is deleted, and the root goes
    // last because the other widgets were created on it.
    for (VX::Widget* box : {mLeftBox, mRightBox})
        if (box != nullptr)
            box->SetTexture(nullptr);
    SafeDelete(mBoxImage);
    SafeDelete(mLeftHeadline);
    SafeDelete(mRightHeadline);
    SafeDelete(mLeftBox);
    SafeDelete(mRightBox);
    SafeDelete(mRoot);
}
