#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/render/Vec2f.h"

class Button;
class Container;
class ImageRect;
class MinimapAlertIcons;
class MinimapAlertRing;
class MinimapBase;
class MinimapInput;
class MinimapLayer;
class MinimapMarker;
namespace VX
{
class Texture;
class Widget;
}

// The turning disc in the HUD's top-right corner: the city's streets and
// buildings in their owners' colours, the units the local family knows of and
// the fog over unexplored ground, around the camera's ground point and turned
// with the camera, so that up is always the looking direction. One image
// pixel is one world unit. It flashes markers and alerts where something
// happened, shows the families' bosses and turns clicks into camera jumps and
// move orders. Nothing here touches the world: the orders leave through the
// local player's senders.
class Minimap
{
public:
    static const int kBossSlots = 8;
    static const int kRingSlots = 256;
    static const int kMarkerLife = 1500;
    static const int kAlertSteps = 16;

    // The side of the three square images, its scale to the disc's 128
    // texels, the real time of the last slow pass and the markers' strip.
    static int sTextureSize;
    static float sTextureScale;
    static int sLastTick;
    static VX::Texture* sMarkerTexture;

    Minimap();
    ~Minimap();
    Minimap(const Minimap&) = delete;
    Minimap& operator=(const Minimap&) = delete;

    // The full-size minimap's side, disc radius and the window it is drawn
    // for: smaller windows get a smaller minimap, in the same proportions.
    static constexpr int kFullSide = 256;
    static constexpr int kFullRadius = 95;
    static constexpr int kFullScreenWidth = 1024;
    static constexpr int kFullScreenHeight = 768;
    // The side for a window of width x height: the share of the window the
    // full size takes at 1024 x 768, never more than the full size, even.
    static int SideForScreen(int width, int height);
    // The disc's radius in a minimap of the given side.
    static int RadiusForSide(int side);

    // x and y place it, counted from the far edges when negative; the smaller
    // of width and height is its side (the full size is 256). A second call
    // starts afresh.
    void Init(int x, int y, int width, int height, int layer);
    void Destroy();
    void Show(bool show);
    bool IsVisible() const;
    // Once per drawn frame.
    void Update();

    // The three image passes.
    void UpdateBuildings();
    void UpdateCharacters();
    void UpdateFogOfWar();

    void AddMarker(const VX::Vec2f& position);
    void AddAlert(const VX::Vec2f& position);
    // A press on the disc at (x, y) of the input widget, the disc's square.
    void OnClick(int button, int x, int y);
    void AddToAlertRing(const VX::Vec2f& position, float weight, int shift);

    // A one-pixel outline in a W-wide image, clipped to it.
    static void DrawRectOutline(uint32_t* pixels, int x, int y, int width, int height, uint32_t colour);
    // The bilinear sample at (fx, fy) from origin, rows stride pixels apart.
    static uint32_t SampleTileImage(const int* origin, float fx, float fy, int stride);
    void PlotCharacter(const VX::Vec2f& position, uint32_t colour);
    void PlotVehicle(const VX::Vec2f& position, uint32_t colour);

    // W for a tile map: five pixels a tile, raised to a power of two.
    static int TextureSizeFor(int tilesWide, int tilesHigh);
    // Every family's boss shows when the map says so, unless a single player
    // plays at the hardest difficulty (3).
    static bool ShowsAllPlayers(bool mapSays, bool singlePlayer, int difficulty);
    // The ring slot of a direction in radians, 0 to 255.
    static int RingSlot(float angle);
    // The offset in disc pixels of a world point from the disc centre; false
    // without a camera.
    bool GetDiscOffset(const VX::Vec2f& world, float& ox, float& oy) const;
    // The world point under a pixel of the input widget; false without a camera.
    bool DiscToWorld(int x, int y, VX::Vec2f& world) const;

    // The side of the square the minimap takes, and its disc's radius: 256 and
    // 95 at full size.
    int GetSide() const { return mSide; }
    int GetDiscRadius() const { return mDiscRadius; }
    // Where the disc's square lies in the minimap's square (both ways).
    int GetDiscOffsetInSide() const { return mSide / 2 - mDiscRadius; }
    // The disc pixels a world unit takes: 95 / 64 at full size.
    float GetPixelsPerUnit() const;
    // A point whose disc offset lies within this radius squared counts as on
    // the disc (98 at full size); a boss beyond the rim's (94) shows as an arrow.
    float GetInsideSquared() const { return float((mDiscRadius + 3) * (mDiscRadius + 3)); }
    float GetRimSquared() const { return float((mDiscRadius - 1) * (mDiscRadius - 1)); }

