/*
 * Shows the shame records as one list in a single box, with a picture at the right edge. Build
 * makes the frame; FillRows then turns the categories that LabelKey knows into lines, each placed
 * below the one before. Categories of the other pages are passed over, so the full ranking can be
 * handed in.
 */
#include "ui/frontend/HallOfShamePage.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/HallOfFameRecordRow.h"
#include "ui/frontend/HallOfFameStyle.h"
#include "ui/frontend/SafeDelete.h"

namespace
{
const int kRowX = 36;
const int kFirstRowY = 140;
const int kRowStep = 22;
// Measured from kRowX, not from the page: the values end at 36 + 310 = 346.
const int kValueRightEdge = 310;

// The label key of a category of this page; null for the other pages' categories.
const char* LabelKey(int category)
{
    // The order is tied to the category numbers, which run on from 28: 30 gives "Fastest Death"
    // and 36 the last entry, while 27 and 37 give null. A new key in the middle would shift all
    // those after it.
    static const char* const kKeys[] = {"Civilians Killed", "First To Die",     "Fastest Death",
                                        "Resigned Games",   "Killed By Police", "Killed By Lorvanzo",
                                        "Men Lost",         "Businesses Lost",  "Resources Lost"};
    const int first = 28;
    const int count = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));
    return category >= first && category < first + count ? kKeys[category - first] : nullptr;
}
} // namespace

HallOfShamePage::HallOfShamePage()
    : mRoot(nullptr), mBox(nullptr), mPicture(nullptr), mHeadline(nullptr), mShameImage(nullptr), mBoxImage(nullptr)
{
}

HallOfShamePage::~HallOfShamePage()
{
    Destroy();
}

void HallOfShamePage::Build(int)
{
    Destroy();
    mBoxImage = new ImageRect("data/user_interface/preplay/hiscore/killsnskillsback2.png", 0, 0, 369, 256);
    mShameImage = new ImageRect("data/user_interface/preplay/hiscore/shame.png", 0, 0, 89, 214);

    mRoot = HallOfFameStyle::CreatePageRoot();

    mBox = new VX::Widget(mRoot);
    mBox->SetSize(369, 267);
    mBoxImage->ApplyTo(mBox);
    mRoot->SetChildPosition(mBox, 16, 119, -1);
    mPicture = new VX::Widget(mRoot);
    mPicture->SetSize(89, 214);
    mShameImage->ApplyTo(mPicture);
    // A negative x counts from the right edge: a picture 89 wide at -95 leaves a margin of 6.
    mRoot->SetChildPosition(mPicture, -95, 160, -1);

    mHeadline = new Label(mRoot);
    HallOfFameStyle::ApplyHeadlineStyle(mHeadline);
    mHeadline->SetText(LocaleTable::Get().GetText("Hall Of Shame", 7));
    mRoot->SetChildPosition(mHeadline, 41, 110, -2);
}

// Build must have run, since the rows hang on mRoot. The old rows go first, so a new ranking
// replaces them and does not add to them.
void HallOfShamePage::FillRows(HallOfFameResults results)
{
    mRows.clear();
    LocaleTable& texts = LocaleTable::Get();
    for (const HallOfFameCategory& category : results)
    {
        const char* key = LabelKey(category.category);
        if (key == nullptr)
            continue;
        for (const HallOfFameRow& row : category.rows)
        {
            // A value of zero or less takes no line, and the next row moves up into its place.
            if (row.value <= 0)
                continue;
            AddRow(texts.GetText(key, 7), row.name, std::to_string(row.value),
                   HallOfFameStyle::RowColourFor(row.name));
        }
    }
}

void HallOfShamePage::AddRow(const std::string& first, const std::string& name, const std::string& third,
                             VX::RenderColor colour)
{
    // The number of rows so far gives the height, so the third line stands at 140 + 2 * 22 = 184.
    const int y = kFirstRowY + kRowStep * static_cast<int>(mRows.size());
    mRows.emplace_back(new HallOfFameRecordRow(mRoot, "HallOfFame*Victory", colour, kRowX, y, first, name, third,
                                               kRowX + kValueRightEdge, true));
}

void HallOfShamePage::Destroy()
{
    // The rows own labels that are children of mRoot, so they go before it.
    mRows.clear();
    if (mBox != nullptr)
        mBox->SetTexture(nullptr);
    if (mPicture != nullptr)
        mPicture->SetTexture(nullptr);
    SafeDelete(mBoxImage);
    SafeDelete(mShameImage);
    SafeDelete(mHeadline);
    SafeDelete(mBox);
    SafeDelete(mPicture);
    SafeDelete(mRoot);
}
