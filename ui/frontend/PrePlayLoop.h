#pragma once

class MessageDialog;

// The front end's loop between games: it draws and updates the menus frame by
// frame until a game is to start or the player quits.
class PrePlayLoop
{
public:
    PrePlayLoop() = default;
    virtual ~PrePlayLoop() = default;

    // True when a game is to start or the system is quitting; false when the
    // player chose to quit from the menu.
    bool Run();
    // 0 the menus run, 1 a game is to start, 2 the player confirmed quitting.
    void SetState(int state) { mState = state; }
    int GetState() const { return mState; }

    // Left by the session code after a network game broke off.
    MessageDialog* mNetworkNotice = nullptr;
    // The host ended the game: the player stays in the session's set-up.
    MessageDialog* mGameEndNotice = nullptr;

private:
    int mState = 0;
};

extern PrePlayLoop gPrePlayLoop;
