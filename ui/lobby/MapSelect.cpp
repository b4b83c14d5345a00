/*
 * Builds the map pane of the setup screens, fills it from the map lists and keeps the chosen map
 * in step between machines. Control runs in a loop: Init or an arrow changes mCurrentMap,
 * SendMapData sends that map's name, and OnMapData looks the announced name up in this machine's
 * own mMaps, then fills the picture and lines and stores the choice in the profile. The pane's
 * picture and text thus follow the announcement, not the click. mCurrentMap is the shared state
 * and may be out of range, so code that indexes mMaps with it checks the range first. Sending and
 * arrow locking need gServer, the mark of a host.
 */
#include "ui/lobby/MapSelect.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/CustomMaps.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapFilePlace.h"
#include "game/core/MapIniFile.h"
#include "game/core/SaveGameStore.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/MenuButton.h"
#include "ui/lobby/OnlineReporting.h"

// Set near the end of Init, once the pane and the list exist, and cleared by Destroy, so it may be
// null between screens.
MapSelect* gMapSelect = nullptr;

// Where the map's lines stand and how large they are: in the lobby beside
// the picture, in the campaign below it (see Init).
struct MapSelectTextLayout
{
    int x;          // of the captions, in the text box
    int firstY;     // of the first line
    int pitch;      // from line to line
    int size;       // of the font
    int rightEdge;  // every value ends this far from the box's left
};

namespace
{
// Locale categories for Text(): captions and the campaign status use kTextFrontEnd, while the keys
// a map ini supplies (type, area, name, setup) and the missing-map notice use kTextMap.
const int kTextFrontEnd = 7;
const int kTextMap = 9;
const VX::RenderColor kCaptionBlue(0, 210, 255, 255);
const VX::RenderColor kValueGreen(0, 255, 0, 255);
const VX::RenderColor kHoverBeige(230, 235, 200, 255);
// The caption blue at alpha 51 of 255, a fifth of full opacity, so a disabled arrow stays faintly
// visible.
const VX::RenderColor kDisabledArrow(0, 210, 255, 51);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
// The last numbers, 270 and 142, match the text box widths that Init passes to SetSize as
// literals. Change both together, or values get cut too early or run past the box.
const MapSelectTextLayout kBelowPicture = {0, 0, 17, 17, 270};
const MapSelectTextLayout kBesidePicture = {0, 0, 17, 17, 142};

std::string Text(const std::string& key, int category)
{
    return LocaleTable::Get().GetText(key, category);
}

// Null without a profile: LoadMapList then starts from index 0, and OnMapData skips storing the
// choice.
VX::IniFile* ProfileIni()
{
    return gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
}

// Null without a profile, which OnMapData treats as a level that is neither completed nor
// unlocked.
SinglePlayerProfile* Campaign()
{
    return gProfile != nullptr ? gProfile->GetSinglePlayerProfile() : nullptr;
}

} // namespace

MapSelect::MapSelect()
    : mCurrentMap(0), mPlayMode(MODE_MULTIPLAYER), mPane(nullptr), mPicture(nullptr), mPlaceholder(nullptr),
      mMissingLabel(nullptr), mPreviousArrow(nullptr), mNextArrow(nullptr), mTextBox(nullptr), mCaptions(),
      mValues(), mLeftArrowImage(nullptr), mRightArrowImage(nullptr), mPictureImage(nullptr)
{
}

MapSelect::~MapSelect()
{
    Destroy();
}

