/*
 * Keeps a grid of cells with a cost, an access mask and a building, and answers where one can
 * walk, drive or find a building. Costs come from the city's tiles, a cost file or another map;
 * building pointers are written when buildings are registered or cells are copied. Queries check
 * the bounds and then test a cell against a search mode, and the nearest-cell search repeats that
 * test in growing rings. Answers for building searches are cached, so code that changes footprints
 * has to invalidate them. The remaining functions convert between cells, world points and screen
 * coordinates.
 */
#include "game/map/logic/Map.h"

#include <memory>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "game/sim/GameTime.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

Map* gMap = nullptr;
int Map::mLineOfSightTestID = 1000000000;

namespace
{
const uint32_t kBlockedMask = AM_BLOCK_A | AM_BLOCK_B;

// The object a tile stands for: a street's ground piece, else the ground that
// another street's object lays over it.
int GroundObjectId(Tile* tile)
{
    int id = -1;
    if (tile->mKind == 0)
        id = static_cast<Street*>(tile)->mAccessories[0].mId;
    if (id < 0)
        id = tile->GetForeignGroundObject();
    return id;
}

// A world coordinate divided by the cell size, truncated toward zero; false
// when it does not land in [0, limit).
bool ToCell(float world, float cellSize, int limit, int& out)
{
    float f = world / cellSize;
    // The range is tested before the cast, since converting a float that does not fit an int is
    // undefined; the negated form also turns away NaN. Values between -1 and 0 pass and become 0:
    // with 5.0 cells, -4.0 gives -0.8 and lands in cell 0.
    if (!(f > -1.0f) || !(f < static_cast<float>(limit)))
        return false;
    out = static_cast<int>(f);
    return true;
}
} // namespace

bool Map::IsEditorBlocked(const Tile* tile)
{
    return tile->mReserved == -2 || tile->mReserved == -3;
}

// A negative size becomes 0 and leaves an empty grid. The tile size starts at the city's 5.0, so a
// map with finer cells needs SetTileSize before world points are converted.
Map::Map(int width, int height)
    : mWidth(width > 0 ? width : 0), mHeight(height > 0 ? height : 0), mTileSize(5.0f),
      mElements(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight))
{
}

Map::~Map() = default;

// The cost fails the pavement and road tests, and the mask fails searches that carry a not-blocked
// bit. The building pointer is left alone, so a plain search for buildings can still match the
// cell.
void Map::Block(MapElement& element)
{
    element.mCost = -1;
    element.mAccessMask = kBlockedMask;
}

// Rebuilds each cell's cost and mask from its tile. It belongs before InitBuildings: building
// tiles (kind 1) are blocked here, and InitBuildings then clears their masks again.
void Map::DetermineCostMap()
{
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            MapElement& element = At(VX::Vec2i(x, y));
            element.mAccessMask = 0;
            Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(VX::Vec2i(x, y)) : nullptr;
            // A tile covered by a larger object takes its ground from the tile that owns the
            // object.
            if (tile != nullptr)
                tile = tile->GetOwner();
            if (tile == nullptr || tile->mKind == 1 || IsEditorBlocked(tile))
            {
                Block(element);
                continue;
            }
            int id = GroundObjectId(tile);
            const TileObjectDef* def =
                TileObjectCatalog::FindDefinition(id);
            if (def == nullptr || def->mCost < 0)
            {
                Block(element);
                continue;
            }
            // Only the low byte is kept, as a signed value: a defined cost of 200 would be stored
            // as -56 and count as not walkable.
            element.mCost = static_cast<int8_t>(static_cast<uint8_t>(def->mCost & 0xFF));
        }
    }
    // The border is never walkable, whatever its tiles hold: searches and
    // movers may then step one cell outward without a bounds check.
    for (int x = 0; x < mWidth; ++x)
    {
        Block(At(VX::Vec2i(x, 0)));
        Block(At(VX::Vec2i(x, mHeight - 1)));
    }
    for (int y = 0; y < mHeight; ++y)
    {
        Block(At(VX::Vec2i(0, y)));
        Block(At(VX::Vec2i(mWidth - 1, y)));
    }
}

