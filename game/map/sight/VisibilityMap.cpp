/*
 * Stores for each tile the offsets of the tiles seen from it, and answers either a single pair
 * through IsVisible or a whole walk through a cursor. Load replaces the grid in one go, and
 * BeginQuery then picks a tile's list for HasNext and Next to step through. The lists must stay
 * sorted by squared distance, because Next ends the walk at the first entry out of range. The
 * cursor points into the lists, so Free, and with it a successful Load, ends a running query.
 */
#include "game/map/sight/VisibilityMap.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "platform/os/ByteOrder.h"

VisibilityMap* gVisibilityMap = nullptr;

namespace
{
// Squared lengths sort like real ones and keep the range test in whole numbers.
int SquaredLength(const VX::Vec2i& v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

VisibilityMap::VisibilityMap()
    : mWidth(0), mHeight(0), mCursorList(nullptr), mCursorIndex(-1), mCursorRangeSquared(0),
      mCursorAllDirections(false), mCursorDirection(0)
{
}

VisibilityMap::~VisibilityMap()
{
    Free();
}

void VisibilityMap::FreeAlternatives()
{
    // These lists are owned here through raw pointers. Tiles without one hold null, which delete
    // accepts.
    for (OffsetList* list : mAlternativeLists)
        delete list;
    mAlternativeLists.clear();
}

void VisibilityMap::Free()
{
    FreeAlternatives();
    mLists.clear();
    mWidth = 0;
    mHeight = 0;
    // The cursor pointed into the lists just cleared; null makes HasNext false.
    mCursorList = nullptr;
}

bool VisibilityMap::Inside(const VX::Vec2i& tile) const
{
    return tile.x >= 0 && tile.y >= 0 && tile.x < mWidth && tile.y < mHeight;
}

size_t VisibilityMap::Index(const VX::Vec2i& tile) const
{
    // Row by row: in a grid 100 wide, tile (3, 2) is entry 203. Callers check Inside first.
    return static_cast<size_t>(tile.x) + static_cast<size_t>(tile.y) * static_cast<size_t>(mWidth);
}

const VisibilityMap::OffsetList* VisibilityMap::GetList(const VX::Vec2i& tile) const
{
    return Inside(tile) ? &mLists[Index(tile)] : nullptr;
}

const VisibilityMap::OffsetList* VisibilityMap::GetAlternativeList(const VX::Vec2i& tile) const
{
    return Inside(tile) ? mAlternativeLists[Index(tile)] : nullptr;
}

bool VisibilityMap::Load(const char* fileName)
{
    std::unique_ptr<VX::File> file(VX::OpenFile(fileName, false));
    if (file == nullptr)
    {
        VX::System::CPrint("Could not open visibility map file: %s", fileName);
        return false;
    }
    // One read for the whole file: a value per file call made a city's lists
    // take longer than a step to load.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(file->GetSize(), 0)));
    // The count really read, not the file's size, bounds all the parsing below; a failed read
    // counts as 0 bytes.
    const size_t size = static_cast<size_t>(std::max(file->Read(bytes.data(), static_cast<int>(bytes.size())), 0));
    const uint8_t* data = bytes.data();
    if (size < 8)
    {
        VX::System::CPrint("VisibilityMap::Load(): %s is too short for its size fields", fileName);
        return false;
    }
    int width = static_cast<int>(OS::ByteOrder::GetLE32(data));
    int height = static_cast<int>(OS::ByteOrder::GetLE32(data + 4));
    size_t at = 8;
    // Every tile needs at least its two count bytes, so the grid cannot be
    // larger than the bytes that follow.
    if (width < 0 || height < 0 || static_cast<long long>(width) * height * 2 > static_cast<long long>(size - at))
    {
        VX::System::CPrint("VisibilityMap::Load(): %s gives a %d x %d grid that its bytes cannot hold", fileName,
                           width, height);
        return false;
    }
    // Filled on the side, so every early return below leaves the present grid untouched.
    std::vector<OffsetList> lists(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (OffsetList& list : lists)
    {
        if (size - at < 2)
        {
            VX::System::CPrint("VisibilityMap::Load(): %s is cut short", fileName);
            return false;
        }
        // The count is signed, so a negative one means an empty list, just like zero.
        int count = static_cast<int16_t>(OS::ByteOrder::GetLE16(data + at));
        at += 2;
        if (count <= 0)
            continue;
        // Checked before the list is sized, as each offset takes two bytes.
        if (static_cast<size_t>(count) * 2 > size - at)
        {
            VX::System::CPrint("VisibilityMap::Load(): %s lists more offsets than it holds", fileName);
            return false;
        }
        list.resize(static_cast<size_t>(count));
        for (VX::Vec2i& offset : list)
        {
            // Offsets are signed bytes, from -128 to 127: the byte 0xFF means one tile to the
            // left.
            offset.x = static_cast<int8_t>(data[at]);
            offset.y = static_cast<int8_t>(data[at + 1]);
            at += 2;
        }
    }
    // Nothing can be refused from here on, so the old grid, its alternative lists and the cursor
    // may go.
    Free();
    mWidth = width;
    mHeight = height;
    mLists.swap(lists);
    // One null slot per tile keeps both sets of lists under the same index.
    mAlternativeLists.assign(mLists.size(), nullptr);
    return true;
}

// Searches only the list of a, so the answer for b looking at a may differ. Alternative lists are
// not consulted, and a tile inside the grid sees itself without needing an entry.
bool VisibilityMap::IsVisible(const VX::Vec2i& a, const VX::Vec2i& b) const
{
    if (!Inside(a) || !Inside(b))
        return false;
    if (a == b)
        return true;
    VX::Vec2i offset(b.x - a.x, b.y - a.y);
    for (const VX::Vec2i& entry : mLists[Index(a)])
        if (entry == offset)
            return true;
    return false;
}

void VisibilityMap::BeginQuery(int x, int y, int direction, int range, bool allDirections, bool useAlternative)
{
    VX::Vec2i origin(x, y);
    mCursorList = nullptr;
    if (Inside(origin))
    {
        const OffsetList* alternative = mAlternativeLists[Index(origin)];
        // A tile with no alternative list falls back to its ordinary one.
        mCursorList = useAlternative && alternative != nullptr ? alternative : &mLists[Index(origin)];
    }
    mCursorOrigin = origin;
    mCursorDirection = direction;
    // A range of 5 becomes 25, which lets in (3, 4) with 25 but not (4, 4) with 32.
    mCursorRangeSquared = range * range;
    mCursorAllDirections = allDirections;
    // Stands for the origin itself, which the first Next returns before any entry of the list.
    mCursorIndex = -1;
    // On a tile with a building the facing is ignored, unless the caller asked for the alternative
    // list.
    if (!useAlternative && mCursorList != nullptr && gMap != nullptr)
    {
        const MapElement* element = gMap->GetElementTilePos(origin);
        if (element != nullptr && element->mBuilding != nullptr)
            mCursorAllDirections = true;
    }
}

bool VisibilityMap::HasNext() const
{
    // The size is cast to int because the index starts at -1, which would turn into a huge number
    // in an unsigned comparison. An empty list still yields the origin once.
    return mCursorList != nullptr && mCursorIndex < static_cast<int>(mCursorList->size());
}

// Sixteen facings in a full turn: 0 looks along +x, 4 along +y, 8 along -x and 12 along -y. The
// comparisons are strict, so tiles exactly to the side are not behind. Facing 2, (-3, 1) gives 3 >
// 1 and is behind, while (-1, 1) gives 1 > 1 and is not. Any other number puts nothing behind.
bool VisibilityMap::IsBehind(int direction, int dx, int dy)
{
    switch (direction)
    {
    case 0: return dx < 0;
    case 1: return -2 * dx > dy;
    case 2: return -dx > dy;
    case 3: return -dx > 2 * dy;
    case 4: return dy < 0;
    case 5: return dx > 2 * dy;
    case 6: return dx > dy;
    case 7: return 2 * dx > dy;
    case 8: return dx > 0;
    case 9: return -2 * dx < dy;
    case 10: return -dx < dy;
    case 11: return -dx < 2 * dy;
    case 12: return dy > 0;
    case 13: return dx < 2 * dy;
    case 14: return dx < dy;
    case 15: return 2 * dx < dy;
    default: return false;
    }
}

// Returns the current tile, then moves ahead to the next one that passes, so that HasNext is
// already right for the following call. With range 2, facing 0 and the list (1, 0), (0, 1), (3,
// 0), the calls give the origin, (1, 0) and (0, 1), and the walk is over.
VX::Vec2i VisibilityMap::Next()
{
    if (mCursorList == nullptr)
        return mCursorOrigin;
    const OffsetList& list = *mCursorList;
    const int size = static_cast<int>(list.size());
    // The origin is the answer both for the first call and for calls past the end.
    VX::Vec2i result = mCursorOrigin;
    if (mCursorIndex >= 0 && mCursorIndex < size)
        result = VX::Vec2i(mCursorOrigin.x + list[mCursorIndex].x, mCursorOrigin.y + list[mCursorIndex].y);
    ++mCursorIndex;
    while (mCursorIndex < size)
    {
        const VX::Vec2i& e = list[mCursorIndex];
        bool behind = !mCursorAllDirections && IsBehind(mCursorDirection, e.x, e.y);
        // Everything after this entry is at least as far away, so the walk ends here instead of
        // skipping on.
        if (SquaredLength(e) > mCursorRangeSquared)
        {
            mCursorIndex = size;
            break;
        }
        if (!behind)
            break;
        ++mCursorIndex;
    }
    return result;
}

void VisibilityMap::InsertSorted(OffsetList& list, const VX::Vec2i& offset)
{
    int d = SquaredLength(offset);
    auto it = list.begin();
    // Equal distances are passed over, so a new offset lands after its equals: (0, 1) goes between
    // (1, 0) and (2, 0). A duplicate has the same distance, so in a sorted list it is met before
    // the loop stops.
    for (; it != list.end() && SquaredLength(*it) <= d; ++it)
        if (*it == offset)
            return;
    list.insert(it, offset);
}
