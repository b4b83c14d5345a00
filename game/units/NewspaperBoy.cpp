#include "game/units/NewspaperBoy.h"

int NewspaperBoy::sCount = 0;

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

void NewspaperBoy::ClearHeadlines()
{
    // Nothing queues headlines, so there are none to clear.
}