// InitBuildings skips a business that yields NONE, so a new front business needs a row here before
// its tile gets a building.
EBuildingType Map::BuildingTypeForBusiness(EBusinessType type)
{
    struct Pair
    {
        EBusinessType business;
        EBuildingType building;
    };
    using B = EBusinessType;
    using T = EBuildingType;
    static const Pair kTable[] = {
        {B::GARAGE, T::GARAGE},
        {B::POLICESTATION_FRONT, T::POLICESTATION},
        {B::DEMOLISHED_2X4_FRONT, T::DEMOLISHED_2X4},
        {B::DEMOLISHED_3X2_FRONT, T::DEMOLISHED_3X2},
        {B::DEMOLISHED_3X3_FRONT, T::DEMOLISHED_3X3},
        {B::DEMOLISHED_3X4_FRONT, T::DEMOLISHED_3X4},
        {B::DEMOLISHED_3X5_FRONT, T::DEMOLISHED_3X5},
        {B::DEMOLISHED_4X4_FRONT, T::DEMOLISHED_4X4},
        {B::TESTBUILDING_FRONT, T::TESTBUILDING},
        {B::RESTAURANT_1, T::RESTAURANT_1},
        {B::RESTAURANT_2, T::RESTAURANT_2},
        {B::RESTAURANT_3, T::RESTAURANT_3},
        {B::SAFEHOUSE_1, T::SAFEHOUSE_1},
        {B::SAFEHOUSE_2, T::SAFEHOUSE_2},
        {B::SAFEHOUSE_3, T::SAFEHOUSE_3},
        {B::HOTEL_EXCLUSIVE, T::HOTEL_EXCLUSIVE},
        {B::HOTEL_WORN_DOWN, T::HOTEL_WORN_DOWN},
        {B::IMPORT_EXPORT, T::IMPORT_EXPORT},
        {B::WAREHOUSE_1, T::WAREHOUSE_1},
        {B::WAREHOUSE_2, T::WAREHOUSE_2},
        {B::RESTAURANT_GIANT, T::RESTAURANT_GIANT},
        {B::OFFICE_BUILDING_1, T::OFFICE_BUILDING_1},
        {B::OFFICE_BUILDING_2, T::OFFICE_BUILDING_2},
        {B::FASHION_BOUTIQUE, T::FASHION_BOUTIQUE},
        {B::JEWELLER, T::JEWELLER},
        {B::MUSEUM, T::MUSEUM},
        {B::BANK, T::BANK},
        {B::CHURCH_CATHOLIC, T::CHURCH_CATHOLIC},
        {B::CHURCH_BAPTIST, T::CHURCH_BAPTIST},
        {B::RESIDENTIAL_NICE, T::RESIDENTIAL_NICE},
        {B::RESIDENTIAL_TRASHY, T::RESIDENTIAL_TRASHY},
        {B::RESIDENTIAL_CONDEMNED, T::RESIDENTIAL_CONDEMNED},
        {B::PAWN_SHOP, T::PAWN_SHOP},
        {B::DISTILLERY, T::DISTILLERY},
        {B::CASINO_EXCLUSIVE, T::CASINO_EXCLUSIVE},
        {B::ARMS_DEALER_1, T::ARMSDEALER_1},
        {B::ARMS_DEALER_2, T::ARMSDEALER_2},
    };
    for (const Pair& pair : kTable)
    {
        if (pair.business == type)
            return pair.building;
    }
    return T::NONE;
}

