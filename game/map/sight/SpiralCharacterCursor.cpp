/*
 * Walks the map's tiles in a square spiral and hands out the characters on them one at a time.
 * Begin sets the centre, then each Next call drains the current tile's list and asks EnterStep for
 * the next tile on the map. StepTile turns a step number into a tile without using the shared
 * cursor. Since that cursor is global, a second Begin ends the walk in progress.
 */
#include "game/map/sight/SpiralCharacterCursor.h"

#include <vector>

#include "game/map/logic/Map.h"

namespace
{
// The list is held by pointer and the position by index, so characters may be appended to the tile
// during a walk, but removing one already yielded shifts the rest and skips one.
struct CursorState
{
    const Map* mMap = nullptr;
    VX::Vec2i mCentre;
    long long mStep = 0;
    int mRing = 0;
    const std::vector<Character*>* mList = nullptr;
    size_t mIndex = 0;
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
    // Rings 0 to k hold (2k + 1) squared steps, so this finds the first ring that contains the
    // step: 1 to 8 lie on ring 1, 9 to 24 on ring 2.
    while (static_cast<long long>(2 * k + 1) * (2 * k + 1) <= step)
        ++k;
    *ring = k;
    int s = 2 * k;
    // The position along the ring, whose four sides have s steps each. Step 14 gives k = 2, s = 4,
    // m = 5, so side 1 and r = 1: the tile (x + 2, y - 1).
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
    // EnterStep increments before use, so the walk opens with step 0, the centre.
    gCursor.mStep = -1;
}

// Moves to the next step whose tile lies on the map; false when the walk is over.
bool SpiralCharacterCursor::EnterStep()
{
    const Map* map = gCursor.mMap;
    if (map == nullptr)
        return false;
    long long limit = static_cast<long long>(map->GetWidth()) * map->GetHeight();
    // Steps that fall off the map use up the limit too. A 10 x 10 map allows steps 0 to 100, which
    // completes ring 4 and enters ring 5.
    while (++gCursor.mStep <= limit)
    {
        int ring = 0;
        VX::Vec2i tile = StepTile(gCursor.mCentre, static_cast<int>(gCursor.mStep), &ring);
        const MapElement* element = map->GetElementTilePos(tile);
        if (element == nullptr)
            continue;
        gCursor.mRing = ring;
        gCursor.mList = &element->mCharacters;
        gCursor.mIndex = 0;
        return true;
    }
    gCursor.mList = nullptr;
    return false;
}

Character* SpiralCharacterCursor::Next()
{
    for (;;)
    {
        if (gCursor.mList != nullptr && gCursor.mIndex < gCursor.mList->size())
            return (*gCursor.mList)[gCursor.mIndex++];
        // Tiles without characters just bring the loop round again. After the end, further calls
        // keep returning null.
        if (!EnterStep())
            return nullptr;
    }
}

int SpiralCharacterCursor::GetRingValue()
{
    return gCursor.mRing == 0 ? 0 : 2 * gCursor.mRing - 1;
}
