#pragma once

// The client side of a session and the frame loop of a running game. This holds
// what the World reads of it; the loop, the callbacks and the start and stop of
// a game come with the session.
class Game
{
public:
    // The time of the last step traffic becomes the engine timer's time.
    void SetCommandSetTime();

    // The session was lost or this machine was kicked: nothing more is sent.
    bool mAborted = false;
    // This machine's player among the lobby slots.
    int mLocalSlot = 0;
    // The step at which the unlock notice was last seen open; -1 for never.
    int mUnlockNoticeStep = -1;
    double mLastStepTraffic = 0.0;
};

extern Game* gGame;