// Reads the cells row by row, each as a cost byte followed, with readFlags, by its access mask.
// When the file can't be opened the map is left unchanged.
bool Map::LoadCostMap(const char* fileName, bool readFlags, bool mirror)
{
    std::unique_ptr<VX::File> file(VX::OpenFile(fileName != nullptr ? fileName : ""));
    if (!file)
    {
        VX::System::CPrint("Map::LoadCostMap(): can't open %s", fileName != nullptr ? fileName : "");
        return false;
    }
    const int recordSize = readFlags ? 3 : 1;
    const long long cells = static_cast<long long>(mWidth) * mHeight;
    const long long expected = cells * recordSize;
    if (file->GetSize() != expected)
        VX::System::CPrint("LoadCostmap: invalid size: %d should be: %d (tga res %dx%d) filename: %s", file->GetSize(),
                           static_cast<int>(expected), mWidth, mHeight, fileName);
    // A short file fills the cells it holds; the rest stay as they were.
    const long long available = file->GetSize() / recordSize;
    for (long long i = 0; i < cells && i < available; ++i)
    {
        // A map of width 0 never gets here, because its cell count is 0, so the division has a
        // real divisor.
        int x = static_cast<int>(i % mWidth);
        int y = static_cast<int>(i / mWidth);
        // Only the column is flipped: at width 16, the record for x = 3 goes to x = 12. The mask
        // is stored as read, so its direction bits are not mirrored here.
        if (mirror)
            x = mWidth - 1 - x;
        MapElement& element = At(VX::Vec2i(x, y));
        element.mCost = static_cast<int8_t>(file->ReadByte());
        if (readFlags)
            element.mAccessMask = file->ReadShort();
    }
    return true;
}

bool Map::CopyMapTo(const Map* source, int rowOffset)
{
    if (source == nullptr)
        return false;
    // Whole elements are copied below, building pointers included, so cached answers to building
    // searches would no longer hold.
    FootprintsChanged();
    bool fits = source->mWidth == mWidth && rowOffset >= 0 &&
                static_cast<long long>(rowOffset) + source->mHeight <= mHeight;
    if (!fits)
        VX::System::CPrint("Map::CopyMapTo(): a %dx%d map does not fit at row %d of a %dx%d map", source->mWidth,
                           source->mHeight, rowOffset, mWidth, mHeight);
    // A source that does not fit is still copied in part: 8 rows placed at row 4 of a 10-row map
    // fill rows 4 to 9, the last two are dropped, and the result is false.
    const int columns = source->mWidth < mWidth ? source->mWidth : mWidth;
    for (int y = 0; y < source->mHeight; ++y)
    {
        long long row = static_cast<long long>(y) + rowOffset;
        if (row < 0 || row >= mHeight)
            continue;
        for (int x = 0; x < columns; ++x)
            At(VX::Vec2i(x, static_cast<int>(row))) = source->At(VX::Vec2i(x, y));
    }
    return fits;
}

short Map::GetCost(const VX::Vec2i& pos) const
{
    return At(pos).mCost;
}

// Returns the previous cost so that a caller can put it back. The new one is cut to a signed byte,
// as in DetermineCostMap.
short Map::SetCost(const VX::Vec2i& pos, short cost)
{
    MapElement& element = At(pos);
    short old = element.mCost;
    element.mCost = static_cast<int8_t>(static_cast<uint8_t>(cost & 0xFF));
    return old;
}

uint32_t Map::GetAccessMask(const VX::Vec2i& pos) const
{
    return At(pos).mAccessMask;
}

void Map::SetAccessMask(const VX::Vec2i& pos, uint32_t mask)
{
    At(pos).mAccessMask = mask;
}

bool Map::IsLegal(const VX::Vec2i& pos) const
{
    return pos.x >= 0 && pos.x < mWidth && pos.y >= 0 && pos.y < mHeight;
}

bool Map::IsAccesible(const VX::Vec2i& pos, int mode) const
{
    // The bounds test has to come first, because At indexes the vector without one.
    return IsLegal(pos) && IsAMSearchAccesible(&At(pos), mode);
}

bool Map::IsBuilding(const VX::Vec2i& pos) const
{
    return IsLegal(pos) && At(pos).mBuilding != nullptr;
}

bool Map::IsRoad(const VX::Vec2i& pos) const
{
    return IsAccesible(pos, AMS_ROAD);
}

