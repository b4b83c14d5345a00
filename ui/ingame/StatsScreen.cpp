/*
 * Builds and lays out the statistics window on the HUD layer. Init creates the frames, shades,
 * headings and one row for each player slot, all hidden; Show reveals the window and calls
 * Refresh, which fills in the figures and stacks the rows. Row i belongs to gFamilies[i]
 * throughout, and only the order in mOrder changes, worked out afresh by MakeOrder at each
 * refresh. A null mRoot means not built, and Show, Hide and Refresh then do nothing.
 */
#include "ui/ingame/StatsScreen.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/GameStatistics.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/StatsScreenLayout.h"
#include "ui/ingame/StatsScreenRow.h"

using namespace StatsScreenLayout;

StatsScreen gStatsScreen;

namespace
{
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const int kMaxGroups = 8;

// The images are stretched to the window's width and the given height. This lets the middle one, a
// single pixel row, fill a window of any height.
VX::Widget* Frame(Container* root, const ImageRect* image, int height, int y)
{
    VX::Widget* frame = new VX::Widget(root);
    frame->SetColor(VX::RenderColor(255, 255, 255, 255));
    image->ApplyTo(frame);
    frame->SetSize(kWindowWidth, height);
    root->SetChildPosition(frame, 0, y, -2);
    return frame;
}

// The height of 40 is only a start; Refresh stretches the shade down past the last row. Its top
// lies kInset above the headings, at 73 - 10 = 63.
VX::Widget* Shade(Container* root, int x, int width)
{
    VX::Widget* shade = new VX::Widget(root);
    shade->SetColor(VX::RenderColor(0, 0, 0, 170));
    shade->SetSize(width, 40);
    root->SetChildPosition(shade, x, kHeaderY - kInset, -3);
    return shade;
}

Label* Heading(Container* root, const char* key, int size, int alignment, int x, int y)
{
    Label* label = new Label(root);
    label->SetTextColor(kCream);
    label->SetColor(kClear);
    label->SetFont("Impact", size, 4, kBlack);
    label->SetAlignment(alignment);
    label->SetText(LocaleTable::Get().GetText(key, 8));
    root->SetChildPosition(label, x, y, -10);
    return label;
}

// A family's colour as its names and figures show it on the window's dark
// rows: a dark colour (the blue) is lightened toward white until it reads.
unsigned int ReadableOnDark(unsigned int rgb)
{
    const unsigned int r = (rgb >> 16) & 0xFFu, g = (rgb >> 8) & 0xFFu, b = rgb & 0xFFu;
    // Weights of the eye's brightness, in thousandths.
    if (213 * r + 715 * g + 72 * b >= 60 * 1000)
        return rgb;
    // Moves a channel two fifths of the way to 255, so it cannot overflow its byte: 0 becomes 102
    // and 255 stays. Pure blue thus becomes 0x6666FF.
    auto lift = [](unsigned int c) { return c + (255u - c) * 2u / 5u; };
    return (lift(r) << 16) | (lift(g) << 8) | lift(b);
}

// A family without a capo counts as out, just like one whose capo has no hit points left. A slot
// that starts without a capo is therefore marked at the first refresh.
bool IsOut(const Family& family)
{
    const Character* capo = family.GetCapo();
    return capo == nullptr || capo->GetHitPoints() <= 0;
}
} // namespace

StatsScreen::~StatsScreen()
{
    Destroy();
}

