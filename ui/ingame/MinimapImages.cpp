// The minimap's three image passes: the streets and building outlines, the
// dots of the units and vehicles the local family knows of, and the fog.

#include "ui/ingame/Minimap.h"

#include <algorithm>

#include "engine/core/System.h"
#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/buildings/Street.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Vehicle.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "ui/ingame/minimap/MinimapAlertIcons.h"

namespace
{
// Pixels are 32-bit, with the top byte set to 0xFF for solid colours. Grey stands for whatever the
// local player may not attribute to a family.
const uint32_t kGrey = 0xFF9B9B9Bu;
const uint32_t kBlack = 0xFF000000u;
const uint32_t kWhite = 0xFFFFFFFFu;
// The street block of a ground object the tile images do not show.
const uint32_t kNoImage = 0x7F7F7FFFu;
// Side of one picture in the tile images, in pixels. Columns are picked by minimap id and rows by
// quarter turn.
const int kCell = 8;

// Replaces the top byte of the family's colour with 0xFF, so 0x00123456 becomes 0xFF123456. No
// family gives grey, so callers may pass null.
uint32_t FamilyColour(const Family* family)
{
    return family != nullptr ? (uint32_t(family->mColor) & 0x00FFFFFFu) | 0xFF000000u : kGrey;
}

Family* LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

// Returns -1 while no local player is bound to a family, and SeesBackCorner relies on the negative
// value to answer false.
int LocalIndex()
{
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex() : -1;
}

// The ground object of a street and its turn: its own, or the one of the
// street whose ground piece reaches over it.
bool FindGround(const Street& street, int& id, float& turn)
{
    // Slot 0 holds the ground object. A negative id means the street has none of its own, and the
    // search moves on to the pieces reaching over it.
    id = street.mAccessories[0].mId;
    turn = street.mAccessories[0].mTurn;
    if (id >= 0)
        return true;
    for (const TileForeignObject& record : street.mForeignObjects)
    {
        if (record.mSlot != 0)
            continue;
        // The first slot 0 record decides, even when it leads nowhere. The source has to be a
        // street (kind 0) before the cast below is valid.
        const Tile* source = gTileEngine != nullptr ? gTileEngine->GetTile(record.mSource) : nullptr;
        if (source == nullptr || source->mKind != 0)
            return false;
        const Street* owner = static_cast<const Street*>(source);
        id = owner->mAccessories[0].mId;
        turn = owner->mAccessories[0].mTurn;
        return id >= 0;
    }
    return false;
}

// Picks the picture row for a turn in radians, with the limits at 45, 135, 225 and 315 degrees.
// The rows run against the angle: 1.57 gives row 3, 3.14 row 2 and 4.71 row 1. Angles are expected
// between 0 and a full turn, as a negative one falls into row 0.
int RotationRow(float angle)
{
    if (angle < 0.7853982f || angle >= 5.497787f)
        return 0;
    if (angle < 2.3561945f)
        return 3;
    if (angle < 3.9269907f)
        return 2;
    return 1;
}

// Paints the 5 x 5 pixels of tile (x, y), cut off at the right and lower image edges. Negative
// tile coordinates are not checked for, so the caller must not pass them.
void FillBlock(std::vector<uint32_t>& pixels, int w, int x, int y, uint32_t colour)
{
    for (int j = 0; j < 5; ++j)
    {
        const int row = y * 5 + j;
        if (row >= w)
            return;
        for (int i = 0; i < 5 && x * 5 + i < w; ++i)
            pixels[size_t(row) * size_t(w) + size_t(x * 5 + i)] = colour;
    }
}

// Tests the two end tiles of the footprint's last row, and one visible tile is enough. For a 3 x 2
// footprint these are local tiles (0, 1) and (2, 1), turned into world tiles before the lookup.
// Corners off the map are skipped.
bool SeesBackCorner(const Building& building, int localSlot)
{
    if (gMap == nullptr || localSlot < 0)
        return false;
    VX::Vec2i footprint;
    building.GetFootprint(footprint);
    const VX::Vec2i corners[2] = {VX::Vec2i(0, footprint.y - 1), VX::Vec2i(footprint.x - 1, footprint.y - 1)};
    for (const VX::Vec2i& local : corners)
    {
        VX::Vec2i tile;
        building.LocalTileToWorldTile(tile, local);
        if (!gMap->IsLegal(tile))
            continue;
        const MapElement* element = gMap->GetElementTilePos(tile);
        if (element != nullptr && element->IsVisibleTo(localSlot))
            return true;
    }
    return false;
}
} // namespace

