#pragma once

#include <string>
#include <vector>

class Container;
class ImageRect;
class Label;
class MenuButton;
namespace VX
{
class Widget;
}

// The list of maps a game can be played on and the pane that shows the chosen
// one on the setup screens: its picture and five lines. The host steps through
// the list with two arrows and announces every choice (message 15); every
// machine makes the announced map its current map, or shows "MAP MISSING".
// The campaign uses the list for its levels' ids, children and experience.
class MapSelect
{
public:
    enum EMode
    {
        MODE_SINGLE_PLAYER = 0,
        MODE_MULTIPLAYER = 1,
    };

    // One map of the list, as its map ini describes it.
    struct MapRecord
    {
        std::string mPath;
        std::string mType;
        std::string mArea;
        std::string mName;
        std::string mFamilies;
        int mChildren = 0;
        int mCapoExperience = 1000000;
        int mCapoExperienceLimit = 1000000;
        std::string mSetup;
        std::string mImage;
        int mLevelID = -1;
    };

    MapSelect();
    virtual ~MapSelect();
    MapSelect(const MapSelect&) = delete;
    MapSelect& operator=(const MapSelect&) = delete;

    // Builds the pane on the main menu's content area, loads the list and, on
    // the host, announces the first choice.
    bool Init(int mode, bool computerSlotMapsOnly);
    void Destroy();

    void LoadMapList(int mode, bool computerSlotMapsOnly);
    void AddMap(const std::string& path, int mode, bool computerSlotMapsOnly, int levelId);

    void UpdateArrows();
    // direction 1 next, 0 previous.
    void OnArrow(int direction);
    void SelectNext();
    void SendMapData();
    // A received announcement; true when the map is in this machine's list.
    bool OnMapData(const std::string& name);
    void LockArrows();
    void UnlockArrows();

    int GetCurrentLevelID() const;
    // The current map's number of families, 0 to 8; 2 for anything else.
    int GetCurrentFamilies() const;
    // The capo experience limit of the map with that level id; -1 for none.
    int GetLevelCapoXP(int levelId) const;
    int CountChildrenBefore(int levelId) const;
    int SumCapoXPBefore(int levelId) const;

    int GetCurrentMap() const { return mCurrentMap; }
    const std::vector<MapRecord>& GetMaps() const { return mMaps; }
    Container* GetPane() const { return mPane; }
    MenuButton* GetPreviousArrow() const { return mPreviousArrow; }
    MenuButton* GetNextArrow() const { return mNextArrow; }
    Label* GetMissingLabel() const { return mMissingLabel; }
    Label* GetValueLabel(int line) const;
    VX::Widget* GetPicture() const { return mPicture; }
    Label* GetCaptionLabel(int line) const { return line >= 0 && line < 5 ? mCaptions[line] : nullptr; }

private:
    static void OnArrowClicked(class Button* button, void* userData);
    void SetValue(int line, const std::string& text, bool red);

    std::vector<MapRecord> mMaps;
    int mCurrentMap;
    int mPlayMode;
    // Where this mode's lines stand (in the .cpp).
    const struct MapSelectTextLayout* mText = nullptr;
    Container* mPane;
    VX::Widget* mPicture;
    VX::Widget* mPlaceholder;
    Label* mMissingLabel;
    MenuButton* mPreviousArrow;
    MenuButton* mNextArrow;
    Container* mTextBox;
    Label* mCaptions[5];
    Label* mValues[5];
    ImageRect* mLeftArrowImage;
    ImageRect* mRightArrowImage;
    ImageRect* mPictureImage;
};

// Set while a setup screen shows the map pane.
extern MapSelect* gMapSelect;