// Can be called again on the same object, since it first tears down the earlier pane. The layout
// is settled before the widgets are made, and the list is loaded before the host picks and
// announces a map. It returns true on host and client alike.
bool MapSelect::Init(int mode, bool computerSlotMapsOnly)
{
    Destroy();
    mPlayMode = mode;
    mLeftArrowImage = new ImageRect("data/user_interface/preplay/arrowleft.png", 0, 0, 24, 63);
    mRightArrowImage = new ImageRect("data/user_interface/preplay/arrowright.png", 0, 0, 24, 63);

    // Without a main menu the pane has no parent, and 800 x 600 stands in for the area's size.
    Container* area = gMainMenu != nullptr ? gMainMenu->GetContentArea() : nullptr;
    int areaWidth = 800, areaHeight = 600;
    if (area != nullptr)
        area->GetSize(&areaWidth, &areaHeight);
    mPane = new Container(area, false);
    mPane->SetSize(800, 146);
    mPane->SetColor(kClear);
    if (area != nullptr)
        area->SetChildPosition(mPane, 0, areaHeight - 196, -2);

    // The picture at 160 x 80, so that its lines never lie on it or on the
    // starting points it marks. In the lobby the slots' panel stands right
    // of the pane and the hosting player's panel left of it (212 to 526 at
    // 800 x 600): the picture stands at the left of that room with the
    // arrows on its edges and the lines right of it. In the campaign the
    // difficulty and results panels leave 279 columns (261 to 540), too few
    // for the picture and its lines side by side: the picture stands in the
    // middle with an arrow beside each edge, and the lines below it, down
    // to where the panels end and a little further.
    const bool lobby = mode == MODE_MULTIPLAYER;
    const int pictureW = 160;
    const int pictureH = 80;
    const int pictureX = lobby ? 216 : 400 - pictureW / 2;
    // The gap between picture and arrow; negative puts the arrow on the picture. In the lobby the
    // picture spans 216 to 376, so the arrows start at 216 + 26 - 24 = 218 and 216 + 160 - 26 =
    // 350, two columns inside each edge. In the campaign it spans 320 to 480 and the arrows start
    // at 293 and 483, three columns outside.
    const int arrowGap = lobby ? -26 : 3;
    // The lowest depth among the pane's children, because in the lobby the arrows share their
    // place with the picture (-1) and the placeholder (-2).
    const int arrowDepth = -4;
    const int pictureY = lobby ? 33 : 9;
    mText = lobby ? &kBesidePicture : &kBelowPicture;
    if (!lobby)
    {
        // The campaign's lines need more height than the 146 set above: 9 + 80 + 4 + 5 * 17 + 2 =
        // 180. The top edge keeps its place.
        mPane->SetSize(800, pictureY + pictureH + 4 + 5 * mText->pitch + 2);
        if (area != nullptr)
            area->SetChildPosition(mPane, 0, areaHeight - 196, -2);
    }
    // Decided once for the whole set-up: a client gets the same two arrows, but hidden.
    const bool host = gServer != nullptr;
    mPreviousArrow = new MenuButton(mPane, true, kCaptionBlue, kHoverBeige);
    mPreviousArrow->SetSize(24, 63);
    mPreviousArrow->SetColor(kCaptionBlue);
    mLeftArrowImage->ApplyTo(mPreviousArrow);
    mPreviousArrow->SetCallback(&MapSelect::OnArrowClicked, this);
    mPane->SetChildPosition(mPreviousArrow, pictureX - arrowGap - 24, pictureY + (pictureH - 63) / 2, arrowDepth);
    mPreviousArrow->SetVisible(host);
    mNextArrow = new MenuButton(mPane, true, kCaptionBlue, kHoverBeige);
    mNextArrow->SetSize(24, 63);
    mNextArrow->SetColor(kCaptionBlue);
    mRightArrowImage->ApplyTo(mNextArrow);
    mNextArrow->SetCallback(&MapSelect::OnArrowClicked, this);
    mPane->SetChildPosition(mNextArrow, pictureX + pictureW + arrowGap, pictureY + (pictureH - 63) / 2, arrowDepth);
    mNextArrow->SetVisible(host);

    mPicture = new VX::Widget(mPane);
    mPicture->SetSize(pictureW, pictureH);
    mPicture->SetColor(kWhite);
    mPicture->Disable();
    mPane->SetChildPosition(mPicture, pictureX, pictureY, -1);
    // Stands exactly over the picture and takes its place when the announced map is not in this
    // machine's list. OnMapData switches it together with mMissingLabel.
    mPlaceholder = new VX::Widget(mPane);
    mPlaceholder->SetSize(pictureW, pictureH);
    mPlaceholder->SetColor(kWhite);
    mPlaceholder->Disable();
    mPlaceholder->SetVisible(false);
    mPane->SetChildPosition(mPlaceholder, pictureX, pictureY, -2);

    mTextBox = new Container(mPane, false);
    mTextBox->SetSize(lobby ? 142 : 270, 5 * mText->pitch);
    mTextBox->SetColor(kClear);
    if (lobby)
        mPane->SetChildPosition(mTextBox, pictureX + pictureW + 6, pictureY - 2, -3);
    else
        mPane->SetChildPosition(mTextBox, 265, pictureY + pictureH + 4, -3);
    static const char* const captions[5] = {"", "Area:", "Name:", "Families:", "Setup:"};
    for (int line = 0; line < 5; ++line)
    {
        const char* key = line == 4 && mode == MODE_SINGLE_PLAYER ? "Status:" : captions[line];
        Label* caption = new Label(mTextBox);
        caption->SetFont("Impact", mText->size, 2, kBlack);
        caption->SetColor(kClear);
        caption->SetTextColor(kCaptionBlue);
        caption->SetAlignment(0);
        caption->Disable();
        caption->SetText(*key != '\0' ? Text(key, kTextFrontEnd) : std::string());
        mTextBox->SetChildPosition(caption, mText->x, mText->firstY + line * mText->pitch, -1);
        Label* value = new Label(mTextBox);
        value->SetFont("Impact", mText->size, 2, kBlack);
        value->SetColor(kClear);
        value->SetTextColor(kValueGreen);
        value->SetAlignment(0);
        value->Disable();
        // The value starts where its caption's text ends, so the caption must have its font and
        // localised text before this measures it. A longer translation moves the value right and
        // leaves it less room in SetValue.
        mTextBox->SetChildPosition(value, mText->x + caption->GetTextWidth(), mText->firstY + line * mText->pitch, -1);
        mCaptions[line] = caption;
        mValues[line] = value;
    }

    mMissingLabel = new Label(mPane);
    mMissingLabel->SetFont("Impact", 19, 2, kBlack);
    mMissingLabel->SetColor(kClear);
    mMissingLabel->SetTextColor(kRed);
    mMissingLabel->SetAlignment(0);
    mMissingLabel->Disable();
    mMissingLabel->SetText(Text("MAP MISSING", kTextMap));
    int w = 0, h = 0;
    // Measured after the text is set, since the centring needs the localised width. A label of 100
    // x 20 in the lobby lands at x = 216 + 80 - 50 = 246 and y = 33 + 40 - 10 = 63.
    mMissingLabel->GetSize(&w, &h);
    mPane->SetChildPosition(mMissingLabel, pictureX + pictureW / 2 - w / 2, pictureY + pictureH / 2 - h / 2, -3);
    mMissingLabel->SetVisible(false);

    LoadMapList(mode, computerSlotMapsOnly);
    gMapSelect = this;
    // A client learns the choice from the host's announcement.
    if (!host)
        return true;
    // LoadMapList leaves the stored index plus one; this takes the one off again. A stored 3
    // arrives as 4 and becomes 3, and the fallback 1 becomes 0, the first map.
    mCurrentMap = std::max(mCurrentMap - 1, 0);
    UpdateArrows();
    SendMapData();
    return true;
}

