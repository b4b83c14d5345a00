/*
 * Builds one row of the stats window, places its parts and takes it apart again. Init creates the
 * widgets inside mContainer and gives the segments their usual place; PlaceSegments can run again
 * later to move them and the level text clear of a long name. DeleteLevelRow frees the parts
 * before the container that holds them.
 */
#include "ui/ingame/LevelRow.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "game/core/ImageRect.h"
#include "ui/frontend/SafeDelete.h"

namespace
{
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

Label* RowLabel(Container* parent, const VX::RenderColor& colour, int x, int y)
{
    Label* label = new Label(parent);
    label->SetTextColor(colour);
    label->SetColor(kClear);
    label->SetFont("Impact", 19, 0, kBlack);
    label->SetAlignment(0);
    parent->SetChildPosition(label, x, y, -1);
    return label;
}
} // namespace

void LevelRow::Init(Container* parent, std::string name, VX::RenderColor, int y)
{
    mIndicatorImage = new ImageRect("data/user_interface/leaderbar/indicator.png", 0, 0, 8, 8);
    mContainer = new Container(parent, true);
    mContainer->SetSize(600, 600);
    mContainer->SetColor(kClear);
    parent->SetChildPosition(mContainer, 0, y, -11);
    mBand = new VX::Widget(mContainer);
    mBand->SetSize(520, 50);
    mBand->SetColor(VX::RenderColor(0, 0, 0, 170));
    mContainer->SetChildPosition(mBand, 40, 0, 0);
    mName = RowLabel(mContainer, kCream, kNameX, 5);
    mName->SetText(name);
    mLevelText = RowLabel(mContainer, VX::RenderColor(255, 150, 0, 255), 177, 27);
    for (int i = 0; i < kSegments; ++i)
    {
        ProgressBar* segment = new ProgressBar(mContainer);
        segment->SetDirection(ProgressBar::DIRECTION_LEFT);
        // The segments draw with this image's texture, so the row keeps the image and frees it
        // after them.
        segment->SetFillTexture(mIndicatorImage->mTexture);
        segment->SetTextColor(VX::RenderColor(0, 210, 255, 255));
        segment->SetColor(kClear);
        segment->SetMaximum(100);
        segment->SetValue(100);
        mSegments[i] = segment;
        mBackings[i] = new VX::Widget(mContainer);
    }
    // Gives the segments and backings their first size and position; the level text stays at 177,
    // which is kFirstSegment + 7.
    PlaceSegments(kFirstSegment);
}

int LevelRow::NameEnd() const
{
    // Measures the text as it is now, so ask after Init has set the name; before that the answer
    // is the name's start.
    return mName != nullptr ? kNameX + mName->GetTextWidth() : kNameX;
}

void LevelRow::PlaceSegments(int first)
{
    // The six segments share the band's room from the first one to the
    // band's inner end, each 4 pixels apart.
    first = first < kFirstSegment ? kFirstSegment : first;
    // The inner end is 170 + 6 * 64 = 554. Starting at 170 gives a pitch of 64 and segments 60
    // wide; starting at 230 gives 324 / 6 = 54 and segments 50 wide.
    int pitch = (kSegmentsEnd - first) / kSegments;
    pitch = pitch > kPitch ? kPitch : pitch;
    for (int i = 0; i < kSegments; ++i)
    {
        if (mSegments[i] == nullptr || mBackings[i] == nullptr)
            continue;
        mSegments[i]->SetSize(pitch - 4, 7);
        mContainer->SetChildPosition(mSegments[i], first + pitch * i, 10, -3);
        // Two pixels larger each way and shifted by one, the backing shows as a one pixel border
        // round its segment.
        mBackings[i]->SetSize(pitch - 2, 9);
        mContainer->SetChildPosition(mBackings[i], first - 1 + pitch * i, 9, -2);
    }
    if (mLevelText != nullptr)
        mContainer->SetChildPosition(mLevelText, first + 7, 27, -1);
}

void LevelRow::SetLevelText(std::string text)
{
    if (mLevelText != nullptr)
        mLevelText->SetText(text);
}

void DeleteLevelRow(LevelRow*& row)
{
    // The pointer is cleared at the end, so a second call stops here.
    if (row == nullptr)
        return;
    for (int i = 0; i < LevelRow::kSegments; ++i)
    {
        SafeDelete(row->mSegments[i]);
        SafeDelete(row->mBackings[i]);
    }
    SafeDelete(row->mName);
    SafeDelete(row->mLevelText);
    SafeDelete(row->mBand);
    SafeDelete(row->mContainer);
    SafeDelete(row->mIndicatorImage);
    SafeDelete(row);
}
