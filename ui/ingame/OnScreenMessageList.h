#pragma once

#include <deque>
#include <string>

class Label;

// The short game messages stacked on the HUD, the oldest lowest: each stays a
// second and a little more the longer it is, the oldest leaves first, and at
// most a handful show. Every line is echoed to the console. The game's lines
// reach it as the world's MESSAGE events, which the in-game panels' drain
// hands to Show.
class OnScreenMessageList
{
public:
    // The formatted text of a line never exceeds this, its end included.
    static const int kBufferSize = 2048;

    struct Line
    {
        std::string mText;
        Label* mLabel = nullptr;
    };

    // x, y in reference pixels of a 1024 x 768 screen: y is the base line of
    // the oldest line. Builds the one list (replacing an earlier one).
    static bool Init(int x, int y, int maxLines, int duration);
    static void Destroy();
    // Printf-style; dropped while the win/lose banner shows. A localised text
    // must come in as an argument of "%s", never as the format.
    static void AddMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Once per world step.
    static void Update();
    // Removes every line, whatever the banner shows.
    static void Clear();

    // To the list while it is built, else among the unshown lines.
    static void Show(const std::string& text);

    static const std::deque<Line>* GetLines();
    static int GetLineHeight();

private:
    OnScreenMessageList() = default;
    void Add(const char* text);
    void RemoveFront();
    void RemoveAll();
    void Layout();

    std::deque<Line> mLines;
    int mX = 0;
    int mY = 384;
    int mMaxLines = 5;
    int mCount = 0;
    int mLineHeight = 16;
    double mLastRemoval = -1.0;
    int mDuration = 1;
};

extern OnScreenMessageList* gOnScreenMessageList;
