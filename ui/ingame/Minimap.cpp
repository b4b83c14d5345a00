/*
 * Builds the minimap's widgets and pictures, uploads the pictures as textures and turns them with
 * the camera. Init sizes everything from the tile map after Destroy has dropped any earlier set.
 * Buildings, characters and fog each have a pixel array, a dirty flag, a texture and a layer. Each
 * Update either uploads one dirty picture or runs the passes that are due, which spreads the cost
 * over frames, and then places markers and layers. GetDiscOffset and DiscToWorld convert between
 * world and disc and must stay each other's inverse.
 */
#include "ui/ingame/Minimap.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "game/core/ImageRect.h"
#include "game/map/logic/Map.h"
#include "game/map/tiles/TileEngine.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/minimap/MinimapAlertIcons.h"
#include "ui/ingame/minimap/MinimapAlertRing.h"
#include "ui/ingame/minimap/MinimapBase.h"
#include "ui/ingame/minimap/MinimapInput.h"
#include "ui/ingame/minimap/MinimapLayer.h"
#include "ui/ingame/minimap/MinimapMarker.h"

Minimap gMiniMap;

int Minimap::sTextureSize = 512;
// Size times scale is 128 here, and Init keeps that product for other sizes.
float Minimap::sTextureScale = 0.25f;
// Far enough back that the first slow pass is due even at time 0.
int Minimap::sLastTick = -2000;
VX::Texture* Minimap::sMarkerTexture = nullptr;

