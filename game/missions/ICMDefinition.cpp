/*
 * Stores and returns the last call time per family, with the same range check on both sides.
 */
#include "game/missions/ICMDefinition.h"

float ICMDefinition::GetLastCall(int family) const
{
    if (family < 0 || family >= kNumFamilies)
        return 0.0f;
    return mLastCall[family];
}

void ICMDefinition::SetLastCall(int family, float time)
{
    if (family < 0 || family >= kNumFamilies)
        return;
    mLastCall[family] = time;
}
