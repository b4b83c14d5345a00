/*
 * Keeps one headline queue shared by all newspaper boys, a heap ordered by priority, while each
 * boy holds only his own post and facing.
 */
#include "game/units/NewspaperBoy.h"

#include <algorithm>

#include "game/core/GameTime.h"

int NewspaperBoy::sCount = 0;
std::vector<NewspaperBoy::Headline> NewspaperBoy::sHeadlines;

namespace
{
// The heap keeps the smallest priority on top.
bool Later(const NewspaperBoy::Headline& a, const NewspaperBoy::Headline& b)
{
    // Inverts the standard max-heap: of priorities 5, 2 and 9, 2 is at the front.
    return a.mPriority > b.mPriority;
}
} // namespace

NewspaperBoy::NewspaperBoy() : Character(NEWSPAPERBOY), mPostAngle(0.0f)
{
    ++sCount;
    InitType();
}

NewspaperBoy::~NewspaperBoy()
{
    --sCount;
}

void NewspaperBoy::SetPost(float angle, const VX::Vec2f& post)
{
    mPostAngle = angle;
    mPost = post;
}

void NewspaperBoy::AddHeadline(int headline, int priority, int duration)
{
    Headline entry;
    entry.mPriority = priority;
    // Stored as an absolute time: 500 added at 1000 expires at 1500.
    entry.mExpiry = gGameTime.GetTime() + duration;
    entry.mHeadline = headline;
    sHeadlines.push_back(entry);
    // Needs the new entry already last in the vector.
    std::push_heap(sHeadlines.begin(), sHeadlines.end(), Later);
}

void NewspaperBoy::ClearHeadlines()
{
    while (!sHeadlines.empty())
    {
        std::pop_heap(sHeadlines.begin(), sHeadlines.end(), Later);
        sHeadlines.pop_back();
    }
}
