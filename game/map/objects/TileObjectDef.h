#pragma once

#include <string>
#include <vector>

// One catalog entry: one section of a tile-object catalog ini file. Fields keep
// the order of the file's keys' meaning; the reader fills them (TileObjectCatalog).
struct TileObjectDef
{
    // Type words and the class each builds.
    enum EType
    {
        TYPE_DEFAULT = 0,
        TYPE_SHOP = 1,
        TYPE_STREET = 2,
        TYPE_STREETGRATING = 3,
        TYPE_LAUNDRY = 4,
        TYPE_LIGHTPOST = 5,
        TYPE_TREE = 6,
        TYPE_ALPHA = 7,
        TYPE_DROPSHADOW = 8,
        TYPE_SIGN = 9,
        TYPE_ROTATINGSIGN = 10,
        TYPE_ADDITIVE = 11,
        TYPE_WATER = 12
    };

    // Case matters: "Shop" is not "shop" and gives the default type.
    static int TypeFromWord(const std::string& word);
    // "none" 0, "full" 2, anything else 1.
    static int ShadowFromWord(const std::string& word);

    std::string mFileName;
    int mType = TYPE_DEFAULT;
    int mShadowMode = 1;
    int mMirror = -1;
    int mGroup = -1;
    int mPriority = -1;
    int mBackId = -1;
    int mNextLevelId = -1;
    int mPrevLevelId = -1;
    int mForceHeight = -1;
    float mTopOffset = 0.0f;
    int mShopShape = -1;
    int mShopStairDir = 0;
    int mShopSizeWidth = 0;
    int mShopSizeHeight = 0;
    int mDefaultWallId = -1;
    int mDefaultRoofId = -1;
    int mRemoveWithTop = 1;
    std::vector<int> mTopWallItalianIds;
    std::vector<int> mTopWallVegasIds;
    std::vector<int> mTopWallPoorIds;
    std::vector<int> mTopWallDocksIds;
    int mCost = -1;
    int mMiniMapId = -1;
    int mRandomRotate = -1;
    int mCloseShadows = -1;
    std::vector<int> mRandomChildren;
    int mRandomParent = -1;
    float mScaleFactor = 0.0f;
    int mShowOnEdge = 0;
};
