#pragma once

#include <vector>

#include "game/units/civilians/Civilian.h"

// A newspaper boy at his stand, shouting the most important current headline
// of the program-wide queue now and then, or making one up about the wanted
// level of the family whose safehouse is nearest. He leaves at random by the
// way he came. He is a civilian in everything but the think.
class NewspaperBoy : public Civilian
{
public:
    // One queued headline: a speech event, important by a small priority,
    // stale after its expiry (game ms).
    struct Headline
    {
        int mPriority = 0;
        int mExpiry = 0;
        int mHeadline = -1;
    };

    NewspaperBoy();
    ~NewspaperBoy() override;

    void Think() override;

    // The stand and the angle he faces there: 3 pi / 2 minus the angle given.
    void SetStand(float angle, const VX::Vec2f& spot);
    float GetStandAngle() const { return mStandAngle; }
    const VX::Vec2f& GetOriginSpot() const { return mOriginSpot; }
    int GetLastShoutTime() const { return mLastShoutTime; }

    // Queues a headline until now + duration.
    static void AddHeadline(int headline, int priority, int duration);
    static void ClearHeadlines();
    // The headline a shout would give now: stale tops are dropped first, the
    // top stays queued; -1 for none.
    static int TakeTopHeadline();
    static const std::vector<Headline>& GetHeadlines();

private:
    void MakeOwnHeadline();

    int mLastShoutTime;
    VX::Vec2f mOriginSpot;
    float mStandAngle;
};

// Live newspaper boys.
extern int& gNumNewspaperBoys;
// The headlines waiting to be shouted, most urgent first.
extern std::vector<NewspaperBoy::Headline>& gHeadlineQueue;
