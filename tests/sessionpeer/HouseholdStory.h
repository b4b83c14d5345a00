#pragma once

#include <string>

// "household": the capo of family 0 founds his household in the city. After
// the start has settled, every machine gives family 0 the money for it and
// brings a beauty into the street beside the capo; from then on the machine
// whose family it is plays the capo's part through the lockstep, as its
// player would: a click on her, the family's yes, a walk before the church's
// priest, a click on the priest, a click on the new wife, and a walk home
// once the child is born. The child grows up there.
// Every machine prints, after every step, "HOUSE <step> <money> <married>
// <mate state> <child types> | <types of the family's units in play>" of
// family 0, and once each, as the world shows it, "HOUSEHOLD <what> <step>
// [<type>]" for: "listens" (the beauty hears him out), "engaged", "wedding"
// (the couple stand before the priest), "married", "hidden", "born <child
// type>", "grown <adult type>".
class HouseholdStory
{
public:
    // The step after which the story starts.
    static constexpr int kStartStep = 200;

    // A new game: nothing has happened yet.
    void Reset();
    // After the step, on every machine; gives the capo's orders when the
    // machine plays family 0.
    void Step(int step, bool givesOrders);

private:
    void Start(bool givesOrders);
    void Watch(int step);
    void GiveOrders();
    void Print(int step) const;
    void Note(const char* what, int step, int type = -1);

    int mBeauty = -1;
    int mWife = -1;
    int mPriest = -1;
    bool mEngagementSent = false;
    bool mWalkSent = false;
    bool mWeddingSent = false;
    bool mHomeSent = false;
    bool mStaySent = false;
    bool mListened = false;
    bool mEngaged = false;
    bool mBeforePriest = false;
    bool mMarried = false;
    bool mHidden = false;
    bool mBorn = false;
    bool mGrown = false;
};
