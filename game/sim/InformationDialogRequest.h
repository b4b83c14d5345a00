#pragma once

#include <string>
#include <vector>

// A question the information dialog puts to the local player: its texts, the
// live portrait (-1 for none) and the family order each button sends with
// the answer value and the button's index.
struct InformationDialogRequest
{
    int mAnswerCommand = -1;
    int mAnswerValue = 0;
    std::string mHeadline;
    std::string mSecondHeadline;
    std::string mMainText;
    std::vector<std::string> mButtons;
    int mPortraitCharacter = -1;
};