// Runs from Init and from the destructor, so it has to cope with a pane that was not built or is
// already gone. Labels go before the text box that holds them, and the pane goes last because it
// is the parent of the rest.
void MapSelect::Destroy()
{
    // Another MapSelect may have registered itself since; its pointer must survive this one's end.
    if (gMapSelect == this)
        gMapSelect = nullptr;
    SafeDelete(mLeftArrowImage);
    SafeDelete(mRightArrowImage);
    SafeDelete(mPictureImage);
    for (int line = 0; line < 5; ++line)
    {
        SafeDelete(mCaptions[line]);
        SafeDelete(mValues[line]);
    }
    SafeDelete(mTextBox);
    SafeDelete(mMissingLabel);
    SafeDelete(mPreviousArrow);
    SafeDelete(mNextArrow);
    SafeDelete(mPicture);
    SafeDelete(mPlaceholder);
    SafeDelete(mPane);
    mMaps.clear();
}

// Rebuilds the list in a fixed order, the ini's sections first and the custom maps after them.
// That order matters because the profile remembers a choice by its index.
void MapSelect::LoadMapList(int mode, bool computerSlotMapsOnly)
{
    mMaps.clear();
    VX::IniFile* list = VX::IniFile::Open(mode == MODE_MULTIPLAYER ? "data/maps/multiplayer.ini"
                                                                   : "data/maps/singleplayer.ini");
    if (list != nullptr)
    {
        // An empty section name ends the iteration. A section without MapFile yields an empty
        // path, which AddMap skips, and one without LevelID gets -1.
        list->SetupSectionIteration();
        for (std::string section = list->NextSection(); !section.empty(); section = list->NextSection())
            AddMap(list->GetValue(section, "MapFile", ""), mode, computerSlotMapsOnly,
                   list->GetIntValue(section, "LevelID", -1));
        VX::IniFile::Close(list);
    }
    // The custom maps the launcher found under "Custom/" at start-up, the
    // same list their identities come from.
    if (mode == MODE_MULTIPLAYER)
    {
        for (const CustomMapInfo& custom : gCustomMaps)
            AddMap(custom.mMapIniPath, mode, computerSlotMapsOnly, -1);
    }
    VX::IniFile* profile = ProfileIni();
    // Each mode has its own key, because an index into one list means nothing in the other.
    const int stored = profile != nullptr ? profile->GetIntValue("Profile", mode == MODE_MULTIPLAYER
                                                                                ? "LastPlayedMultiMap"
                                                                                : "LastPlayedMap",
                                                                 0)
                                          : 0;
    const int count = static_cast<int>(mMaps.size());
    // One more than the index to select, for Init to lower. With 10 maps a stored 9 gives 10,
    // while a stored 10 or -1 is out of range and gives 1, hence the first map.
    mCurrentMap = stored >= 0 && stored < count ? stored + 1 : 1;
}