void StatsScreen::Init()
{
    Destroy();
    // Returns with mRoot still null, which the other methods take as not built.
    if (gHudLayer == nullptr)
        return;
    mTopImage = new ImageRect("data/user_interface/Stats/Top_Window.png", 0, 0, 600, 40);
    mMiddleImage = new ImageRect("data/user_interface/stats/middle_window.png", 0, 0, 600, 1);
    mBottomImage = new ImageRect("data/user_interface/stats/bottom_window.png", 0, 0, 600, 40);

    mRoot = new Container(gHudLayer, true);
    mRoot->SetSize(kWindowWidth, kRootHeight);
    mTopFrame = Frame(mRoot, mTopImage, 40, 0);
    // This height and the bottom frame's position hold only until Refresh fits both to the rows.
    mMiddleFrame = Frame(mRoot, mMiddleImage, 400, 40);
    mBottomFrame = Frame(mRoot, mBottomImage, 40, 440);

    // Each shade starts kInset left of its column and stops 3 pixels before the next: 30 to 272,
    // 275 to 387 and 390 to 570.
    mPlayersShade = Shade(mRoot, kMargin - kInset, kKillsX - kMargin - 3);
    mKillsShade = Shade(mRoot, kKillsX - kInset, kHighscoresX - kKillsX - 3);
    mHighscoresShade = Shade(mRoot, kHighscoresX - kInset, kColumnWidth + 30);

    mTitle = Heading(mRoot, "STATS", kTitleFontSize, Label::ALIGN_CENTER_H, kWindowWidth / 2, 20);
    // The title sits inside the top frame, whatever its face's height.
    int titleWidth = 0, titleHeight = 0;
    // The height is known only once the font and text are set, so the title is placed a second
    // time. A title 35 pixels high goes to y 2; one taller than the frame's 40 stays at 0.
    mTitle->GetSize(&titleWidth, &titleHeight);
    mRoot->SetChildPosition(mTitle, kWindowWidth / 2, std::max(0, (40 - titleHeight) / 2), -10);
    mPlayersHeader = Heading(mRoot, "Players:", kHeaderFontSize, 0, kMargin, kHeaderY);
    mKillsHeader = Heading(mRoot, "Enemy Kills:", kHeaderFontSize, 0, kKillsX, kHeaderY);
    mHighscoresHeader = Heading(mRoot, "Current Highscores:", kHeaderFontSize, 0, kHighscoresX, kHeaderY);

    // Names are those of the start: a family without a capo then stays "An
    // opponent" for the whole game.
    const size_t slots = g_pWorld != nullptr ? std::min<size_t>(g_pWorld->GetPlayerSetups().size(),
                                                                size_t(Family::kNumFamilies))
                                             : 0;
    // The count is capped at kNumFamilies, which keeps i inside gFamilies. Without a world there
    // are no rows, only the frames and headings.
    for (size_t i = 0; i < slots; ++i)
    {
        const Family& family = gFamilies[i];
        const Character* capo = family.GetCapo();
        const std::string name = capo != nullptr ? std::string(capo->GetName())
                                                 : LocaleTable::Get().GetText("An opponent", 8);
        StatsScreenRow* row = new StatsScreenRow();
        mRows.push_back(row);
        // The family colour is packed as 0xRRGGBB. Masking drops anything above it, and the shift
        // makes room for a full alpha: 0x6666FF becomes 0x6666FFFF. The y given here is
        // provisional, since Refresh places each row anew.
        row->Init(mRoot, name, (ReadableOnDark(static_cast<unsigned int>(family.mColor) & 0xFFFFFFu) << 8) | 0xFFu, 0,
                  kRowsTop + 40 * static_cast<int>(i));
    }
    mRoot->SetVisible(false);
}

void StatsScreen::Show()
{
    if (mRoot == nullptr)
        return;
    mRoot->SetVisible(true);
    Refresh();
}

void StatsScreen::Hide()
{
    if (mRoot != nullptr)
        mRoot->SetVisible(false);
}

bool StatsScreen::IsVisible() const
{
    return mRoot != nullptr && mRoot->IsVisible();
}

// Takes the lowest slot left, lists it with its direct allies and closes the group with -1 if
// slots remain. With four slots where 0 and 2 are allied, the order is 0, 2, -1, 1, -1, 3. Each
// pass removes at least one slot from mLeft, so the loop ends.
void StatsScreen::MakeOrder(int slots)
{
    mOrder.clear();
    mLeft.clear();
    for (int i = 0; i < slots; ++i)
        mLeft.push_back(i);
    int groups = 0;
    while (!mLeft.empty() && groups < kMaxGroups)
    {
        const int first = mLeft.front();
        mOrder.push_back(first);
        mLeft.erase(std::remove(mLeft.begin(), mLeft.end(), first), mLeft.end());
        gFamilies[first].GetAllies(mAllies);
        for (int ally : mAllies)
        {
            // A script may ally a family no player holds: it has no row.
            if (ally < 0 || ally >= slots)
                continue;
            // An ally already listed in an earlier group is not repeated, so each slot has one
            // place in the order.
            if (std::find(mOrder.begin(), mOrder.end(), ally) == mOrder.end())
                mOrder.push_back(ally);
            mLeft.erase(std::remove(mLeft.begin(), mLeft.end(), ally), mLeft.end());
        }
        if (!mLeft.empty())
            mOrder.push_back(-1);
        ++groups;
    }
}