// The image must hold sTextureSize squared pixels. Both ends belong to the rectangle: x 10 with
// width 4 sets columns 10 to 13. An empty rectangle draws nothing.
void Minimap::DrawRectOutline(uint32_t* pixels, int x, int y, int width, int height, uint32_t colour)
{
    const int w = sTextureSize;
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    // Rectangles come from map data: only what lies inside the image is set.
    auto put = [&](int px, int py) {
        if (px >= 0 && py >= 0 && px < w && py < w)
            pixels[size_t(py) * size_t(w) + size_t(px)] = colour;
    };
    for (int i = x; i < x + width; ++i)
    {
        put(i, y);
        put(i, y + height - 1);
    }
    for (int j = y; j < y + height; ++j)
    {
        put(x, j);
        put(x + width - 1, j);
    }
}

uint32_t Minimap::SampleTileImage(const int* origin, float fx, float fy, int stride)
{
    // The cast equals rounding down only for coordinates of zero or more. The pixels right of and
    // below the sample are read too, so they must lie inside the image.
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float dx = fx - float(ix), dy = fy - float(iy);
    const uint32_t p00 = uint32_t(origin[iy * stride + ix]), p10 = uint32_t(origin[iy * stride + ix + 1]);
    const uint32_t p01 = uint32_t(origin[(iy + 1) * stride + ix]);
    const uint32_t p11 = uint32_t(origin[(iy + 1) * stride + ix + 1]);
    uint32_t result = 0;
    // Each byte is blended by itself, so no channel carries into the next. The result is cut, not
    // rounded: 100 and 200 at fx 1.5, fy 0 give 150.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float value = (1.0f - dx) * (1.0f - dy) * float((p00 >> shift) & 0xFFu) +
                            dx * (1.0f - dy) * float((p10 >> shift) & 0xFFu) +
                            (1.0f - dx) * dy * float((p01 >> shift) & 0xFFu) + dx * dy * float((p11 >> shift) & 0xFFu);
        result |= (uint32_t(static_cast<int>(value)) & 0xFFu) << shift;
    }
    return result;
}

// Copies the ground picture of a street into its 5 x 5 block. The tile must be of kind 0, which
// UpdateBuildings checks, because it is cast to a street here.
void Minimap::DrawStreetBlock(int x, int y, const Tile& tile)
{
    const int w = sTextureSize;
    int id = -1;
    float turn = 0.0f;
    // Stays -1 when there is no ground object or no definition for it, which leads to the plain
    // block below.
    int column = -1;
    if (FindGround(static_cast<const Street&>(tile), id, turn))
    {
        const TileObjectDef* definition = gTileObjectCatalog != nullptr ? gTileObjectCatalog->GetDefinition(id) : nullptr;
        if (definition == nullptr)
            VX::System::CPrint("no tileobject info for id %d", id);
        else
            column = definition->mMiniMapId;
    }
    const int row = RotationRow(turn);
    // A column the tile images do not hold (custom maps bring their own ids)
    // gets the grey block rather than a read outside the picture.
    if (column < 0 || (column + 1) * kCell > mTileImagesWidth || (row + 1) * kCell > mTileImagesHeight)
    {
        FillBlock(mBuildingPixels, w, x, y, kNoImage);
        return;
    }
    // Every street of one picture and turn gets the same 25 samples: they are
    // taken once a pass.
    const size_t cell = size_t(column) * 4 + size_t(row);
    // Each column takes four entries, one per turn, so column 3 with row 2 is entry 14. The list
    // grows as higher picture ids turn up.
    if (mSampledCells.size() <= cell)
        mSampledCells.resize(cell + 1);
    // This reference has to be taken after the resize, which may move the entries.
    SampledCell& block = mSampledCells[cell];
    // A new entry carries pass -1 and the pass counter is at least 1 here, so it is sampled before
    // its first use. A new pass samples again and so picks up replaced tile images.
    if (block.mPass != mBuildingPass)
    {
        // Five samples 1.4 pixels apart end at 5.6, which reads pixels 5 and 6. The blend thus
        // stays inside the 8-pixel cell and takes nothing from the neighbouring picture.
        const int* origin =
            mTileImages.data() + size_t(row * kCell) * size_t(mTileImagesWidth) + size_t(column * kCell);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i)
                block.mPixels[j * 5 + i] = SampleTileImage(origin, 1.4f * float(i), 1.4f * float(j), mTileImagesWidth);
        block.mPass = mBuildingPass;
    }
    for (int j = 0; j < 5 && y * 5 + j < w; ++j)
        for (int i = 0; i < 5 && x * 5 + i < w; ++i)
            mBuildingPixels[size_t(y * 5 + j) * size_t(w) + size_t(x * 5 + i)] = block.mPixels[j * 5 + i];
}