// Appends one record, or nothing when the path is empty, the ini does not open or the
// computer-slot filter rejects it. Skipped maps leave no gap, so indices count accepted maps, not
// ini sections.
void MapSelect::AddMap(const std::string& path, int mode, bool computerSlotMapsOnly, int levelId)
{
    if (path.empty())
        return;
    VX::IniFile* ini = VX::IniFile::Open(path);
    if (ini == nullptr)
        return;
    // A map that does not mention AutoAddComputerSlots counts as 1 and passes the filter.
    if (computerSlotMapsOnly && ini->GetIntValue("Lobby", "AutoAddComputerSlots", 1) != 1)
    {
        VX::IniFile::Close(ini);
        return;
    }
    MapRecord record;
    record.mPath = path;
    record.mType = ini->GetValue("Lobby", "Type", "");
    record.mArea = ini->GetValue("Lobby", "Area", "");
    record.mName = ini->GetValue("Lobby", "Name", "Set Map Name In Inifile");
    record.mFamilies = ini->GetValue("Logic", "NumPlayers", "");
    record.mChildren = ini->GetIntValue("Logic", "NumChildren", 0);
    record.mCapoExperience = ini->GetIntValue("Logic", "MaxCapoXP", 1000000);
    record.mCapoExperienceLimit = record.mCapoExperience;
    record.mSetup = ini->GetValue("Lobby", "Setup", "Own Safehouse");
    // A map that names no picture shows the one the map editor wrote beside
    // its tile map, when there is one, rather than an empty frame.
    std::string image = mode == MODE_MULTIPLAYER ? "data/user_interface/preplay/multiplayer/createmp_centerwindow.png"
                                                 : "data/user_interface/preplay/profileview/profileborder.png";
    // The last four characters, in lower case, must be ".rkm"; "maps/Town.RKM" leads to
    // "maps/Town_lobby.png". A name of four characters or fewer has no extension here. The file is
    // opened just to learn whether it exists, and closed at once.
    const std::string tileMap = ini->GetValue("Maps", "TileMap", "");
    std::string extension = tileMap.size() > 4 ? tileMap.substr(tileMap.size() - 4) : std::string();
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".rkm")
    {
        const std::string picture = tileMap.substr(0, tileMap.size() - 4) + "_lobby.png";
        if (VX::File* file = VX::OpenFile(picture, false))
        {
            delete file;
            image = picture;
        }
    }
    // The picture a map names is shown only from where the map may read.
    const std::string named = ini->GetValue("Lobby", "Image");
    std::string problem;
    if (named.empty())
        record.mImage = image;
    else if (MapFilePlace::Readable(named, path, problem))
        record.mImage = named;
    else
    {
        record.mImage = image;
        // Outlives the list, so a map refused once is not logged again each time a setup screen
        // reloads the maps.
        static std::set<std::string> said;
        if (said.insert(path).second)
            VX::System::CPrint("MapSelect: [Lobby] Image '%s' of '%s' is refused: %s", named.c_str(), path.c_str(),
                               problem.c_str());
    }
    record.mLevelID = levelId;
    VX::IniFile::Close(ini);
    mMaps.push_back(record);
}

