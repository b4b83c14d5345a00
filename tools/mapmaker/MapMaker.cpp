// mapmaker GAMEDIR DESCRIPTION OUTPUT.rkm WORKDIR
// mapmaker derive GAMEDIR TILEMAP ACCESSORIES WORKDIR (see DerivedMaps.h)
// mapmaker highscores RIVALS MAPSECTION OUTDIR (see DefaultHighscores.h)
//
// Writes a tile map file from a city description (content/maps/*/...txt) through
// the game's own writers: TileEngine::Save, HelperManager::Store and the closing
// timestamp. It works headless: the catalog's models are uploaded to the null
// renderer, in a work folder whose data/ is the game folder's.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"
#include "game/sim/World.h"
#include "editor/VisibilityCalculator.h"
#include "PngWriter.h"
#include "tools/mapmaker/CityObjects.h"
#include "tools/mapmaker/DefaultHighscores.h"
#include "tools/mapmaker/DerivedMaps.h"
#include "tools/mapmaker/WorkFolder.h"

namespace fs = std::filesystem;

namespace
{
const char* const kCityAccessories = "data/maps/samplecity/streetaccessories.ini";

// The timestamp follows the description's bytes, so the file changes only when
// the description does.
uint32_t DescriptionStamp(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

class CityBuilder
{
public:
    CityBuilder(TileEngine& engine, HelperManager& helpers) : mEngine(engine), mHelpers(helpers) {}

    bool Line(const std::string& line, int number)
    {
        std::istringstream in(line);
        std::string command;
        if (!(in >> command) || command[0] == '#')
            return true;
        bool good = false;
        if (command == "map")
            good = Map(in);
        else if (command == "ground")
            good = static_cast<bool>(in >> mGround) && FillGround();
        else if (command == "road")
            good = Road(in);
        else if (command == "building")
            good = Building(in);
        else if (command == "accessory")
            good = Accessory(in);
        else if (command == "piece")
            good = Piece(in);
        else if (command == "helper")
            good = Helper(in);
        else if (command == "lanes")
            good = Lanes(in);
        if (!good)
            std::cerr << "mapmaker: line " << number << " is wrong: " << line << "\n";
        return good;
    }

    // True for a tile a road runs over.
    bool IsRoad(int x, int y) const
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(mEngine.mWidth) + static_cast<size_t>(x);
        return at < mRoads.size() && mRoads[at];
    }

    // What a building tile holds, for the lobby's picture: 0 street, then
    // the kinds of CityBuilder::Kind.
    int KindAt(int x, int y) const
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(mEngine.mWidth) + static_cast<size_t>(x);
        return at < mKinds.size() ? mKinds[at] : 0;
    }

    enum Kind
    {
        KIND_STREET = 0,
        KIND_HOUSE,
        KIND_SAFEHOUSE,
        KIND_SHOP,
        KIND_POLICE,
        KIND_CHURCH,
        KIND_BUSINESS
    };

    // The families' starting points in the order the families take them, as
    // world x and z.
    std::vector<std::pair<float, float>> StartPositions() const
    {
        std::vector<std::pair<float, float>> points;
        HelperLayer* layer = mHelpers.FindLayer("StartingPosition");
        if (layer != nullptr)
            for (const HelperObject* helper : layer->GetObjects())
                if (helper != nullptr)
                    points.emplace_back(helper->mPosition.x, helper->mPosition.z);
        return points;
    }

    bool Finish()
    {
        VehicleGraph* graph = static_cast<VehicleGraph*>(mHelpers.FindLayer("VehicleGraph"));
        if (graph == nullptr)
            return true;
        VX::Vec2i first, last;
        return graph->Calculate(first, last);
    }

private:
    bool Map(std::istringstream& in)
    {
        int width = 0, height = 0;
        if (!(in >> width >> height))
            return false;
        mEngine.AllocateGrid(width, height);
        if (mEngine.mTiles.empty())
            return false;
        // The graph's indicator table follows the grid, so the helpers are set up
        // again for it.
        mHelpers.ReadLayerDefinitions(HelperManager::kHelperLayersFile);
        return FillGround();
    }