// Tells the outline colour by what the local player may know: the owner shows if it is the local
// family or a back corner of the building is visible, otherwise the outline is grey. The dashed
// flag is set on every call.
uint32_t Minimap::BuildingOutlineColour(const Building& building, bool& dashed) const
{
    dashed = false;
    const Family* local = LocalFamily();
    const bool sees = SeesBackCorner(building, LocalIndex());
    uint32_t colour = kGrey;
    const Family* owner = building.GetOwner();
    const bool ownerShown = owner != nullptr && (owner == local || sees);
    if (ownerShown)
        colour = FamilyColour(owner);
    const Family* extortioner = building.GetExtortioner();
    // An extortioner takes the colour over from the owner. It is dashed if the extortioner is the
    // local family or a back corner is visible. Without that view the owner can only be shown for
    // being the local family, and its building then gets a solid outline in the extortioner's
    // colour.
    if (extortioner != nullptr)
    {
        if (extortioner == local || sees)
        {
            colour = FamilyColour(extortioner);
            dashed = true;
        }
        else if (ownerShown)
            colour = FamilyColour(extortioner);
    }
    return colour;
}

void Minimap::DrawBuildingOutline(const Building& building)
{
    if (gTileEngine == nullptr)
        return;
    bool dashed = false;
    const uint32_t colour = BuildingOutlineColour(building, dashed);
    VX::Vec2i front(0, 0), back(0, 0);
    gTileEngine->GetBuildingSizes(building.GetRootTile(), front, back);
    // Two opposite corners are turned into the world, at 5 units a tile, and cut to whole tiles. A
    // turned building can put the second corner left of or above the first, hence the minimum and
    // the absolute difference. Corners (50, 50) and (35, 70) give x 35, y 50, width 15 and height
    // 20.
    const VX::Vec2f a = building.LocalToWorld(VX::Vec2f(0.0f, 0.0f));
    const VX::Vec2f b = building.LocalToWorld(VX::Vec2f(5.0f * float(front.x), 5.0f * float(front.y + back.y)));
    const int ax = static_cast<int>(a.x * 0.2f), ay = static_cast<int>(a.y * 0.2f);
    const int bx = static_cast<int>(b.x * 0.2f), by = static_cast<int>(b.y * 0.2f);
    const int x = 5 * std::min(ax, bx), y = 5 * std::min(ay, by);
    const int width = 5 * std::abs(bx - ax), height = 5 * std::abs(by - ay);
    if (width <= 0 || height <= 0)
        return;
    if (!dashed)
    {
        DrawRectOutline(mBuildingPixels.data(), x, y, width, height, colour);
        return;
    }
    const int w = sTextureSize;
    auto put = [&](int px, int py) {
        if (px >= 0 && py >= 0 && px < w && py < w)
            mBuildingPixels[size_t(py) * size_t(w) + size_t(px)] = colour;
    };
    // Three pixels on, three off, counted from the rectangle's corner: a width of 15 sets 0 to 2,
    // 6 to 8 and 12 to 14. The gaps keep what the tile pass painted.
    for (int k = 0; k < width; ++k)
        if ((k / 3) % 2 == 0)
        {
            put(x + k, y);
            put(x + k, y + height - 1);
        }
    for (int k = 0; k < height; ++k)
        if ((k / 3) % 2 == 0)
        {
            put(x, y + k);
            put(x + width - 1, y + k);
        }
}