// Enables an arrow when there is a map on its side of mCurrentMap. It also makes both arrows
// visible unless the list has exactly one map, so callers must be sure this is the host; a
// client's hidden arrows would appear.
void MapSelect::UpdateArrows()
{
    if (mNextArrow == nullptr || mPreviousArrow == nullptr)
        return;
    const int count = static_cast<int>(mMaps.size());
    struct Arrow
    {
        MenuButton* button;
        bool enabled;
    };
    const Arrow arrows[2] = {{mNextArrow, mCurrentMap < count - 1}, {mPreviousArrow, mCurrentMap > 0}};
    for (const Arrow& arrow : arrows)
    {
        if (arrow.enabled)
        {
            arrow.button->Enable();
            arrow.button->SetColor(arrow.button->IsHovered() ? kHoverBeige : kCaptionBlue);
        }
        else
        {
            // The leave call comes before the colour, so that the disabled colour is the last one
            // set.
            arrow.button->OnMouseLeave();
            arrow.button->SetColor(kDisabledArrow);
            arrow.button->Disable();
        }
        arrow.button->SetVisible(count != 1);
    }
}

// Both arrows share this callback; a button other than mNextArrow counts as previous.
void MapSelect::OnArrowClicked(Button* button, void* userData)
{
    MapSelect* self = static_cast<MapSelect*>(userData);
    self->OnArrow(button == self->mNextArrow ? 1 : 0);
}

// Stops at both ends instead of wrapping, but announces even when the index did not move. With an
// empty list the index becomes -1 or 0, and SendMapData's range check stops it there.
void MapSelect::OnArrow(int direction)
{
    const int count = static_cast<int>(mMaps.size());
    if (direction == 1)
        mCurrentMap = std::min(mCurrentMap + 1, count - 1);
    else
        mCurrentMap = std::max(mCurrentMap - 1, 0);
    UpdateArrows();
    SendMapData();
}

void MapSelect::SelectNext()
{
    const int count = static_cast<int>(mMaps.size());
    mCurrentMap = std::min(mCurrentMap + 1, count - 1);
    UpdateArrows();
    SendMapData();
}

// Greys the arrows without hiding them or touching the choice. The lock is not remembered
// anywhere: the next UpdateArrows, for example through SelectNext, ends it.
void MapSelect::LockArrows()
{
    if (gServer == nullptr)
        return;
    for (MenuButton* arrow : {mPreviousArrow, mNextArrow})
    {
        if (arrow == nullptr)
            continue;
        arrow->SetColor(kDisabledArrow);
        arrow->Disable();
    }
}

// Recomputes from the current position rather than enabling both, so an arrow at the end of the
// list stays disabled.
void MapSelect::UnlockArrows()
{
    if (gServer != nullptr)
        UpdateArrows();
}

// Sends the choice without touching the picture or the lines; those change in OnMapData.
void MapSelect::SendMapData()
{
    if (gServer == nullptr)
        return;
    const int count = static_cast<int>(mMaps.size());
    if (mCurrentMap < 0 || mCurrentMap >= count)
    {
        VX::System::CPrint("MapSelect::SendMapData(): mCurrentMap is out of range: %d / %d", mCurrentMap, count);
        return;
    }
    const std::string& path = mMaps[static_cast<size_t>(mCurrentMap)].mPath;
    std::string name;
    char buffer[32];
    // A custom map is sent as "custom_" and its checksum in decimal, since its path may differ on
    // another machine. The longest such name has 7 + 10 characters and fits the buffer with its
    // zero. Other maps are sent as their path.
    for (const CustomMapInfo& custom : gCustomMaps)
    {
        if (custom.mMapIniPath.find(path) != std::string::npos)
        {
            std::snprintf(buffer, sizeof(buffer), "custom_%u", custom.mChecksum);
            name = buffer;
        }
    }
    if (name.empty())
        name = path;
    // The message is one type byte, the name and a closing zero: "custom_12345" takes 1 + 12 + 1 =
    // 14 bytes.
    std::vector<char> bytes;
    bytes.push_back(static_cast<char>(SessionProtocol::MSG_MAP));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back('\0');
    if (VX::gNetwork != nullptr)
        VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                   true, 0);
}