bool Map::IsPavement(const VX::Vec2i& pos) const
{
    return IsAccesible(pos, AMS_PAVEMENT);
}

// The not-blocked bits of the mode are vetoes and are tested first; after them, one matching kind
// of ground is enough. Cost 1 is pavement, 2 to 9 is road, and 10 or more matches only AMS_ANY.
// With AMS_ROAD and AMS_NOT_BLOCK_A, a cell of cost 3 passes unless its mask has AM_BLOCK_A.
bool Map::IsAMSearchAccesible(const MapElement* element, int mode)
{
    if (element == nullptr)
        return false;
    if ((mode & AMS_NOT_BLOCK_A) != 0 && (element->mAccessMask & AM_BLOCK_A) != 0)
        return false;
    if ((mode & AMS_NOT_BLOCK_B) != 0 && (element->mAccessMask & AM_BLOCK_B) != 0)
        return false;
    const int cost = element->mCost;
    const bool building = element->mBuilding != nullptr;
    if ((mode & AMS_ANY) != 0 && (cost >= 1 || building))
        return true;
    if (cost == 1 && (mode & AMS_PAVEMENT) != 0)
        return true;
    if (cost >= 2 && cost <= 9 && (mode & AMS_ROAD) != 0)
        return true;
    return building && (mode & AMS_BUILDING) != 0;
}

VX::Vec2i Map::GetNearestAccesible(const VX::Vec2i& start, int mode) const
{
    // Only footprints decide a search for a building, and they change only
    // when buildings are registered: that answer is kept for each cell, on
    // the map or past its edge.
    if (mode != AMS_BUILDING)
        return SpiralSearch(start, mode);
    // Has to run before a reference into the cache is taken, since it may refill the vector and
    // empty the table. The table is likewise emptied at its size limit before the lookup, not
    // after it.
    CheckFootprints();
    if (!IsLegal(start) && mNearestBuildingOffMap.size() >= kMaxOffMapAnswers)
        mNearestBuildingOffMap.clear();
    // Off-map cells are keyed with x in the high half and y in the low half. Going through
    // uint32_t first keeps a negative y from spreading its sign bits over x.
    int32_t& known =
        IsLegal(start)
            ? mNearestBuilding[Index(start)]
            : mNearestBuildingOffMap
                  .emplace((static_cast<uint64_t>(static_cast<uint32_t>(start.x)) << 32) |
                               static_cast<uint64_t>(static_cast<uint32_t>(start.y)),
                           kUnknownCell)
                  .first->second;
    // An answer whose building has gone is searched again at once.
    if (known == kUnknownCell || (known != 0 && mElements[static_cast<size_t>(known)].mBuilding == nullptr))
    {
        // The search touches neither cache, so the reference stays valid. A failed search gives
        // (0, 0), stored as index 0; the test above exempts 0, so that failure is not searched
        // again on each call.
        const VX::Vec2i found = SpiralSearch(start, mode);
        known = static_cast<int32_t>(Index(found));
    }
    // Undoes Index: on a map 100 wide, cell (7, 3) is stored as 307, and 307 % 100 = 7, 307 / 100
    // = 3.
    return VX::Vec2i(known % mWidth, known / mWidth);
}

// Compares all footprints at most once per game step and drops the answers only if one differs.
// FootprintsChanged empties mNearestBuilding, which fails the first test and forces a refill even
// within the same step.
void Map::CheckFootprints() const
{
    const int step = gGameTime.GetStep();
    bool same = !mNearestBuilding.empty() && mFootprints.size() == mElements.size();
    if (same && step == mFootprintsStep)
        return;
    for (size_t i = 0; same && i < mElements.size(); ++i)
        same = mFootprints[i] == mElements[i].mBuilding;
    // Noted even when nothing changed, so later calls in this step return without comparing again.
    mFootprintsStep = step;
    if (same)
        return;
    mFootprints.resize(mElements.size());
    for (size_t i = 0; i < mElements.size(); ++i)
        mFootprints[i] = mElements[i].mBuilding;
    mNearestBuilding.assign(mElements.size(), kUnknownCell);
    mNearestBuildingOffMap.clear();
}