void StatsScreen::Refresh()
{
    if (mRoot == nullptr)
        return;
    // Alliances can change during the game, so the order is made again each time. Passing the
    // number of rows keeps every entry a valid index into mRows.
    MakeOrder(static_cast<int>(mRows.size()));
    LocaleTable& texts = LocaleTable::Get();
    char number[32];
    int y = 0;
    for (int entry : mOrder)
    {
        if (entry < 0)
        {
            y += kGroupGap;
            continue;
        }
        StatsScreenRow& row = *mRows[static_cast<size_t>(entry)];
        const Family& family = gFamilies[entry];

        // The vector is kept between refreshes and must be emptied, or the last family's holders
        // would count for this one.
        mHolders.clear();
        gGameStatistics.GetHighscoreHolders(entry, mHolders);
        const int n = static_cast<int>(mHolders.size());
        // A family without highscores still needs one line for its name and kills.
        const int lines = std::max(n, 1);

        mRoot->SetChildPosition(row.mContainer, 0, kRowsTop + y, -11);
        row.mBackground->SetSize(520, kLineHeight * lines);
        row.mContainer->SetChildPosition(row.mBackground, kMargin, 0, 0);

        std::snprintf(number, sizeof(number), "%d", family.GetKillCount());
        row.mKills->SetText(number);
        // Right-aligns the figure at 369, so its width is read after the text is set. A number 18
        // pixels wide starts at 351.
        row.mContainer->SetChildPosition(row.mKills, kKillsRightEdge - row.mKills->GetTextWidth(), 0, -1);

        // Emptied first, because a family may hold fewer highscores than at the last refresh and
        // the old lines would stay.
        for (Label* line : row.mHighscoreLines)
            line->SetText("");
        const int shown = std::min(n, StatsScreenRow::kMaxHighscoreLines);
        for (int k = 0; k < shown; ++k)
        {
            // A type without properties leaves the name empty, and the line shows just the figure
            // in brackets.
            const CharacterProperties* properties = GetCharacterProperties(mHolders[static_cast<size_t>(k)].first);
            const std::string type = properties != nullptr ? texts.GetText(properties->mUIName, 5) : std::string();
            std::snprintf(number, sizeof(number), "%d", mHolders[static_cast<size_t>(k)].second);
            row.mHighscoreLines[k]->SetText(type + " (" + number + ")");
        }

        // Once out, always out: nothing brings the name back.
        if (IsOut(family))
        {
            // Moves the name from 45 to 40 + 19 + 5 = 64 to make room for the marker.
            row.mContainer->SetChildPosition(row.mName, kMargin + kRowFontSize + 5, 0, -10);
            row.mOutMarker->SetVisible(true);
        }
        // Three highscores advance y by 3 * 20 + 2 = 62; the 2 is the gap between rows.
        y += kLineHeight * lines + 2;
    }

    // The middle frame starts at 40, below the top one, so it ends where the bottom frame begins.
    // Two rows of one line in separate groups give y = 22 + 20 + 22 = 64, a middle of 138 and a
    // window 218 high.
    const int middle = kRowsTop + y - 40;
    mMiddleFrame->SetSize(kWindowWidth, middle);
    mRoot->SetChildPosition(mBottomFrame, 0, kRowsTop + y, -2);
    int layerWidth = 0, layerHeight = 0;
    if (Container* parent = mRoot->GetParent())
        parent->GetSize(&layerWidth, &layerHeight);
    // In the middle of the screen, but below the minimap in the top-right
    // corner where a small window puts the two side by side.
    const int left = (layerWidth - kWindowWidth) / 2;
    int top = (layerHeight - middle - 80) / 2;
    // On a layer 900 wide the window spans 150 to 750 and would meet a minimap of side 200, which
    // starts at 700. The top then moves down to the minimap's lower edge, but no further than
    // keeps the window's bottom on the layer.
    if (gMiniMap.IsVisible() && left + kWindowWidth > layerWidth - gMiniMap.GetSide())
        top = std::max(top, std::min(gMiniMap.GetSide(), layerHeight - middle - 80));
    if (gHudLayer != nullptr)
        gHudLayer->SetChildPosition(mRoot, left, top, -300);
    // The shades start at kHeaderY - kInset, so this height takes them kInset below the end of the
    // rows.
    const int shadeHeight = 2 * kInset - kHeaderY + kRowsTop + y;
    mPlayersShade->SetSize(kKillsX - kMargin - 3, shadeHeight);
    mKillsShade->SetSize(kHighscoresX - kKillsX - 3, shadeHeight);
    mHighscoresShade->SetSize(kColumnWidth + 30, shadeHeight);
}

void StatsScreen::Destroy()
{
    SafeDelete(mTopFrame);
    SafeDelete(mMiddleFrame);
    SafeDelete(mBottomFrame);
    SafeDelete(mTitle);
    SafeDelete(mPlayersShade);
    SafeDelete(mKillsShade);
    SafeDelete(mHighscoresShade);
    SafeDelete(mPlayersHeader);
    SafeDelete(mKillsHeader);
    SafeDelete(mHighscoresHeader);
    SafeDelete(mTopImage);
    SafeDelete(mMiddleImage);
    SafeDelete(mBottomImage);
    for (StatsScreenRow*& row : mRows)
    {
        // Deleting a row does not free its widgets, so its own Destroy must come first. The rows
        // go before mRoot, which holds their containers.
        row->Destroy();
        SafeDelete(row);
    }
    mRows.clear();
    SafeDelete(mRoot);
}