// Paints tile blocks first, then building outlines, then the border, so each step lies over the
// one before. The image is kept between passes: a tile skipped now still shows what an earlier
// pass drew. The method leaves mBuildingsChanged as it is.
void Minimap::UpdateBuildings()
{
    const int w = sTextureSize;
    if (mBuildingPixels.size() != size_t(w) * size_t(w))
        return;
    // Has to be raised before any street is drawn, since it marks the samples of the last pass as
    // stale.
    ++mBuildingPass;
    if (mFirstBuildingPass)
        std::fill(mBuildingPixels.begin(), mBuildingPixels.end(), kBlack);
    const int localIndex = LocalIndex();
    if (gMap != nullptr && gTileEngine != nullptr)
    {
        // The two sizes may differ, so the loop covers just the tiles both the tile engine and the
        // map have.
        const int width = std::min(gTileEngine->mWidth, gMap->GetWidth());
        const int height = std::min(gTileEngine->mHeight, gMap->GetHeight());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
                if (element == nullptr)
                    continue;
                // The first pass draws every tile to fill the image. Later ones redraw explored
                // tiles only, so changes on unexplored ground do not show in the blocks.
                if (!mFirstBuildingPass && !element->IsExplored(localIndex))
                    continue;
                const Tile* tile = element->mTile != nullptr ? element->mTile : gTileEngine->GetTile(VX::Vec2i(x, y));
                if (tile == nullptr)
                    continue;
                // Blacking the tile also wipes outline pixels left on it by an earlier pass, which
                // would otherwise show through the gaps of a dashed outline. Tiles of other kinds
                // keep their pixels.
                if (tile->mKind == 1)
                    FillBlock(mBuildingPixels, w, x, y, kBlack);
                else if (tile->mKind == 0)
                    DrawStreetBlock(x, y, *tile);
            }
    }
    // Outlines are drawn whether or not the ground is explored. What the player may not know is
    // held back by BuildingOutlineColour.
    for (const Building* building : gBuildings)
        if (building != nullptr)
            DrawBuildingOutline(*building);
    DrawRectOutline(mBuildingPixels.data(), 0, 0, w - 1, w - 1, 0);
    mBuildingTextureDirty = true;
    mFirstBuildingPass = false;
}

// Sets a 2 x 2 dot whose lower right pixel is the position, at five pixels a tile. With tiles of 5
// units, (12.5, 30) sets columns 11 and 12 in rows 29 and 30.
void Minimap::PlotCharacter(const VX::Vec2f& position, uint32_t colour)
{
    const int w = sTextureSize;
    const float tile = gMap != nullptr ? gMap->GetTileSize() : 5.0f;
    if (tile <= 0.0f || mCharacterPixels.size() != size_t(w) * size_t(w))
        return;
    const int px = static_cast<int>(position.x / tile * 5.0f), py = static_cast<int>(position.y / tile * 5.0f);
    // Drops the whole dot near an edge instead of clipping it, so the writes below need no checks
    // of their own. Negative positions end here too.
    if (px < 2 || px > w - 2 || py < 2 || py > w - 2)
        return;
    for (int j = py - 1; j <= py; ++j)
        for (int i = px - 1; i <= px; ++i)
            mCharacterPixels[size_t(j) * size_t(w) + size_t(i)] = colour;
}

// Like PlotCharacter, but with a 4 x 4 block from two pixels before the position to one after it,
// and so with a wider margin at the edges.
void Minimap::PlotVehicle(const VX::Vec2f& position, uint32_t colour)
{
    const int w = sTextureSize;
    const float tile = gMap != nullptr ? gMap->GetTileSize() : 5.0f;
    if (tile <= 0.0f || mCharacterPixels.size() != size_t(w) * size_t(w))
        return;
    const int px = static_cast<int>(position.x / tile * 5.0f), py = static_cast<int>(position.y / tile * 5.0f);
    if (px < 4 || px > w - 4 || py < 4 || py > w - 4)
        return;
    for (int j = py - 2; j <= py + 1; ++j)
        for (int i = px - 2; i <= px + 1; ++i)
            mCharacterPixels[size_t(j) * size_t(w) + size_t(i)] = colour;
}