// Makes the announced map current on this machine: resolves the name, replaces the map ini, points
// the save store at the level, then updates the pane, the profile and, on a host, the online
// report. A map that is not listed clears all of these except the profile and the report, and
// returns false.
bool MapSelect::OnMapData(const std::string& announced)
{
    // A custom map travels as its identity; this machine's own custom map
    // with that identity gives the path.
    std::string name = announced;
    bool custom = false;
    uint32_t identity = 0;
    if (name.find("custom") != std::string::npos)
    {
        const size_t underscore = name.find_last_of('_');
        const std::string digits = underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 10);
        // Everything after the last underscore must be a number. "custom_12x" stops at the x,
        // keeps its name as announced and is then compared with the listed paths like an ordinary
        // one.
        if (!digits.empty() && end != nullptr && *end == '\0')
        {
            identity = static_cast<uint32_t>(value);
            for (const CustomMapInfo& map : gCustomMaps)
            {
                if (map.mChecksum == identity)
                {
                    name = map.mMapIniPath;
                    custom = true;
                }
            }
        }
    }

    // Only a map of this machine's own list becomes the current map ini: the
    // announced name is a peer's text, not a path to open.
    mCurrentMap = -1;
    // The search ends at the first match. It must precede SetLevelID below, because
    // GetCurrentLevelID reads mCurrentMap.
    for (size_t i = 0; i < mMaps.size() && mCurrentMap < 0; ++i)
    {
        if (mMaps[i].mPath == name)
            mCurrentMap = static_cast<int>(i);
    }
    // The previous map's ini is closed before the global is replaced. With an unlisted map
    // gMapIniFile stays null, so its readers must allow for that.
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = mCurrentMap >= 0 ? VX::IniFile::Open(name) : nullptr;
    // The level's checkpoints go to its own folder; a custom map, listed
    // without a level id, has -1 and a folder named by its map ini.
    gSaveGameStore.SetLevelID(GetCurrentLevelID());
    gSaveGameStore.SetMapPath(mCurrentMap >= 0 ? name : std::string());

    SafeDelete(mPictureImage);
    if (mCurrentMap < 0)
    {
        mPictureImage = new ImageRect("data/user_interface/preplay/map/mappic.png", 0, 0, 256, 128);
        mPictureImage->ApplyTo(mPlaceholder);
        if (mPlaceholder != nullptr)
            mPlaceholder->SetVisible(true);
        if (mMissingLabel != nullptr)
            mMissingLabel->SetVisible(true);
        if (mPicture != nullptr)
            mPicture->SetTexture(nullptr);
        for (int line = 0; line < 5; ++line)
            SetValue(line, "", false);
        return false;
    }

    const MapRecord& record = mMaps[static_cast<size_t>(mCurrentMap)];
    if (mPlaceholder != nullptr)
        mPlaceholder->SetVisible(false);
    if (mMissingLabel != nullptr)
        mMissingLabel->SetVisible(false);
    if (!record.mImage.empty())
    {
        mPictureImage = new ImageRect(record.mImage, 0, 0, 256, 128);
        if (mPicture != nullptr)
        {
            mPicture->SetColor(kWhite);
            mPicture->SetTexture(nullptr);
            mPictureImage->ApplyTo(mPicture);
        }
    }

    // The leading space in the other lines parts the value from its caption; this line has no
    // caption and needs none.
    SetValue(0, custom ? Text("CUSTOM", kTextMap) + " - " + Text(record.mType, kTextMap) : Text(record.mType, kTextMap),
             false);
    SetValue(1, " " + Text(record.mArea, kTextMap), false);
    SetValue(2, " " + Text(record.mName, kTextMap), false);
    SetValue(3, " " + record.mFamilies, false);
    VX::IniFile* profile = ProfileIni();
    if (mPlayMode == MODE_SINGLE_PLAYER)
    {
        // The status is written first as completed or not, then overwritten in red when the level
        // is locked. Without a campaign profile the level counts as locked and Accept is disabled.
        SinglePlayerProfile* campaign = Campaign();
        const bool completed = campaign != nullptr && campaign->IsLevelCompleted(record.mLevelID);
        SetValue(4, " " + Text(completed ? "COMPLETED!" : "NOT COMPLETED!", kTextFrontEnd), false);
        if (profile != nullptr)
            profile->SetValue("Profile", "LastPlayedMap", mCurrentMap);
        CampaignSelectScreen* screen = gMainMenu != nullptr ? gMainMenu->GetCampaignSelectScreen() : nullptr;
        if (screen != nullptr)
            screen->ShowLevelResults(record.mLevelID);
        const bool unlocked = campaign != nullptr && campaign->IsLevelUnlocked(record.mLevelID);
        if (!unlocked)
            SetValue(4, " " + Text("LOCKED", kTextFrontEnd), true);
        if (screen != nullptr)
        {
            if (unlocked)
                screen->EnableAccept();
            else
                screen->DisableAccept();
        }
    }
    else
    {
        // The index into this machine's own list, which LoadMapList reads back next time; a client
        // stores its own position, not the host's.
        if (profile != nullptr)
            profile->SetValue("Profile", "LastPlayedMultiMap", mCurrentMap);
        SetValue(4, " " + Text(record.mSetup, kTextMap), false);
    }
    // The host's announcement lists the chosen map by its unlocalised keys;
    // the server browser localises both halves.
    if (gServer != nullptr)
    {
        if (custom)
        {
            SetReportedMapName("custom - " + record.mName);
            SetReportedMapCrc(static_cast<int>(identity));
        }
        else
            SetReportedMapName(record.mArea + " - " + record.mName);
        // atoi reads the leading digits, so "4" reports 4 and text without a number reports 0.
        SetReportedMaxPlayers(std::atoi(record.mFamilies.c_str()));
    }
    return true;
}

