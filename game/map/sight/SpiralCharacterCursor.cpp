#include "game/map/sight/SpiralCharacterCursor.h"

#include <list>

#include "game/map/logic/Map.h"

namespace
{
struct CursorState
{
    const Map* mMap = nullptr;
    VX::Vec2i mCentre;
    long long mStep = 0;
    int mRing = 0;
    const std::list<Character*>* mList = nullptr;
    std::list<Character*>::const_iterator mIt;
};
CursorState gCursor;
} // namespace

VX::Vec2i SpiralCharacterCursor::StepTile(const VX::Vec2i& centre, int step, int* ring)
{
    if (step <= 0)
    {
        *ring = 0;
        return centre;
    }
    int k = 0;
    while (static_cast<long long>(2 * k + 1) * (2 * k + 1) <= step)
        ++k;
    *ring = k;
    int s = 2 * k;
    int m = step - (2 * k - 1) * (2 * k - 1);
    int side = m / s;
    int r = m % s;
    switch (side)
    {
    case 0:
        return VX::Vec2i(centre.x - k + r, centre.y - k);
    case 1:
        return VX::Vec2i(centre.x + k, centre.y - k + r);
    case 2:
        return VX::Vec2i(centre.x + k - r, centre.y + k);
    default:
        return VX::Vec2i(centre.x - k, centre.y + k - r);
    }
}

void SpiralCharacterCursor::Begin(const Map* map, const VX::Vec2f& pos)
{
    gCursor = CursorState();
    gCursor.mMap = map;
    if (map != nullptr)
        gCursor.mCentre = map->GetTilePos(pos);
    gCursor.mStep = -1;
}

// Moves to the next step whose tile lies on the map; false when the walk is over.
bool SpiralCharacterCursor::EnterStep()
{
    const Map* map = gCursor.mMap;
    if (map == nullptr)
        return false;
    long long limit = static_cast<long long>(map->GetWidth()) * map->GetHeight();
    while (++gCursor.mStep <= limit)
    {
        int ring = 0;
        VX::Vec2i tile = StepTile(gCursor.mCentre, static_cast<int>(gCursor.mStep), &ring);
        const MapElement* element = map->GetElementTilePos(tile);
        if (element == nullptr)
            continue;
        gCursor.mRing = ring;
        gCursor.mList = &element->mCharacters;
        gCursor.mIt = gCursor.mList->begin();
        return true;
    }
    gCursor.mList = nullptr;
    return false;
}

Character* SpiralCharacterCursor::Next()
{
    for (;;)
    {
        if (gCursor.mList != nullptr && gCursor.mIt != gCursor.mList->end())
            return *gCursor.mIt++;
        if (!EnterStep())
            return nullptr;
    }
}

int SpiralCharacterCursor::GetRingValue()
{
    return gCursor.mRing == 0 ? 0 : 2 * gCursor.mRing - 1;
}