// Chooses a unit's colour, the first matching case winning. When draw comes back false the
// returned 0 is no colour and must not be plotted.
uint32_t Minimap::CharacterColour(const Character& character, bool& draw) const
{
    draw = true;
    const int characterClass = character.GetCharacterClass();
    if (characterClass == Character::CLASS_POLICEMAN || characterClass == Character::CLASS_OTHER)
        return kWhite;
    if (characterClass != Character::CLASS_MAFIOSO)
        return kGrey;
    // The cast holds because all other classes have returned by now.
    const Mafioso& mafioso = static_cast<const Mafioso&>(character);
    const Family* family = mafioso.GetFamily();
    // A unit outside the families has no group index here: it shows grey.
    if (family == nullptr)
        return kGrey;
    const Family* local = LocalFamily();
    const bool soldier = mafioso.GetMafiosoType() == Mafioso::kSoldier;
    if (soldier && !mafioso.IsRegularSoldier() && family != local)
        return kGrey;
    // The controller's family decides whether a unit counts as the local player's, so a foreign
    // unit under local control shows in the local colour. Without a controller its own family
    // counts.
    const Mafioso* controller = mafioso.GetControllingCharacter();
    const Family* controllerFamily = controller != nullptr ? controller->GetFamily() : family;
    if (local != nullptr && controllerFamily == local)
    {
        const MapElement* element = gMap != nullptr ? gMap->GetElement(character.GetPos()) : nullptr;
        // Inside a building the local family owns, the colour is inverted: 0x00102030 becomes
        // 0xFFEFDFCF.
        if (element != nullptr && element->mBuilding != nullptr && element->mBuilding->GetOwner() == local)
            return (~uint32_t(local->mColor) & 0x00FFFFFFu) | 0xFF000000u;
        return FamilyColour(local);
    }
    // The hiding rules come after the local family's case, so the player's own stealthy soldiers
    // and hidden unit types are still drawn.
    const Soldier* asSoldier = soldier ? dynamic_cast<const Soldier*>(&mafioso) : nullptr;
    if (asSoldier != nullptr && asSoldier->IsInStealth())
    {
        draw = false;
        return 0;
    }
    // A type without properties counts as visible.
    const CharacterProperties* properties = GetCharacterProperties(static_cast<int>(character.GetType()));
    if (properties != nullptr && !properties->mVisibleInMinimap)
    {
        draw = false;
        return 0;
    }
    return FamilyColour(family);
}

void Minimap::UpdateCharacters()
{
    const int w = sTextureSize;
    if (mCharacterPixels.size() != size_t(w) * size_t(w))
        return;
    // Unlike the building image, this one starts empty each pass, so units that moved or died
    // leave no dots behind.
    std::fill(mCharacterPixels.begin(), mCharacterPixels.end(), 0u);
    Family* local = LocalFamily();
    if (local != nullptr)
    {
        // Vehicles go first so that the smaller character dots lie on top of them. Each Begin call
        // must precede its Next loop, which ends at null.
        local->BeginVehicleIteration();
        while (Vehicle* vehicle = local->NextVehicle())
        {
            if (vehicle->GetKind() != Vehicle::KIND_DRIVABLE)
                continue;
            PlotVehicle(vehicle->GetPosition(), FamilyColour(vehicle->GetFamily()));
        }
        local->BeginCharacterIteration();
        while (Character* character = local->NextCharacter())
        {
            // Skips the dead and those off the map, before CharacterColour looks up the map
            // element at the position.
            if (character->GetHitPoints() < 1 || gMap == nullptr || !gMap->IsLegal(gMap->GetTilePos(character->GetPos())))
                continue;
            bool draw = true;
            const uint32_t colour = CharacterColour(*character, draw);
            if (draw)
                PlotCharacter(character->GetPos(), colour);
        }
    }
    // The ring and the alert list are kept up even when there is no local family to draw.
    RebuildAlertRing();
    if (mAlertIcons != nullptr)
    {
        const int step = gGameTime.GetStep();
        std::vector<MinimapAlert>& alerts = mAlertIcons->mAlerts;
        // An alert lasts through its expiry step: one with expiry 100 is still there at step 100
        // and goes at 101.
        alerts.erase(std::remove_if(alerts.begin(), alerts.end(),
                                    [step](const MinimapAlert& alert) { return alert.mExpiry < step; }),
                     alerts.end());
    }
    DrawRectOutline(mCharacterPixels.data(), 0, 0, w - 1, w - 1, kBlack);
    mCharacterTextureDirty = true;
}