// The full text must be set before it is cut, as the cut works on the label's current text. The
// room left is the right edge minus the value's own x: in the lobby, behind a caption 50 wide, 142
// - 50 = 92.
void MapSelect::SetValue(int line, const std::string& text, bool red)
{
    Label* value = mValues[line];
    if (value == nullptr)
        return;
    value->SetText(text);
    value->SetTextColor(red ? kRed : kValueGreen);
    int x = 0, y = 0;
    mTextBox->GetChildPosition(value, &x, &y);
    value->TruncateToWidth(mText->rightEdge - x, "...");
}

Label* MapSelect::GetValueLabel(int line) const
{
    return line >= 0 && line < 5 ? mValues[line] : nullptr;
}

// -1 means either that no listed map is current or that the current one has no level id, as with
// custom maps.
int MapSelect::GetCurrentLevelID() const
{
    return mCurrentMap >= 0 && mCurrentMap < static_cast<int>(mMaps.size())
               ? mMaps[static_cast<size_t>(mCurrentMap)].mLevelID
               : -1;
}

int MapSelect::GetCurrentFamilies() const
{
    if (mCurrentMap < 0 || mCurrentMap >= static_cast<int>(mMaps.size()))
        return 2;
    const std::string& text = mMaps[static_cast<size_t>(mCurrentMap)].mFamilies;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be one number from 0 to 8. "4" gives 4, while "2-4", "9" and an empty
    // text all give 2.
    if (text.empty() || end == nullptr || *end != '\0' || value < 0 || value > 8)
        return 2;
    return static_cast<int>(value);
}

int MapSelect::GetLevelCapoXP(int levelId) const
{
    for (const MapRecord& record : mMaps)
    {
        if (record.mLevelID == levelId)
            return record.mCapoExperienceLimit;
    }
    return -1;
}

// Adds up the children of the levels with a smaller id, not counting the level itself, and caps
// the sum at 3. With 1, 2 and 2 children on levels 1 to 3, level 2 gets 1, level 3 gets 3 and
// level 4 gets 3 instead of 5. Ids are compared, not list positions, so a map with id -1 counts as
// before level 0 and up.
int MapSelect::CountChildrenBefore(int levelId) const
{
    int sum = 0;
    for (const MapRecord& record : mMaps)
    {
        if (record.mLevelID < levelId && record.mChildren > 0)
            sum += record.mChildren;
    }
    return std::min(sum, 3);
}

// The same selection by level id, without a cap. A map that sets no MaxCapoXP adds AddMap's
// default of 1000000, so 500 and an unset level give 1000500.
int MapSelect::SumCapoXPBefore(int levelId) const
{
    int sum = 0;
    for (const MapRecord& record : mMaps)
    {
        if (record.mLevelID < levelId && record.mCapoExperience > 0)
            sum += record.mCapoExperience;
    }
    return sum;
}