    // What the passes and the frame made, for the HUD's own checks.
    const std::vector<uint32_t>& GetBuildingPixels() const { return mBuildingPixels; }
    const std::vector<uint32_t>& GetCharacterPixels() const { return mCharacterPixels; }
    const std::vector<uint8_t>& GetFogPixels() const { return mFogPixels; }
    const uint32_t* GetRingColours() const { return mRingColours; }
    const std::list<MinimapMarker*>& GetMarkers() const { return mMarkers; }
    MinimapAlertIcons* GetAlertIcons() const { return mAlertIcons; }
    MinimapInput* GetInput() const { return mInput; }
    Container* GetContainer() const { return mContainer; }
    MinimapLayer* GetLayer(int which) const;
    VX::Widget* GetBossMarker(int slot) const { return mBossMarkers[slot]; }
    VX::Widget* GetBossArrow(int slot) const { return mBossArrows[slot]; }
    VX::Vec2f GetLastMarkerPosition() const { return mLastMarkerPosition; }
    bool GetShowAllPlayers() const { return mShowAllPlayers; }
    void SetShowAllPlayers(bool show) { mShowAllPlayers = show; }
    // Which uploads this frame made: 1 characters, 2 fog, 3 buildings, 0 none.
    int GetLastUpload() const { return mLastUpload; }
    // Whether the last frame ran the slow passes or the building pass.
    bool RanSlowPass() const { return mRanSlowPass; }
    bool RanBuildingPass() const { return mRanBuildingPass; }
    VX::Texture* GetBuildingTexture() const { return mTexMiniMap; }
    VX::Texture* GetCharacterTexture() const { return mTexMiniMapCharacter; }
    VX::Texture* GetFogTexture() const { return mTexMiniMapFOW; }
    VX::Texture* GetRingTexture() const { return mTexAlert; }
    // Replaces the tile images (the caller keeps nothing; null drops them).
    void SetTileImages(const std::vector<int>& pixels, int width, int height);
    // The world's word that what the building or fog image shows changed: the
    // image is made anew on the next update that may make it.
    void SetBuildingsChanged() { mBuildingsChanged = true; }
    void SetFogChanged() { mFogChanged = true; }
    bool IsBuildingsChanged() const { return mBuildingsChanged; }
    bool IsFogChanged() const { return mFogChanged; }

private:
    enum EImage
    {
        IMAGE_CHARACTERS = 1,
        IMAGE_FOG = 2,
        IMAGE_BUILDINGS = 3
    };
    void UploadImage(int image);
    void PlaceBossMarkers();
    void UpdateMarkers();
    void RebuildAlertRing();
    void MakeRingTexture();
    uint32_t BuildingOutlineColour(const class Building& building, bool& dashed) const;
    void DrawBuildingOutline(const class Building& building);
    void DrawStreetBlock(int x, int y, const class Tile& tile);
    uint32_t CharacterColour(const class Character& character, bool& draw) const;

    int mSide = kFullSide;
    int mDiscRadius = kFullRadius;
    Container* mContainer;
    uint32_t mRingColours[kRingSlots];
    std::list<MinimapMarker*> mMarkers;
    Button* mFrame;
    MinimapAlertIcons* mAlertIcons;
    MinimapLayer* mBuildingLayer;
    MinimapLayer* mCharacterLayer;
    MinimapLayer* mFogLayer;
    MinimapInput* mInput;
    MinimapAlertRing* mAlertRing;
    MinimapBase* mBase;
    VX::Texture* mFrameTexture;
    VX::Texture* mBaseTexture;
    VX::Texture* mTexMiniMap;
    VX::Texture* mTexMiniMapCharacter;
    VX::Texture* mTexMiniMapFOW;
    VX::Texture* mTexAlert;
    VX::Widget* mBossMarkers[kBossSlots];
    VX::Widget* mBossArrows[kBossSlots];
    ImageRect* mBossMarkerImage;
    ImageRect* mBossArrowImage;
    // The 5 x 5 samples of a tile picture and turn, and the building pass
    // that took them.
    struct SampledCell
    {
        uint32_t mPixels[25] = {};
        int mPass = -1;
    };
    std::vector<SampledCell> mSampledCells;
    int mBuildingPass = 0;
    std::vector<int> mTileImages;
    int mTileImagesWidth;
    int mTileImagesHeight;
    std::vector<uint32_t> mBuildingPixels;
    std::vector<uint32_t> mCharacterPixels;
    std::vector<uint8_t> mFogPixels;
    std::vector<uint8_t> mExplored;
    std::vector<uint8_t> mFogCorners;
    bool mBuildingTextureDirty;
    bool mCharacterTextureDirty;
    bool mFogTextureDirty;
    bool mBuildingsChanged = false;
    bool mFogChanged = false;
    bool mShowAllPlayers;
    bool mFirstBuildingPass;
    VX::Vec2f mLastMarkerPosition;
    int mLastUpload;
    bool mRanSlowPass;
    bool mRanBuildingPass;
};

extern Minimap gMiniMap;
