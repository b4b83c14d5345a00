#pragma once

#include <string>

// A full-screen picture a mission script puts before the world, which waits
// behind it until the player goes on: its headline, text and sound, and the
// character type it announces as unlocked (-1 for none).
struct SplashScreenRequest
{
    std::string mImage;
    std::string mHeadline;
    std::string mText;
    std::string mSound;
    int mCharacterType = -1;
};
