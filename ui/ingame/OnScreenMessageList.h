#pragma once

#include <deque>
#include <string>

#include "game/core/OnScreenMessages.h"

class Label;

// The short game messages stacked on the HUD, the oldest lowest: each stays a
// second and a little more the longer it is, the oldest leaves first, and at
// most a handful show. Every line is echoed to the console. The game reaches
// it through OnScreenMessages, which this installs while it is built.
class OnScreenMessageList : public OnScreenMessages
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

    static const std::deque<Line>* GetLines();
    static int GetLineHeight();

    void AddMessage(const std::string& text) override;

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