// Works in three stages: a value per tile (255 hidden, 0 explored), a blend between tile corners
// into mFogCorners, and a 3 x 3 average into mFogPixels. mFogCorners is addressed with the same
// row length and must be as large as mFogPixels.
void Minimap::UpdateFogOfWar()
{
    const int w = sTextureSize;
    if (mFogPixels.size() != size_t(w) * size_t(w) || gMap == nullptr)
        return;
    const int width = gMap->GetWidth(), height = gMap->GetHeight();
    // At five pixels a tile the map has to fit the image, or the rows written below would run past
    // its edge. Returning here leaves mFogChanged set.
    if (width <= 0 || height <= 0 || width * 5 > w || height * 5 > w)
        return;
    mExplored.assign(size_t(width) * size_t(height), 255);
    const int localIndex = LocalIndex();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
            if (element != nullptr && element->IsExplored(localIndex))
                mExplored[size_t(y) * size_t(width) + size_t(x)] = 0;
        }
    auto explored = [&](int x, int y) { return int(mExplored[size_t(y) * size_t(width) + size_t(x)]); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool lastColumn = x == width - 1, lastRow = y == height - 1;
            // A tile's value sits at its top left corner, and the other three corners come from
            // its neighbours, so adjoining blocks agree on shared corners. Corners on the map's
            // outer edge count as hidden, which closes the fog there.
            const int tl = (x == 0 || y == 0) ? 255 : explored(x, y);
            const int tr = (lastColumn || y == 0) ? 255 : explored(x + 1, y);
            const int bl = (lastRow || x == 0) ? 255 : explored(x, y + 1);
            const int br = (lastColumn || lastRow) ? 255 : explored(x + 1, y + 1);
            // Values carry 16 fraction bits, and 255 * 65536 still fits an int. From 0 down to a
            // corner of 255, the left side takes 0, 51, 102, 153 and 204, and the next tile starts
            // at 255. The divisions cut towards zero, so values do not overshoot the corners and
            // fit a byte.
            int left = tl * 65536, right = tr * 65536;
            const int leftStep = ((bl - tl) * 65536) / 5, rightStep = ((br - tr) * 65536) / 5;
            for (int j = 0; j < 5; ++j)
            {
                int value = left;
                const int step = (right - left) / 5;
                uint8_t* row = &mFogCorners[size_t(y * 5 + j) * size_t(w) + size_t(x * 5)];
                for (int i = 0; i < 5; ++i)
                {
                    row[i] = uint8_t(value >> 16);
                    value += step;
                }
                left += leftStep;
                right += rightStep;
            }
        }
    // The average needs a neighbour on every side, so the map's outermost pixels are left out and
    // stay fully hidden, as does the image beyond the map.
    std::fill(mFogPixels.begin(), mFogPixels.end(), uint8_t(255));
    for (int j = 1; j < 5 * height - 1; ++j)
        for (int i = 1; i < 5 * width - 1; ++i)
        {
            int sum = 0;
            for (int b = -1; b <= 1; ++b)
                for (int a = -1; a <= 1; ++a)
                    sum += mFogCorners[size_t(j + b) * size_t(w) + size_t(i + a)];
            // Multiplying by 113 and dividing by 1024 comes close to a ninth without a division.
            // Nine hidden pixels sum to 2295 and give 253, so the result fits a byte.
            mFogPixels[size_t(j) * size_t(w) + size_t(i)] = uint8_t((sum * 113) >> 10);
        }
    mFogTextureDirty = true;
    // Cleared only once the image is complete, so a pass that returned early is still asked for.
    mFogChanged = false;
}
