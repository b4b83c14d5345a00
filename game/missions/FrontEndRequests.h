#pragma once

// What a game asks of the front end for the way back to the menus. The front
// end lives above the game and reads these when its pre-play loop starts.
class FrontEndRequests
{
public:
    // A script ended the game with the credits: the pre-play loop clears it
    // and opens the credits screen.
    bool mShowCreditsAfterGame = false;
};

extern FrontEndRequests gFrontEndRequests;