    bool FillGround()
    {
        for (int y = 0; y < mEngine.mHeight; ++y)
            for (int x = 0; x < mEngine.mWidth; ++x)
            {
                Tile* tile = mEngine.GetTile(VX::Vec2i(x, y));
                if (tile == nullptr || tile->mKind == 0)
                {
                    Street* street = mEngine.CreateStreetTile(VX::Vec2i(x, y));
                    street->SetAccessory(0, mGround, 0.0f, 0.0f, 0.0f);
                }
            }
        return true;
    }

    bool Road(std::istringstream& in)
    {
        std::string along;
        int n = 0, id = -1;
        if (!(in >> along >> n >> id) || (along != "row" && along != "column"))
            return false;
        int count = along == "row" ? mEngine.mWidth : mEngine.mHeight;
        for (int i = 0; i < count; ++i)
        {
            VX::Vec2i p = along == "row" ? VX::Vec2i(i, n) : VX::Vec2i(n, i);
            Tile* tile = mEngine.GetTile(p);
            if (tile == nullptr || tile->mKind != 0)
                return false;
            static_cast<Street*>(tile)->SetAccessory(0, id, 0.0f, 0.0f, 0.0f);
            mRoads.resize(static_cast<size_t>(mEngine.mWidth) * static_cast<size_t>(mEngine.mHeight), false);
            mRoads[static_cast<size_t>(p.y) * static_cast<size_t>(mEngine.mWidth) + static_cast<size_t>(p.x)] = true;
        }
        return true;
    }

    bool Building(std::istringstream& in)
    {
        int x = 0, y = 0, rotation = 0, id = -1, floors = 0;
        if (!(in >> x >> y >> rotation >> id >> floors) || rotation < 0 || rotation > 3)
            return false;
        const TileObjectDef* definition = gTileObjectCatalog->GetDefinition(id);
        if (definition == nullptr || !PlacePart(VX::Vec2i(x, y), rotation, id, floors))
            return false;
        if (definition->mBackId == -1)
            return true;
        // The back part stands behind the front, turned alike, its own root
        // back-depth rows behind the front's: where the game looks for it when
        // it opens a building and where the businesses put their back objects.
        const TileObjectDef* back = gTileObjectCatalog->GetDefinition(definition->mBackId);
        if (back == nullptr || back->mBackId != -1)
            return false;
        VX::Vec2i backRoot;
        TileEngine::RotateOffset(backRoot, VX::Vec2i(x, y), rotation, VX::Vec2i(0, -back->mShopSizeHeight));
        return PlacePart(backRoot, rotation, definition->mBackId, floors);
    }