// Walks square rings of growing radius k, so nearness is counted in rings and a diagonal neighbour
// comes before a straight cell two away. The radius is bounded by the map's longer side: a 100 x
// 60 map is searched for k = 1 to 49.
VX::Vec2i Map::SpiralSearch(const VX::Vec2i& start, int mode) const
{
    if (IsAccesible(start, mode))
        return start;
    static const int kRun[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int k = 1; 2 * k + 1 < mWidth || 2 * k + 1 < mHeight; ++k)
    {
        const int side = 2 * k + 1;
        // Each ring starts at its top left corner and goes right, down, left and up. The step
        // comes before the test, so from (10, 10) the first ring tests (10, 9) first and its
        // corner (9, 9) last.
        VX::Vec2i pos(start.x - k, start.y - k);
        for (const auto& run : kRun)
        {
            for (int step = 0; step < side - 1; ++step)
            {
                pos.x += run[0];
                pos.y += run[1];
                if (IsAccesible(pos, mode))
                    return pos;
            }
        }
    }
    return VX::Vec2i(0, 0);
}

MapElement* Map::GetElement(const VX::Vec2f& worldPoint)
{
    return const_cast<MapElement*>(static_cast<const Map*>(this)->GetElement(worldPoint));
}

const MapElement* Map::GetElement(const VX::Vec2f& worldPoint) const
{
    int x;
    int y;
    if (!ToCell(worldPoint.x, mTileSize, mWidth, x) || !ToCell(worldPoint.y, mTileSize, mHeight, y))
        return nullptr;
    return &At(VX::Vec2i(x, y));
}

MapElement* Map::GetElementTilePos(const VX::Vec2i& pos)
{
    return IsLegal(pos) ? &At(pos) : nullptr;
}

const MapElement* Map::GetElementTilePos(const VX::Vec2i& pos) const
{
    return IsLegal(pos) ? &At(pos) : nullptr;
}

// Unlike GetElement, this does not check the map's bounds, so the result needs IsLegal before it
// is used as an index. At 5.0 per tile, (12.5, 4.9) gives (2, 0).
VX::Vec2i Map::GetTilePos(const VX::Vec2f& worldPoint) const
{
    return VX::Vec2i(static_cast<int>(worldPoint.x / mTileSize), static_cast<int>(worldPoint.y / mTileSize));
}

// For tile (2, 0) at 5.0 per tile, the corner is (10, 0) and the centre (12.5, 2.5).
VX::Vec2f Map::TilePos2DonCoords(const VX::Vec2i& pos, bool centre) const
{
    if (centre)
        return VX::Vec2f((static_cast<float>(pos.x) + 0.5f) * mTileSize, (static_cast<float>(pos.y) + 0.5f) * mTileSize);
    return VX::Vec2f(static_cast<float>(pos.x) * mTileSize, static_cast<float>(pos.y) * mTileSize);
}

// The inverse of the matrix in DonCoords2ScreenCoords, whose determinant is 13.6 * 9.6 + 11.4 *
// 8.0 = 221.76: 9.6 / 221.76 gives 0.04329. The factors of both functions have to change together.
void Map::ScreenCoords2DonCoords(VX::Vec2f& out, float a, float b)
{
    out.x = a * 0.04329f + b * 0.051407f;
    out.y = b * 0.061328f - a * 0.036075f;
}

// World (10, 5) gives x = 136 - 57 = 79 and y = 48 + 80 = 128. Fractions are cut off, so
// converting there and back is only approximate.
void Map::DonCoords2ScreenCoords(VX::Vec2i& out, float a, float b)
{
    out.x = static_cast<int>(a * 13.6f - b * 11.4f);
    out.y = static_cast<int>(b * 9.6f + a * 8.0f);
}
