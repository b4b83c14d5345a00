#pragma once

#include <string>
#include <vector>

class Container;
class ImageRect;
class Label;
class StatsScreenRow;

namespace VX
{
class Widget;
}

// The "STATS" window the player holds Tab for: every player slot grouped by
// alliance, with the family's enemy kills and the highscores its units hold.
// The rows, their names and colours are fixed when the screen is built; the
// figures, the order and the sizes follow each refresh.
class StatsScreen
{
public:
    StatsScreen() = default;
    virtual ~StatsScreen();
    StatsScreen(const StatsScreen&) = delete;
    StatsScreen& operator=(const StatsScreen&) = delete;

    void Init();
    void Show();
    void Hide();
    void Refresh();
    void Destroy();

    bool IsBuilt() const { return mRoot != nullptr; }
    bool IsVisible() const;
    Container* GetRoot() const { return mRoot; }
    const std::vector<StatsScreenRow*>& GetRows() const { return mRows; }
    VX::Widget* GetMiddleFrame() const { return mMiddleFrame; }
    VX::Widget* GetBottomFrame() const { return mBottomFrame; }
    VX::Widget* GetPlayersShade() const { return mPlayersShade; }
    // The slots in the last refresh's order, -1 between alliance groups.
    const std::vector<int>& GetOrder() const { return mOrder; }

private:
    void MakeOrder(int slots);

    Container* mRoot = nullptr;
    VX::Widget* mTopFrame = nullptr;
    VX::Widget* mMiddleFrame = nullptr;
    VX::Widget* mBottomFrame = nullptr;
    VX::Widget* mPlayersShade = nullptr;
    VX::Widget* mKillsShade = nullptr;
    VX::Widget* mHighscoresShade = nullptr;
    ImageRect* mTopImage = nullptr;
    ImageRect* mMiddleImage = nullptr;
    ImageRect* mBottomImage = nullptr;
    Label* mTitle = nullptr;
    Label* mPlayersHeader = nullptr;
    Label* mKillsHeader = nullptr;
    Label* mHighscoresHeader = nullptr;
    std::vector<StatsScreenRow*> mRows;
    std::vector<int> mOrder;
    // Made once, so a refresh each frame does not allocate anew.
    std::vector<std::pair<int, int>> mHolders;
    std::vector<int> mAllies;
    std::vector<int> mLeft;
};

extern StatsScreen gStatsScreen;