    // One building part whose root is `root`; its footprint is laid out from the
    // root by the turned offsets and must be street so far.
    bool PlacePart(const VX::Vec2i& root, int rotation, int id, int floors)
    {
        const TileObjectDef* definition = gTileObjectCatalog->GetDefinition(id);
        if (definition == nullptr || definition->mShopSizeWidth < 1 || definition->mShopSizeHeight < 1)
            return false;
        int w = definition->mShopSizeWidth, h = definition->mShopSizeHeight;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                VX::Vec2i p;
                TileEngine::RotateOffset(p, root, rotation, VX::Vec2i(i, j));
                const Tile* tile = mEngine.GetTile(p);
                // Two buildings on one tile would leave the first one's tiles
                // owned by a root that no longer holds it.
                if (!mEngine.IsInside(p) || tile == nullptr || tile->mKind != 0)
                    return false;
            }
        // Every tile of the footprint first: the root's ground object shapes the
        // streets in front, which must stay streets.
        BuildingTile* rootTile = nullptr;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                VX::Vec2i p;
                TileEngine::RotateOffset(p, root, rotation, VX::Vec2i(i, j));
                BuildingTile* tile = mEngine.CreateBuildingTile(p);
                tile->SetTilePos(p.x, p.y);
                tile->SetPosition(VX::Vec2f(p.x * 5.0f + 2.5f, p.y * 5.0f + 2.5f));
                tile->mRotation = rotation;
                tile->SetHeight(0.0f);
                if (i == 0 && j == 0)
                    rootTile = tile;
                else
                    tile->SetOwner(rootTile);
            }
        const std::string& model = definition->mFileName;
        const auto names = [&model](const char* word) { return model.find(word) != std::string::npos; };
        int kind = KIND_BUSINESS;
        if (names("safehouse"))
            kind = KIND_SAFEHOUSE;
        else if (names("residential"))
            kind = KIND_HOUSE;
        else if (names("shop"))
            kind = KIND_SHOP;
        else if (names("police"))
            kind = KIND_POLICE;
        else if (names("church"))
            kind = KIND_CHURCH;
        mKinds.resize(static_cast<size_t>(mEngine.mWidth) * static_cast<size_t>(mEngine.mHeight), KIND_STREET);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                VX::Vec2i p;
                TileEngine::RotateOffset(p, root, rotation, VX::Vec2i(i, j));
                mKinds[static_cast<size_t>(p.y) * static_cast<size_t>(mEngine.mWidth) + static_cast<size_t>(p.x)] = kind;
            }
        rootTile->mHeightInFloors = floors;
        rootTile->mDefaultHeight = floors;
        rootTile->SetShopShape(definition->mShopShape > 0 ? definition->mShopShape : 0);
        rootTile->SetLevelObject(id, 0);
        return true;
    }

    bool Accessory(std::istringstream& in)
    {
        int x = 0, y = 0, slot = 0, id = -1;
        float ox = 0, oz = 0, turn = 0;
        if (!(in >> x >> y >> slot >> id >> ox >> oz >> turn))
            return false;
        Tile* tile = mEngine.GetTile(VX::Vec2i(x, y));
        if (tile == nullptr || tile->mKind != 0 || slot < 1 || slot >= Street::NUM_ACCESSORIES)
            return false;
        static_cast<Street*>(tile)->SetAccessory(slot, id, ox, oz, turn);
        return true;
    }

    // Pieces hang on a building's root tile, which also draws them (signs show
    // only where a building holds them). Piece 0 is the fire stairs' place.
    bool Piece(std::istringstream& in)
    {
        int x = 0, y = 0, index = 0, id = -1;
        float ox = 0, oy = 0, oz = 0, turn = 0;
        if (!(in >> x >> y >> index >> id >> ox >> oy >> oz >> turn))
            return false;
        Tile* tile = mEngine.GetTile(VX::Vec2i(x, y));
        if (tile == nullptr || tile->mKind != 1 || tile->GetOwner() != tile || index < 1 ||
            index >= BuildingTile::NUM_TOP_PIECES)
            return false;
        static_cast<BuildingTile*>(tile)->SetTopPiece(index, id, ox, oy, oz, turn);
        return true;
    }

    bool Helper(std::istringstream& in)
    {
        std::string layerName;
        HelperObject helper;
        if (!(in >> layerName >> helper.mPosition.x >> helper.mPosition.y >> helper.mPosition.z >>
              helper.mRotation >> helper.mVariant))
            return false;
        HelperLayer* layer = mHelpers.FindLayer(layerName);
        if (layer == nullptr)
            return false;
        layer->AddObject(helper);
        return true;
    }

    bool Lanes(std::istringstream& in)
    {
        std::string along;
        int n = 0;
        float rotation = 0.0f;
        VehicleGraph* graph = static_cast<VehicleGraph*>(mHelpers.FindLayer("VehicleGraph"));
        if (!(in >> along >> n >> rotation) || graph == nullptr || (along != "row" && along != "column"))
            return false;
        int count = along == "row" ? mEngine.mWidth : mEngine.mHeight;
        for (int i = 0; i < count; ++i)
        {
            VX::Vec2i p = along == "row" ? VX::Vec2i(i, n) : VX::Vec2i(n, i);
            HelperObject indicator(1);
            indicator.mPosition = VX::Vec3f(p.x * 5.0f + 2.5f, 0.0f, p.y * 5.0f + 2.5f);
            indicator.mRotation = rotation;
            indicator.mDefinition = mHelpers.GetHelperDefinitionIndex(graph->mLayerIndex, 1);
            graph->AddIndicator(indicator);
        }
        return true;
    }

    TileEngine& mEngine;
    HelperManager& mHelpers;
    int mGround = -1;
    std::vector<bool> mRoads;
    std::vector<int> mKinds;
};

