#pragma once

#include <vector>

#include "game/characters/Character.h"

// A newspaper boy at his post. The class counts the boys alive: the world
// sends new ones out only when none is left. It also keeps the program-wide
// queue of headlines the boys read out.
class NewspaperBoy : public Character
{
public:
    struct Headline
    {
        int mPriority = 0;
        int mExpiry = 0;
        int mHeadline = -1;
    };

    NewspaperBoy();
    ~NewspaperBoy() override;

    void SetPost(float angle, const VX::Vec2f& post);
    static int GetCount() { return sCount; }
    // Queues a headline (a speech event) until now + duration; a smaller
    // priority is more important.
    static void AddHeadline(int headline, int priority, int duration);
    // Empties the program-wide queue of headlines the boys read out.
    static void ClearHeadlines();
    // The queue in its heap order: the most important first.
    static const std::vector<Headline>& GetHeadlines() { return sHeadlines; }

private:
    float mPostAngle;
    VX::Vec2f mPost;
    static int sCount;
    static std::vector<Headline> sHeadlines;
};
