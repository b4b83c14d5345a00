/*
 * Creates and frees the widgets of one statistics row; the screen that owns the row then moves and
 * fills them directly through its public members. Init must be followed by Destroy before it is
 * called again, since it overwrites the pointers without freeing them.
 */
#include "ui/ingame/StatsScreenRow.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/ingame/StatsScreenLayout.h"

using namespace StatsScreenLayout;

namespace
{
Label* RowLabel(Container* row, const std::string& text, const VX::RenderColor& colour, int x, int y, int z)
{
    Label* label = new Label(row);
    label->SetTextColor(colour);
    label->SetColor(VX::RenderColor(0, 0, 0, 0));
    label->SetFont("Impact", kRowFontSize, 0, VX::RenderColor(0, 0, 0, 255));
    label->SetAlignment(0);
    label->SetText(text);
    row->SetChildPosition(label, x, y, z);
    return label;
}
} // namespace

void StatsScreenRow::Init(Container* parent, const std::string& name, unsigned int colour, int x, int y)
{
    const VX::RenderColor shown(colour);
    mOutImage = new ImageRect("data/user_interface/stats/deadplayer.png", 0, 0, 32, 32);
    mContainer = new Container(parent, true);
    int parentWidth = 0, parentHeight = 0;
    parent->GetSize(&parentWidth, &parentHeight);
    // 600 pixels hold all 30 highscore lines at 20 pixels each.
    mContainer->SetSize(parentWidth, 600);
    parent->SetChildPosition(mContainer, x, y, -11);

    mBackground = new VX::Widget(mContainer);
    mBackground->SetSize(520, 600);
    mBackground->SetColor(VX::RenderColor(0, 0, 0, 200));
    mContainer->SetChildPosition(mBackground, kMargin, 0, 0);

    mName = RowLabel(mContainer, name, shown, kMargin + 5, 0, -1);
    // The "#" stands only until the first refresh sets the figure and aligns it to the right.
    mKills = RowLabel(mContainer, "#", shown, kKillsX, 0, -1);

    mOutMarker = new VX::Widget(mContainer);
    mOutMarker->SetSize(kRowFontSize, kRowFontSize);
    mOutMarker->SetColor(VX::RenderColor(255, 255, 255, 255));
    mOutImage->ApplyTo(mOutMarker);
    mContainer->SetChildPosition(mOutMarker, kMargin, 0, -1);
    // Shown by the refresh that finds the family out.
    mOutMarker->SetVisible(false);

    // All lines are made up front and left empty, so a refresh only changes their text.
    for (int k = 0; k < kMaxHighscoreLines; ++k)
        mHighscoreLines[k] = RowLabel(mContainer, "", shown, kHighscoresX, kLineHeight * k, -1);
}

void StatsScreenRow::Destroy()
{
    // The widgets go before the container they were placed in.
    SafeDelete(mBackground);
    SafeDelete(mName);
    SafeDelete(mKills);
    for (Label*& line : mHighscoreLines)
        SafeDelete(line);
    SafeDelete(mOutMarker);
    SafeDelete(mOutImage);
    SafeDelete(mContainer);
}