// The city seen from above for the lobby's map pane, 256 x 128, inside a thin
// brass frame: the whole city at one scale for both directions, so a long
// city reads long and a square one square, on dark ground beyond its edge;
// roads dark, pavement light, buildings by kind (safehouses green, shops
// brick, the police blue, the church stone, homes sand, other businesses
// ochre), and every family's starting point as a numbered dot in its colour.
bool WriteLobbyPicture(const TileEngine& engine, const CityBuilder& builder, const std::string& path)
{
    const int width = 256;
    const int height = 128;
    const int inner = 4;
    if (engine.mWidth < 1 || engine.mHeight < 1)
        return false;
    // Pixels per tile in 1/16ths, the same both ways.
    const int scale = std::max(1, std::min((width - 2 * inner) * 16 / engine.mWidth,
                                           (height - 2 * inner) * 16 / engine.mHeight));
    const int cityWidth = engine.mWidth * scale / 16;
    const int cityHeight = engine.mHeight * scale / 16;
    const int left = (width - cityWidth) / 2;
    const int top = (height - cityHeight) / 2;
    static const uint8_t kKindColours[][3] = {
        {150, 150, 140}, // pavement
        {196, 170, 120}, // homes
        {70, 140, 70},   // safehouses
        {150, 76, 50},   // shops
        {60, 90, 170},   // police
        {175, 175, 185}, // church
        {200, 150, 40},  // other businesses
    };
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const auto put = [&pixels](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* out = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = 255;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t r = 28, g = 30, b = 34;
            if (x >= left && y >= top && x < left + cityWidth && y < top + cityHeight)
            {
                const int tx = std::min(engine.mWidth - 1, (x - left) * 16 / scale);
                const int ty = std::min(engine.mHeight - 1, (y - top) * 16 / scale);
                const int kind = builder.KindAt(tx, ty);
                if (kind != CityBuilder::KIND_STREET)
                {
                    // Every building's tiles a shade apart, so blocks read as blocks.
                    const int shade = ((tx * 7 + ty * 3) % 3) * 10;
                    const uint8_t* colour = kKindColours[kind];
                    r = static_cast<uint8_t>(std::min(255, colour[0] + shade));
                    g = static_cast<uint8_t>(std::min(255, colour[1] + shade));
                    b = static_cast<uint8_t>(std::min(255, colour[2] + shade));
                }
                else if (builder.IsRoad(tx, ty))
                    r = g = b = 55;
                else
                {
                    r = kKindColours[0][0];
                    g = kKindColours[0][1];
                    b = kKindColours[0][2];
                }
            }
            const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            if (frame)
                put(x, y, 182, 146, 74);
            else
                put(x, y, r, g, b);
        }
    // The starting points: a dot of the family's colour ringed in black with
    // its number in white, digits from a 3 x 5 pattern drawn twice as large.
    static const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111",
                                            "111001111001111", "101101111001001", "111100111001111",
                                            "111100111101111", "111001001001001", "111101111101111",
                                            "111101111001111"};
    const std::vector<std::pair<float, float>> starts = builder.StartPositions();
    for (size_t k = 0; k < starts.size() && k < static_cast<size_t>(World::kNumStartPositions); ++k)
    {
        const int cx = left + static_cast<int>(starts[k].first / 5.0f * static_cast<float>(scale) / 16.0f);
        const int cy = top + static_cast<int>(starts[k].second / 5.0f * static_cast<float>(scale) / 16.0f);
        const int32_t colour = gFamilyColours[k];
        const int radius = 8;
        for (int dy = -radius - 1; dy <= radius + 1; ++dy)
            for (int dx = -radius - 1; dx <= radius + 1; ++dx)
            {
                const int d = dx * dx + dy * dy;
                if (d <= radius * radius)
                    put(cx + dx, cy + dy, static_cast<uint8_t>((colour >> 16) & 255),
                        static_cast<uint8_t>((colour >> 8) & 255), static_cast<uint8_t>(colour & 255));
                else if (d <= (radius + 1) * (radius + 1) + 1)
                    put(cx + dx, cy + dy, 0, 0, 0);
            }
        const char* digit = kDigits[(k + 1) % 10];
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (digit[row * 3 + column] == '1')
                    for (int sy = 0; sy < 2; ++sy)
                        for (int sx = 0; sx < 2; ++sx)
                            put(cx - 3 + column * 2 + sx, cy - 5 + row * 2 + sy, 255, 255, 255);
    }
    return PngWriter::Write(path, width, height, pixels.data(), "mapmaker");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "derive")
        return MakeDerivedMaps(argc - 2, argv + 2);
    if (argc >= 2 && std::string(argv[1]) == "highscores")
        return MakeDefaultHighscores(argc - 2, argv + 2);
    if (argc != 5)
    {
        std::cerr << "usage: mapmaker GAMEDIR DESCRIPTION OUTPUT.rkm WORKDIR\n"
                     "       mapmaker derive GAMEDIR TILEMAP ACCESSORIES WORKDIR\n"
                     "       mapmaker highscores RIVALS MAPSECTION OUTDIR\n";
        return 2;
    }
    fs::path gameDir = fs::absolute(argv[1]);
    fs::path output = fs::absolute(argv[3]);
    std::ifstream file(argv[2], std::ios::binary);
    if (!file)
    {
        std::cerr << "mapmaker: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string description = text.str();
    if (!MapMakerWork::Prepare(gameDir, fs::absolute(argv[4])) || !MapMakerWork::StartRenderer())
        return 1;
    int result = 0;
    {
        CityObjects city(kCityAccessories);
        TileEngine& engine = city.mEngine;
        HelperManager& helpers = city.mHelpers;
        CityBuilder builder(engine, helpers);
        std::istringstream lines(description);
        std::string line;
        for (int number = 1; std::getline(lines, line) && result == 0; ++number)
            result = builder.Line(line, number) ? 0 : 1;
        if (result == 0 && !builder.Finish())
            result = 1;
        if (result == 0)
        {
            std::string temporary = output.string() + ".part";
            Archive ar(temporary, Archive::MODE_STORE);
            engine.Save(ar);
            helpers.Store(ar);
            unsigned int stamp = DescriptionStamp(description);
            ar << stamp;
            std::error_code error;
            // A failed write never replaces the last good map.
            if (!ar.Close() || !ar.IsGood())
                result = 1;
            else
                fs::rename(temporary, output, error);
            if (error)
                result = 1;
            if (result != 0)
                std::cerr << "mapmaker: cannot write " << output << "\n";
        }
        // The game reads the city's sight lists from a file beside its tile map.
        if (result == 0 && engine.mWidth > 0 &&
            engine.mTiles.size() == static_cast<size_t>(engine.mWidth) * static_cast<size_t>(engine.mHeight))
        {
            fs::path sight = output;
            sight.replace_extension(".vis");
            VisibilityCalculator visibility(engine.mTiles.data(), engine.mWidth, engine.mHeight);
            if (!visibility.Write(sight.string().c_str()))
            {
                std::cerr << "mapmaker: cannot write " << sight << "\n";
                result = 1;
            }
            fs::path picture = output;
            picture.replace_extension();
            picture += "_lobby.png";
            if (result == 0 && !WriteLobbyPicture(engine, builder, picture.string()))
                result = 1;
        }
    }
    MapMakerWork::StopRenderer();
    return result;
}