namespace
{
const char* const kMarkerFile = "data/user_interface/minimap/alert.png";
const char* const kFrameFile = "data/user_interface/minimap/minimap.png";
const char* const kBaseFile = "data/user_interface/minimap/minimap_bottom.png";
const char* const kTilesFile = "data/user_interface/minimap/tiles.png";
const char* const kBossMarkerFile = "data/user_interface/minimap/boss_marker.png";
const char* const kBossArrowFile = "data/user_interface/minimap/boss_marker_arrow.png";
// Picture pixels along one side of a tile.
const int kStretch = 5;
const VX::RenderColor kWhite(255, 255, 255, 255);

// Clears the pointer even when the texture manager is gone, so repeated calls do nothing.
void Release(VX::Texture*& texture)
{
    if (texture != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(texture);
    texture = nullptr;
}

template <typename T> void SafeDelete(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

VX::Texture* Load(const char* name)
{
    return VX::gTextureManager != nullptr ? VX::gTextureManager->LoadTexture(name) : nullptr;
}
} // namespace

Minimap::Minimap()
    : mContainer(nullptr), mRingColours{}, mFrame(nullptr), mAlertIcons(nullptr), mBuildingLayer(nullptr),
      mCharacterLayer(nullptr), mFogLayer(nullptr), mInput(nullptr), mAlertRing(nullptr), mBase(nullptr),
      mFrameTexture(nullptr), mBaseTexture(nullptr), mTexMiniMap(nullptr), mTexMiniMapCharacter(nullptr),
      mTexMiniMapFOW(nullptr), mTexAlert(nullptr), mBossMarkers{}, mBossArrows{}, mBossMarkerImage(nullptr),
      mBossArrowImage(nullptr), mTileImagesWidth(0), mTileImagesHeight(0), mBuildingTextureDirty(false),
      mCharacterTextureDirty(false), mFogTextureDirty(false), mShowAllPlayers(false), mFirstBuildingPass(true),
      mLastMarkerPosition(-1.0f, -1.0f), mLastUpload(0), mRanSlowPass(false), mRanBuildingPass(false)
{
}

Minimap::~Minimap()
{
    // The program-wide object outlives the texture manager; Launcher::Destroy
    // has freed everything by then.
}

// The smallest power of two that holds the map's longer side, used for both directions. 100 by 80
// tiles need 500 pixels and get 512; 103 tiles need 515 and get 1024. An empty map counts as one
// tile and gets 8.
int Minimap::TextureSizeFor(int tilesWide, int tilesHigh)
{
    const int side = kStretch * std::max(std::max(tilesWide, tilesHigh), 1);
    int size = 1;
    while (size < side)
        size <<= 1;
    return size;
}

bool Minimap::ShowsAllPlayers(bool mapSays, bool singlePlayer, int difficulty)
{
    // The difficulty overrules the map only in single player.
    return mapSays && !(singlePlayer && difficulty == 3);
}

// The factor is 256 / (2 pi), so a full turn in radians covers 256 slots, and the result is then
// moved back by 5. Angle 0 gives -5, which wraps to 251.
int Minimap::RingSlot(float angle)
{
    // C's remainder keeps the sign; the ring wants 0 to 255 all round.
    const int raw = static_cast<int>(angle * 40.74366543152521f) - 5;
    return ((raw % kRingSlots) + kRingSlots) % kRingSlots;
}

int Minimap::SideForScreen(int width, int height)
{
    // A screen size not known yet gets the full side.
    if (width <= 0 || height <= 0)
        return kFullSide;
    // Multiplying before dividing keeps the precision of whole numbers. The tighter direction
    // decides, larger screens never enlarge the map, and the result is rounded down to an even
    // number, at least 2.
    const int byWidth = kFullSide * width / kFullScreenWidth;
    const int byHeight = kFullSide * height / kFullScreenHeight;
    const int side = std::min(kFullSide, std::min(byWidth, byHeight));
    return std::max(2, side & ~1);
}

// Never below 1, because DiscToWorld divides by a scale made from this radius.
int Minimap::RadiusForSide(int side)
{
    // Rounded to the nearest pixel, so that the full size keeps its 95.
    return std::max(1, (kFullRadius * side + kFullSide / 2) / kFullSide);
}

// Screen pixels for one world unit. The divisor is 128 after Init, so the disc spans 128 units
// whatever the map's size; a radius of 95 gives 190 / 128, about 1.48.
float Minimap::GetPixelsPerUnit() const
{
    return float(2 * mDiscRadius) / (float(sTextureSize) * sTextureScale);
}

void Minimap::Init(int x, int y, int width, int height, int)
{
    // Frees the widgets and textures of an earlier Init, so calling it again doesn't leak them. It
    // also resets mShowAllPlayers, which therefore has to be set after Init.
    Destroy();
    // The smaller of width and height counts, capped at the full side and made even; a size of
    // zero or less means the full side.
    mSide = std::min(width, height) > 0 ? std::min(std::min(width, height), kFullSide) & ~1 : kFullSide;
    if (mSide < 2)
        mSide = 2;
    mDiscRadius = RadiusForSide(mSide);
    const int side = mSide;
    const int disc = 2 * mDiscRadius;
    const int inset = GetDiscOffsetInSide();
    // Without a tile engine the map counts as 0 by 0: the pictures are still made, at 8 by 8, and
    // mExplored is empty.
    const int tilesWide = gTileEngine != nullptr ? std::max(gTileEngine->mWidth, 0) : 0;
    const int tilesHigh = gTileEngine != nullptr ? std::max(gTileEngine->mHeight, 0) : 0;
    sTextureSize = TextureSizeFor(tilesWide, tilesHigh);
    // Keeps the product at 128, so a 1024 picture gets 0.125.
    sTextureScale = 128.0f / float(sTextureSize);
    const size_t pixels = size_t(sTextureSize) * size_t(sTextureSize);
    mBuildingPixels.assign(pixels, 0);
    mCharacterPixels.assign(pixels, 0);
    mFogPixels.assign(pixels, 0);
    mFogCorners.assign(pixels, 0);
    // One entry for each tile, unlike the arrays above with one for each picture pixel.
    mExplored.assign(size_t(tilesWide) * size_t(tilesHigh), 0);

    sMarkerTexture = Load(kMarkerFile);
    mFrameTexture = Load(kFrameFile);
    mBaseTexture = Load(kBaseFile);
    int* tiles = nullptr;
    int tilesW = 0, tilesH = 0;
    if (VX::gTextureManager != nullptr && VX::gTextureManager->LoadARGBTexture(kTilesFile, tiles, tilesW, tilesH))
    {
        mTileImages.assign(tiles, tiles + size_t(tilesW) * size_t(tilesH));
        mTileImagesWidth = tilesW;
        mTileImagesHeight = tilesH;
    }
    // The pixels were copied above, so the loader's buffer can go. Freeing null is allowed, so a
    // failed load needs no case of its own.
    std::free(tiles);

    Container* parent = gHudLayer;
    mContainer = new Container(parent, true);
    mContainer->SetSize(side, side);
    if (parent != nullptr)
        parent->SetChildPosition(mContainer, x, y, -1);

    mBase = new MinimapBase(mContainer);
    mBase->SetSize(side, side);
    // Smaller depths lie in front: the base is at the back, then the three layers, the input, the
    // frame with the alert ring, the alert icons and the boss markers.
    mContainer->SetChildPosition(mBase, 0, 0, 1);
    mBase->SetTexture(mBaseTexture);
    mBase->SetTextureMode(5);
    mBase->SetColor(kWhite);
    mBase->Disable();

    mFrame = new Button(mContainer);
    mFrame->SetSize(side, side);
    mContainer->SetChildPosition(mFrame, 0, 0, -7);
    mFrame->SetTexture(mFrameTexture);
    mFrame->SetTextureMode(5);
    mFrame->SetColor(kWhite);
    mFrame->Disable();
    mFrame->LoadHitMask(kFrameFile, 0);

    MinimapLayer** layers[3] = {&mBuildingLayer, &mCharacterLayer, &mFogLayer};
    for (int i = 0; i < 3; ++i)
    {
        MinimapLayer* layer = new MinimapLayer(mContainer, i == 2);
        layer->SetSize(disc, disc);
        // Buildings, characters and fog get the depths -2, -3 and -4, so the fog darkens both
        // pictures under it.
        mContainer->SetChildPosition(layer, inset, inset, -2 - i);
        layer->SetTextureMode(5);
        *layers[i] = layer;
    }

    mInput = new MinimapInput(mContainer);
    mInput->SetSize(disc, disc);
    mContainer->SetChildPosition(mInput, inset, inset, -6);
    // Fully transparent: it lies over the layers for the mouse and must not hide them.
    mInput->SetColor(VX::RenderColor(0, 0, 0, 0));
    mInput->SetTextColor(VX::RenderColor(0, 0, 0, 0));
    mInput->SetTextureMode(5);

    mAlertRing = new MinimapAlertRing(mContainer);
    mAlertRing->SetSize(side, side);
    mContainer->SetChildPosition(mAlertRing, 0, 0, -7);
    mAlertRing->Disable();

    mAlertIcons = new MinimapAlertIcons(mContainer);
    mAlertIcons->SetSize(side, side);
    mContainer->SetChildPosition(mAlertIcons, 0, 0, -8);
    mAlertIcons->Disable();

    mBossMarkerImage = new ImageRect(kBossMarkerFile, 0, 0, 16, 16);
    mBossArrowImage = new ImageRect(kBossArrowFile, 0, 0, 8, 8);
    // Every slot's marker and arrow is made now and stays hidden; Update only hides and places
    // them, so it can rely on them while the container exists.
    for (int slot = 0; slot < kBossSlots; ++slot)
    {
        VX::Widget* marker = new VX::Widget(mContainer);
        marker->SetSize(16, 16);
        mContainer->SetChildPosition(marker, 0, 0, -9);
        marker->SetColor(kWhite);
        mBossMarkerImage->ApplyTo(marker);
        marker->SetTextureRect(0, 0, 16, 16);
        marker->SetTextureMode(5);
        marker->SetVisible(false);
        mBossMarkers[slot] = marker;

        VX::Widget* arrow = new VX::Widget(mContainer);
        arrow->SetSize(8, 8);
        mContainer->SetChildPosition(arrow, 0, 0, -9);
        arrow->SetColor(kWhite);
        mBossArrowImage->ApplyTo(arrow);
        arrow->SetTextureRect(0, 0, 8, 8);
        arrow->SetTextureMode(5);
        arrow->SetVisible(false);
        mBossArrows[slot] = arrow;
    }

    for (uint32_t& colour : mRingColours)
        colour = 0;
    mLastMarkerPosition = VX::Vec2f(-1.0f, -1.0f);
    mBuildingsChanged = true;
    // Marks the blank pictures for upload. Passes wait while one of these flags is set, so
    // mBuildingsChanged stays pending until then.
    mBuildingTextureDirty = mCharacterTextureDirty = mFogTextureDirty = true;
}

void Minimap::Destroy()
{
    Release(sMarkerTexture);
    SafeDelete(mBase);
    SafeDelete(mFrame);
    SafeDelete(mBuildingLayer);
    SafeDelete(mCharacterLayer);
    SafeDelete(mFogLayer);
    SafeDelete(mInput);
    SafeDelete(mAlertRing);
    SafeDelete(mAlertIcons);
    // These textures go after the widgets that show them.
    Release(mFrameTexture);
    Release(mBaseTexture);
    Release(mTexMiniMap);
    Release(mTexMiniMapCharacter);
    Release(mTexMiniMapFOW);
    Release(mTexAlert);
    SafeDelete(mBossMarkerImage);
    SafeDelete(mBossArrowImage);
    mTileImages.clear();
    mTileImagesWidth = mTileImagesHeight = 0;
    mBuildingPixels.clear();
    mCharacterPixels.clear();
    mFogPixels.clear();
    mExplored.clear();
    mFogCorners.clear();
    // The minimap owns its markers.
    for (MinimapMarker* marker : mMarkers)
        delete marker;
    mMarkers.clear();
    for (int slot = 0; slot < kBossSlots; ++slot)
    {
        SafeDelete(mBossMarkers[slot]);
        SafeDelete(mBossArrows[slot]);
    }
    mShowAllPlayers = false;
    mFirstBuildingPass = true;
    mBuildingsChanged = mFogChanged = false;
    // Last, after the widgets built inside it. The null pointer also tells Update, Show and
    // IsVisible that nothing is built.
    SafeDelete(mContainer);
}

void Minimap::Show(bool show)
{
    if (mContainer != nullptr)
        mContainer->SetVisible(show);
}

bool Minimap::IsVisible() const
{
    return mContainer != nullptr && mContainer->IsVisible();
}

MinimapLayer* Minimap::GetLayer(int which) const
{
    switch (which)
    {
    case 0:
        return mBuildingLayer;
    case 1:
        return mCharacterLayer;
    case 2:
        return mFogLayer;
    default:
        return nullptr;
    }
}

void Minimap::SetTileImages(const std::vector<int>& pixels, int width, int height)
{
    // Too few pixels for the stated size leave no tile images at all, so later reads can't run
    // past the end. Destroy drops the images and Init loads them from the file, so a replacement
    // set before Init is lost.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height))
    {
        mTileImages.clear();
        mTileImagesWidth = mTileImagesHeight = 0;
        return;
    }
    mTileImages = pixels;
    mTileImagesWidth = width;
    mTileImagesHeight = height;
}

void Minimap::UploadImage(int image)
{
    const int w = sTextureSize;
    VX::Texture** texture = nullptr;
    MinimapLayer* layer = nullptr;
    bool* dirty = nullptr;
    const void* data = nullptr;
    VX::TextureDataFormat format = VX::TDF_ARGB;
    const char* name = nullptr;
    const char* section = nullptr;
    // Picks the members of one picture, so the steps below serve all three; a value that is
    // neither characters nor fog means the buildings.
    switch (image)
    {
    case IMAGE_CHARACTERS:
        texture = &mTexMiniMapCharacter;
        layer = mCharacterLayer;
        dirty = &mCharacterTextureDirty;
        data = mCharacterPixels.data();
        name = "<gMiniMap->mTexMiniMapCharacter>";
        section = "Minimap::UpdateCharacterTexture";
        break;
    case IMAGE_FOG:
        texture = &mTexMiniMapFOW;
        layer = mFogLayer;
        dirty = &mFogTextureDirty;
        data = mFogPixels.data();
        format = VX::TDF_L8;
        name = "<gMiniMap->mTexMiniMapFOW>";
        section = "Minimap::UpdateFOWTexture";
        break;
    default:
        texture = &mTexMiniMap;
        layer = mBuildingLayer;
        dirty = &mBuildingTextureDirty;
        data = mBuildingPixels.data();
        name = "<gMiniMap->mTexMiniMap>";
        section = "Minimap::UpdateBuildingTexture";
        break;
    }
    VX::Timer::StartSection(section);
    // The renderer's one-byte pictures say how much light gets through, as the
    // world's fog does: the fog layer multiplies the screen by 255 - coverage.
    std::vector<uint8_t> light;
    if (image == IMAGE_FOG)
    {
        light.resize(mFogPixels.size());
        // Full coverage of 255 becomes 0, black when multiplied; no coverage becomes 255, which
        // leaves the screen as it is.
        for (size_t i = 0; i < light.size(); ++i)
            light[i] = uint8_t(255 - mFogPixels[i]);
        // The vector is declared outside this block so that it still exists when CreateTexture
        // reads it.
        data = light.data();
    }
    // The old picture goes first, so the name is free for the new one.
    Release(*texture);
    if (VX::gTextureManager != nullptr && size_t(w) * size_t(w) > 0)
        *texture = VX::gTextureManager->CreateTexture(const_cast<void*>(data), format, w, w, name);
    // The layer still points at the texture just released, so it has to get the new one at once,
    // or null when none was made. The flag is cleared either way; Update tries again for a layer
    // without a texture.
    if (layer != nullptr)
        layer->SetTexture(*texture);
    *dirty = false;
    VX::Timer::StopSection(section);
}

void Minimap::Update()
{
    mLastUpload = 0;
    mRanSlowPass = false;
    mRanBuildingPass = false;
    // A hidden minimap does no work, and its pending changes stay flagged until it shows again.
    if (mContainer == nullptr || !mContainer->IsVisible() || gRtsCamera == nullptr)
        return;
    const int now = static_cast<int>((VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0) * 1000.0);

    if (mInput != nullptr)
        mInput->UpdateDrag();

    // One picture for each Update, characters first. The passes below wait until no picture is
    // dirty, so a fresh character picture can't keep the fog and buildings from their turn.
    if (mCharacterTextureDirty)
        mLastUpload = IMAGE_CHARACTERS;
    else if (mFogTextureDirty)
        mLastUpload = IMAGE_FOG;
    else if (mBuildingTextureDirty)
        mLastUpload = IMAGE_BUILDINGS;
    if (mLastUpload != 0)
        UploadImage(mLastUpload);
    else
    {
        // At most about four times a second. The tick is set to now rather than moved on by 250,
        // so a long stall is followed by one pass and not by a run of them.
        if (now - sLastTick > 250)
        {
            sLastTick = now;
            mRanSlowPass = true;
            if (mFogChanged)
            {
                // Cleared before the pass, so a change reported while it runs is kept for the next
                // one; the buildings' flag below works the same way.
                mFogChanged = false;
                UpdateFogOfWar();
            }
            MakeRingTexture();
            VX::Timer::StartSection("Minimap::UpdateCharacters");
            UpdateCharacters();
            VX::Timer::StopSection("Minimap::UpdateCharacters");
        }
        // Not tied to the quarter second: a change of buildings is drawn in the first Update that
        // has nothing to upload.
        if (mBuildingsChanged)
        {
            mBuildingsChanged = false;
            mRanBuildingPass = true;
            VX::Timer::StartSection("Minimap::UpdateBuildings");
            UpdateBuildings();
            VX::Timer::StopSection("Minimap::UpdateBuildings");
        }
    }

    // Hiding all of them first means PlaceBossMarkers has to show only those in use, and one no
    // longer needed doesn't linger.
    for (int slot = 0; slot < kBossSlots; ++slot)
    {
        mBossMarkers[slot]->SetVisible(false);
        mBossArrows[slot]->SetVisible(false);
    }
    PlaceBossMarkers();

    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    const float w = float(sTextureSize);
    MinimapLayer* layers[3] = {mBuildingLayer, mCharacterLayer, mFogLayer};
    const int images[3] = {IMAGE_BUILDINGS, IMAGE_CHARACTERS, IMAGE_FOG};
    for (int i = 0; i < 3; ++i)
    {
        // The pictures turn against the camera's yaw and are centred on the ground point it looks
        // at. The centre is a fraction of the picture, one world unit being one pixel: 256 in a
        // 512 picture is 0.5.
        layers[i]->SetRotation(-gRtsCamera->mYaw);
        layers[i]->SetTextureCentre(p.x / w, p.z / w);
    }
    for (int i = 0; i < 3; ++i)
    {
        // A layer with no texture yet is filled at once, even if another picture was uploaded
        // above, so that no layer is drawn empty.
        if (layers[i]->GetTexture() == nullptr)
            UploadImage(images[i]);
        layers[i]->SetTextureRect(0, 0, sTextureSize, sTextureSize);
    }

    UpdateMarkers();
}

bool Minimap::GetDiscOffset(const VX::Vec2f& world, float& ox, float& oy) const
{
    // Without a camera the outputs stay untouched.
    if (gRtsCamera == nullptr)
        return false;
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    const float yaw = gRtsCamera->mYaw;
    const float k = GetPixelsPerUnit();
    // The flat world position's y is the camera's z.
    const float dx = world.x - p.x, dy = world.y - p.z;
    const float c = std::cos(yaw), s = std::sin(yaw);
    // Turns the distance by the yaw and scales it to pixels from the disc's centre. At radius 95
    // and yaw 0, a point 10 units along x lands about 14.8 pixels from the centre. The result
    // isn't clipped, so a far point lies outside the disc.
    ox = k * (dx * c - dy * s);
    oy = k * (dx * s + dy * c);
    return true;
}

bool Minimap::DiscToWorld(int x, int y, VX::Vec2f& world) const
{
    if (gRtsCamera == nullptr)
        return false;
    const VX::Vec3f p = gRtsCamera->GetPointAtHeight(0.0f);
    const float yaw = gRtsCamera->mYaw;
    const float k = GetPixelsPerUnit();
    // Here x and y count from the disc's top left corner, while GetDiscOffset counts from the
    // centre, hence the radius. At radius 95 and yaw 0, the point (190, 95) is 95 pixels from the
    // centre, which is 64 units along x.
    const float ox = float(x - mDiscRadius) / k, oy = float(y - mDiscRadius) / k;
    // The opposite angle undoes the turn in GetDiscOffset; a change of sign in one needs the same
    // change in the other, or clicks and markers no longer agree.
    const float c = std::cos(-yaw), s = std::sin(-yaw);
    world.x = p.x + ox * c - oy * s;
    world.y = p.z + oy * c + ox * s;
    return true;
}
