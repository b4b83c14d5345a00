#pragma once

class Label;

// The HUD's running clock, near the right edge: the time left until a
// deadline (a family that lost its main safehouse, a timed mission) or the
// time since a start. It runs on game time, so it stops while the world is
// paused, and hides itself at its end.
class VisualTimer
{
public:
    enum EMode
    {
        MODE_COUNTDOWN = 0,
        MODE_ELAPSED = 1,
    };

    // x, y in reference pixels of a 1024 x 768 screen; replaces an earlier timer.
    static bool Init(int x, int y);
    static void Destroy();
    // Any other mode shows the text it last had and never changes it.
    static void Start(int durationMs, int mode);
    static void Stop();
    // Once per world step.
    static void Update();
    // Writes the text for the time and places it so that it ends 15 pixels
    // from the right edge.
    static void SetTime(int ms);

    static bool IsVisible();
    static Label* GetLabel();

private:
    VisualTimer() = default;

    Label* mLabel = nullptr;
    int mMode = MODE_COUNTDOWN;
    int mStart = 0;
    int mEnd = 0;
};

extern VisualTimer* gVisualTimer;
