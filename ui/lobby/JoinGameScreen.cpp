/*
 * Shows the list of games found on the local network or through the online master list, and takes
 * the player from a chosen row to a connected session. Init builds the widgets and starts a LAN
 * search; Update then polls that search once a call, and when it ends FillServerList sorts the
 * answers, drops unusable ones and builds the rows. A row's number doubles as the index of its
 * entry in mSearch, so entries and rows have to be rebuilt together. A click on a row asks its
 * host again and shows its players, and Join repeats that query before it checks and connects. A
 * successful ConnectToServer deletes the screen, which the static button callbacks reach through
 * gJoinGameScreen.
 */
#include "ui/lobby/JoinGameScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "engine/core/Input.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/ImageRect.h"
#include "game/core/CustomMaps.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/play/Game.h"
#include "platform/online/QueryReporter.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/GameSpyChat.h"
#include "ui/lobby/MapSelect.h"
#include "ui/lobby/OnlineReporting.h"
#include "ui/lobby/PasswordDialog.h"

// The button and scroll bar callbacks are static and carry only a number, so they find their
// screen here and do nothing while it is null.
JoinGameScreen* gJoinGameScreen = nullptr;
// Owned by this code: ShowMessage and ConnectToServer delete the old dialog before they store a
// new one, and Update deletes it once it has a result.
MessageDialog* gJoinMessageDialog = nullptr;
// While both counts are zero the status line stays blank. Init zeroes them, and Update refreshes
// them whenever no search is running.
int gOnlinePlayers = 0;
int gOnlineServers = 0;

namespace
{
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGrey(127, 127, 127, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kRowHover(0, 255, 0, 50);
const VX::RenderColor kRowSelected(0, 255, 0, 120);
const int kKeyF5 = 63;
// A full update of one entry waits this long for its host.
const uint32_t kEntryUpdateMs = 3000;
// The key state seen by the previous Update, which turns the held key into a single release event.
bool sF5WasDown = false;
// The lobby chat's title room unless a test puts its own counts in.
JoinGameScreen::ServerCountSource sServerCounts = [](int& hosting, int& members) {
    return gGameSpyChat.GetServerCounts(hosting, members);
};

// The default category serves this screen's captions and messages; ShownMapName passes 9 for the
// parts of a map name.
std::string Text(const char* key, int category = 7)
{
    return LocaleTable::Get().GetText(key, category);
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Without a timer the clock stands at 0.0, which is still a valid, non-negative click time for
// OnRowClicked.
double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

// The session is the only peer whose players the info pane may show.
const int kMaxShownPlayers = 8;

const char* const kPictureFolder = "data/user_interface/preplay/";
// Indexes mImages, which Init fills in the order of kImageFiles. A new picture has to go at the
// same place in both lists, or the pictures after it are swapped.
enum EImage
{
    IMAGE_LIST,
    IMAGE_BUTTONS,
    IMAGE_INFO,
    IMAGE_KEY,
    IMAGE_TRACK,
    IMAGE_UP,
    IMAGE_DOWN,
    IMAGE_LOGO,
    IMAGE_PROGRESS
};
struct ImageFile
{
    const char* file;
    int width, height;
};
// The service's logo place shows our own mark.
const ImageFile kImageFiles[] = {
    {"joingame/serverlist_bg.png", 768, 267}, {"joingame/buttonsbg.png", 315, 128},
    {"joingame/serverinfo.png", 447, 128},    {"joingame/key.png", 18, 9},
    {"joingame/scrollbg.png", 20, 267},       {"joingame/arrowup.png", 20, 23},
    {"joingame/arrowdown.png", 20, 23},       {"powered_by_tarnwick.png", 117, 27},
    {"joingame/updatingbg.png", 256, 99},
};

// Resets the widget to opaque white before the image is applied; with a null image the plain
// colour is all it gets.
void ShowImage(VX::Widget* widget, const ImageRect* image)
{
    widget->SetColor(VX::RenderColor(255, 255, 255, 255));
    if (image != nullptr)
        image->ApplyTo(widget);
}
} // namespace

JoinGameScreen::JoinGameScreen()
{
    if (gGame != nullptr)
        gGame->mJoinScreenOpen = true;
}

JoinGameScreen::~JoinGameScreen()
{
    Destroy();
    if (gGame != nullptr)
        gGame->mJoinScreenOpen = false;
}

// The one source of the version, "1.4.0". The label shows it, FillServerList colours and gates
// rows by it, and Join compares it with the host's answer as an exact string.
std::string JoinGameScreen::VersionText()
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d", 1, 4, 0);
    return text;
}

// Translates the outer parts of a name separately and drops whatever lies between them: "A - B -
// C" becomes the texts for "A" and "C" joined by " - ". With a single separator, first and last
// are the same position and nothing is lost. A name without one is returned untranslated.
std::string JoinGameScreen::ShownMapName(const std::string& reported)
{
    const size_t first = reported.find(" - ");
    if (first == std::string::npos)
        return reported;
    // The separator is three characters long, so last + 3 is where the final part starts.
    const size_t last = reported.rfind(" - ");
    return Text(reported.substr(0, first).c_str(), 9) + " - " + Text(reported.substr(last + 3).c_str(), 9);
}

// Replaces the source for the whole program, not for one screen, and it stays in place when the
// screen is reopened. An empty function is allowed: Update tests for it and then leaves the counts
// alone.
void JoinGameScreen::SetServerCountSource(ServerCountSource source)
{
    sServerCounts = std::move(source);
}

// Builds the widgets back to front in dependency order. The images come first because Picture, the
// scroll bar and the progress box draw from them, and the closing Refresh comes last because it
// opens that box and switches off the Join button.
void JoinGameScreen::Init()
{
    gOnlinePlayers = 0;
    gOnlineServers = 0;
    Container* root = UILayers::GetLayer(0);
    int w = 0, h = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&w, &h);
    mScreen = new Container(root, true);
    mScreen->SetRelativeSize(1.0f, 1.0f);
    mScreen->SetColor(kClear);
    if (root != nullptr)
        root->SetChildPosition(mScreen, 0, 0, -2);

    for (const ImageFile& file : kImageFiles)
        mImages.push_back(new ImageRect(std::string(kPictureFolder) + file.file, 0, 0, file.width, file.height));
    // The list, its headers and the info pane are placed from the middle of the screen, the
    // buttons and logo from the right edge. At a width of 1024 the 768 wide list runs from 128 to
    // 896, and the 315 wide button panel starts at 699 and ends 10 pixels short of the edge.
    Picture(mScreen, mImages[IMAGE_LIST], w / 2 - 384, 103, -1);
    Picture(mScreen, mImages[IMAGE_BUTTONS], w - 325, 412, -1);
    Picture(mScreen, mImages[IMAGE_INFO], w / 2 - 384, 412, -1);
    Picture(mScreen, mImages[IMAGE_LOGO], w - 140, h - 40, -1);

    // The order of the headers is the column number used by SetSortColumn and by the key table in
    // SortServers, so all three have to change together.
    const char* headers[] = {"SERVER NAME", "MAP NAME", "VERSION", "PLAYERS", "PING", "P/W"};
    const int headerX[] = {-360, -185, 92, 176, 255, 326};
    for (int i = 0; i < 6; ++i)
    {
        MenuButton* header = new MenuButton(mScreen, false, i == 0 ? kCream : kBlue, i == 0 ? kWhite : kCream);
        header->SetFont("Impact", 19, 0, kBlack);
        header->SetText(Text(headers[i]));
        header->SetTextColor(i == 0 ? kCream : kBlue);
        // The column number travels inside the user data pointer itself; OnHeaderButton casts it
        // back, and nothing is allocated or freed.
        header->SetCallback(&JoinGameScreen::OnHeaderButton, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        mScreen->SetChildPosition(header, w / 2 + headerX[i], 107, -3);
        mHeaders.push_back(header);
    }
    mScrollBar = new ScrollBar(mScreen);
    // The track lies between the two arrows: it starts below the 23 high upper one and is 221
    // long, which ends it at 244, where the lower arrow begins. 244 + 23 gives the bar's full 267.
    mScrollBar->SetTrackOffset(23);
    mScrollBar->SetTrackLength(244 - 23);
    mScrollBar->SetSize(20, 267);
    mScreen->SetChildPosition(mScrollBar, w / 2 + 364, 103, -3);
    mScrollBar->mThumb->SetColor(kGreen);
    ShowImage(mScrollBar->mTrack, mImages[IMAGE_TRACK]);
    mScrollBar->mUpButton->SetSize(20, 23);
    ShowImage(mScrollBar->mUpButton, mImages[IMAGE_UP]);
    mScrollBar->SetChildPosition(mScrollBar->mUpButton, 0, 0, -1);
    mScrollBar->mDownButton->SetSize(20, 23);
    ShowImage(mScrollBar->mDownButton, mImages[IMAGE_DOWN]);
    mScrollBar->SetChildPosition(mScrollBar->mDownButton, 0, 244, -1);
    mScrollBar->SetCallback(&JoinGameScreen::OnScrollBar, nullptr);
    mScrollBar->SetPosition(0.0f);

    mList = new ScrollArea(mScreen);
    mList->SetSize(720, 20);
    mList->SetColor(kClear);
    mScreen->SetChildPosition(mList, w / 2 - 361, 127, -3);
    // The visible window is 218 high while the content grows with the rows. FillServerList divides
    // by the same 218 to size the thumb, so the two numbers have to agree.
    mList->SetViewSize(720, 218);
    mList->ResetScroll();

    mStatus = new Label(mScreen);
    mStatus->SetFont("Arial", 16, 0, kBlack);
    mStatus->SetTextColor(kGrey);
    mStatus->SetColor(kClear);
    mScreen->SetChildPosition(mStatus, w / 2, 350, -3);

    struct ButtonPlace
    {
        const char* caption;
        int id, x, y;
    };
    const ButtonPlace places[] = {{"REFRESH LAN", BTN_REFRESH_LAN, -313, 423},
                                  {"REFRESH ONLINE", BTN_REFRESH_ONLINE, -163, 423},
                                  {"CANCEL", BTN_CANCEL, -313, 480},
                                  {"JOIN", BTN_JOIN, -163, 480}};
    for (const ButtonPlace& place : places)
    {
        MenuButton* button = new MenuButton(mScreen, false, kBlue, kCream);
        button->SetFont("Impact", 19, 0, kBlack);
        button->SetSize(142, 49);
        button->SetText(Text(place.caption));
        button->SetTextColor(kBlue);
        button->SetCallback(&JoinGameScreen::OnButtonClicked, reinterpret_cast<void*>(static_cast<intptr_t>(place.id)));
        // The button column keeps its distance from the right edge.
        mScreen->SetChildPosition(button, w + place.x, place.y, -3);
        mButtons.push_back(button);
        if (place.id == BTN_JOIN)
            mJoinButton = button;
    }
    SetJoinEnabled(false);

    mPlayersCaption = new Label(mScreen);
    mPlayersCaption->SetFont("Impact", 19, 0, kBlack);
    mPlayersCaption->SetTextColor(kBlue);
    mPlayersCaption->SetColor(kClear);
    mPlayersCaption->SetText(Text("Players on server:"));
    mScreen->SetChildPosition(mPlayersCaption, w / 2 - 364, 414, -3);

    mVersionLabel = new Label(mScreen);
    mVersionLabel->SetFont("Arial", 16, 0, kBlack);
    mVersionLabel->SetTextColor(kGreen);
    mVersionLabel->SetColor(kClear);
    mVersionLabel->SetText("Version: " + VersionText());
    // Right-aligned with a 20 pixel margin, so the text and font have to be set before the width
    // is read. At a width of 1024 a 100 wide text starts at 904.
    mScreen->SetChildPosition(mVersionLabel, w - 20 - mVersionLabel->GetTextWidth(), 30, -3);

    if (gInput)
        gInput->UnAcquire();
    // The answer changes nothing: without the service the screen still
    // searches the local network.
    IsOnlineServiceAvailable();
    mUpdating = false;
    Refresh(false);
}

// Can be called twice: the null mScreen left by the first call ends the second at once.
// ConnectToServer depends on this, since it calls Destroy and the destructor then calls it again.
void JoinGameScreen::Destroy()
{
    if (mScreen == nullptr)
        return;
    // Children go before their parents: the progress box, the rows before the list that holds
    // them, and mScreen after all that was made inside it. The images are freed only after the
    // pictures that show them.
    HideProgress();
    ClearRows();
    for (Label* label : mPlayerLabels)
        delete label;
    mPlayerLabels.clear();
    mSearch.Halt();
    mSearch.Clear();
    for (MenuButton* header : mHeaders)
        delete header;
    mHeaders.clear();
    for (MenuButton* button : mButtons)
        delete button;
    mButtons.clear();
    mJoinButton = nullptr;
    delete mStatus;
    delete mVersionLabel;
    delete mPlayersCaption;
    delete mList;
    delete mScrollBar;
    mScrollBar = nullptr;
    for (VX::Widget* picture : mPictures)
        delete picture;
    mPictures.clear();
    for (ImageRect* image : mImages)
        delete image;
    mImages.clear();
    delete mScreen;
    mStatus = mVersionLabel = mPlayersCaption = nullptr;
    mList = nullptr;
    mScreen = nullptr;
}

// Does nothing before Init has made the button or after Destroy has dropped it. The text is greyed
// by hand along with the state change.
void JoinGameScreen::SetJoinEnabled(bool enabled)
{
    if (mJoinButton == nullptr)
        return;
    if (enabled)
        mJoinButton->Enable();
    else
        mJoinButton->Disable();
    mJoinButton->SetTextColor(enabled ? kBlue : kGrey);
}

// Puts up a centred box with an Abort button, replacing one that is already open, so a second
// refresh does not leak the first box. The index check on mImages lets it work without the
// background picture.
void JoinGameScreen::ShowProgress(const char* key)
{
    HideProgress();
    Container* root = UILayers::GetLayer(0);
    int w = 0, h = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&w, &h);
    mProgress = new Container(root, true);
    mProgress->SetSize(256, 99);
    mProgress->SetColor(kClear);
    mProgressBackground = new VX::Widget(mProgress);
    mProgressBackground->SetSize(256, 99);
    mProgressBackground->Disable();
    ShowImage(mProgressBackground, mImages.size() > IMAGE_PROGRESS ? mImages[IMAGE_PROGRESS] : nullptr);
    mProgress->SetChildPosition(mProgressBackground, 0, 0, 0);
    mProgressLabel = new Label(mProgress);
    mProgressLabel->SetFont("Impact", 19, 0, kBlack);
    mProgressLabel->SetTextColor(kBlue);
    mProgressLabel->SetColor(kClear);
    mProgressLabel->SetText(Text(key));
    mProgress->SetChildPosition(mProgressLabel, 15, 3, -1);
    mAbortButton = new MenuButton(mProgress, false, kBlue, kCream);
    mAbortButton->SetFont("Impact", 19, 0, kBlack);
    mAbortButton->SetSize(239, 25);
    mAbortButton->SetText(Text("Abort"));
    mAbortButton->SetTextColor(kBlue);
    mAbortButton->SetCallback(&JoinGameScreen::OnAbortButton, nullptr);
    mProgress->SetChildPosition(mAbortButton, 8, 65, -1);
    if (root != nullptr)
    {
        root->SetChildPosition(mProgress, w / 2 - 128, h / 2 - 50, -100000);
        // The box takes the root's capture while it is up. HideProgress has to give it back.
        root->SetCapture(mProgress);
    }
}

void JoinGameScreen::HideProgress()
{
    if (mProgress == nullptr)
        return;
    // Capture is released before the box is deleted, or the root would keep a pointer to a dead
    // container. It is left alone when something else has taken it since.
    Container* root = UILayers::GetLayer(0);
    if (root != nullptr && root->GetCapture() == mProgress)
        root->SetCapture(nullptr);
    delete mAbortButton;
    delete mProgressLabel;
    delete mProgressBackground;
    mProgressBackground = nullptr;
    delete mProgress;
    mAbortButton = nullptr;
    mProgressLabel = nullptr;
    mProgress = nullptr;
}

// Throws away the running search and its entries and starts a new one; the result arrives later,
// through Update. It does not remove the rows, so a caller with a filled list clears them first,
// as OnButton does, because their numbers would point into an emptied entry list.
void JoinGameScreen::Refresh(bool online)
{
    if (gInput)
        gInput->UnAcquire();
    mSearch.Halt();
    mUpdating = false;
    for (Label* label : mPlayerLabels)
        delete label;
    mPlayerLabels.clear();
    SetJoinEnabled(false);
    mSearch.Clear();
    mOnline = online;
    if (online)
    {
        ShowProgress("Updating online serverlist...");
        // The box is up while the list is fetched; without a master list,
        // or when it does not answer, the update ends empty.
        if (gRenderer && gRenderer->BeginFrame())
        {
            gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
            if (VX::gSystem)
                VX::gSystem->UIDraw();
            gRenderer->EndFrame();
        }
        mSearch.StartOnline(OnlineMasterAddress());
        mUpdating = true;
        return;
    }
    ShowProgress("Searching LAN...");
    uint16_t first = 0;
    uint16_t last = 0;
    // The ports to probe come from the query reporter rather than from a second set of constants
    // here.
    Online::QueryReporter::QueryPortRange(first, last);
    mSearch.Start(Online::ServerSearch::DiscoveryAddresses(), first, last);
    mUpdating = true;
    if (mStatus)
        mStatus->SetText("");
}

// Halts the search without clearing it, so the entries stay available to FillServerList.
void JoinGameScreen::StopUpdate()
{
    mSearch.Halt();
    mUpdating = false;
}

// An abort still lists whatever entries the search holds at that moment.
void JoinGameScreen::OnAbort()
{
    StopUpdate();
    FillServerList();
    HideProgress();
}

// Runs once per frame in fixed order: an open message dialog blocks the rest, then F5, the status
// line, and last either the online counts or the running search.
void JoinGameScreen::Update()
{
    const bool f5 = gInput != nullptr && gInput->IsKeyDown(kKeyF5);
    if (gJoinMessageDialog != nullptr)
    {
        if (gJoinMessageDialog->mResult != -1)
        {
            delete gJoinMessageDialog;
            gJoinMessageDialog = nullptr;
        }
        // The key state is recorded even while the dialog is up, so an F5 released behind it does
        // not start a refresh after it closes.
        sF5WasDown = f5;
        return;
    }
    // F5 acts on its release, and never while an update runs.
    if (!mUpdating && sF5WasDown && !f5)
    {
        // Stored before the refresh and the early return; otherwise the same release would be seen
        // again on a later call.
        sF5WasDown = f5;
        OnButton(mOnline ? BTN_REFRESH_ONLINE : BTN_REFRESH_LAN);
        return;
    }
    sF5WasDown = f5;
    if (mStatus != nullptr)
    {
        std::string status;
        if (gOnlinePlayers != 0 || gOnlineServers != 0)
        {
            // The translation is a format with two numbers; it is filled in
            // here, so a stray conversion in a language file prints as text.
            status = Text("%d players online - %d servers");
            // The first remaining %d is replaced each time, players before servers, so 12 and 3
            // give "12 players online - 3 servers". A translation has to keep that order. One with
            // fewer placeholders simply shows fewer numbers.
            for (int value : {gOnlinePlayers, gOnlineServers})
            {
                const size_t at = status.find("%d");
                if (at != std::string::npos)
                    status.replace(at, 2, std::to_string(value));
            }
        }
        mStatus->SetText(status);
        int w = 0, h = 0;
        if (gRenderer)
            gRenderer->GetScreenSize(&w, &h);
        // Centred anew on each call because the width changes with the numbers and the language.
        if (mScreen != nullptr)
            mScreen->SetChildPosition(mStatus, w / 2 - mStatus->GetTextWidth() / 2, 350, -3);
    }
    if (!mUpdating)
    {
        // The list's own count stands for games the chat does not see.
        int hosting = 0, members = 0;
        if (sServerCounts && sServerCounts(hosting, members))
        {
            const int listed = static_cast<int>(mSearch.GetEntries().size());
            // The larger number wins for both. With 3 games listed, and 10 members and 2 hosting
            // reported by the source, the line shows 10 players and 3 servers. The text was set
            // above, so new counts appear on the next call.
            gOnlinePlayers = std::max(listed, members);
            gOnlineServers = std::max(listed, hosting);
        }
        return;
    }
    bool finished = false;
    if (mSearch.IsRunning())
        mSearch.Think(finished);
    else
        finished = true;
    if (finished)
    {
        mUpdating = false;
        FillServerList();
        HideProgress();
    }
}

// Frees the widgets made for the rows but leaves mSearch and the selection as they are.
void JoinGameScreen::ClearRows()
{
    for (Row& row : mRows)
    {
        for (Label* label : row.labels)
            delete label;
        delete row.key;
        delete row.button;
    }
    mRows.clear();
}

// Choosing the current column again flips the direction; a new column starts ascending. The caller
// has to refill the list for it to show.
void JoinGameScreen::SetSortColumn(int column)
{
    if (column == mSortColumn)
        mSortAscending = !mSortAscending;
    else
    {
        mSortColumn = column;
        mSortAscending = true;
    }
}

// Reorders the entries in mSearch themselves, so rows built earlier no longer match and
// FillServerList clears them first. The sort is stable: sorting by name and then by ping leaves
// equal pings in name order.
void JoinGameScreen::SortServers()
{
    static const char* const keys[] = {"hostname", "mapname", "gamever", "numplayers", "ping", "password"};
    // Clamped to the six keys, so an odd column number cannot read outside the table. Columns 0 to
    // 2 compare as lower-case text, 3 to 5 as numbers.
    const int column = std::max(0, std::min(5, mSortColumn));
    const bool text = column <= 2;
    const std::string key = keys[column];
    const bool ascending = mSortAscending;
    std::stable_sort(mSearch.GetEntries().begin(), mSearch.GetEntries().end(),
                     [&](const Online::ServerSearch::Entry& a, const Online::ServerSearch::Entry& b) {
                         if (text)
                         {
                             const std::string x = Lower(a.GetString(key, ""));
                             const std::string y = Lower(b.GetString(key, ""));
                             // Descending order swaps the operands instead of negating the result:
                             // a negated "less" would be true for equal values, which
                             // std::stable_sort does not allow.
                             return ascending ? x < y : y < x;
                         }
                         // The ping is a field of the entry, not one of the host's reported
                         // values; a missing player count or password value sorts as 0.
                         const int x = key == "ping" ? a.ping : a.GetInt(key, 0);
                         const int y = key == "ping" ? b.ping : b.GetInt(key, 0);
                         return ascending ? x < y : y < x;
                     });
}

// Rebuilds the rows from the entries and rewinds the scroll position. Entries that get no row are
// erased from mSearch as well, which keeps row n and entry n the same game for ShowServerInfo and
// Join.
void JoinGameScreen::FillServerList()
{
    ClearRows();
    SortServers();
    std::vector<Online::ServerSearch::Entry>& entries = mSearch.GetEntries();
    const std::string version = VersionText();
    int y = 20;
    size_t i = 0;
    while (i < entries.size())
    {
        const Online::ServerSearch::Entry& e = entries[i];
        const int numPlayers = e.GetInt("numplayers", -1);
        const int maxPlayers = e.GetInt("maxplayers", -1);
        // An answer without a size is no game of ours.
        if (maxPlayers < 0)
        {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            // The index stays put because the erase has moved the next entry into this place. The
            // reference e is no longer valid from here on.
            continue;
        }
        const std::string mapName = e.GetString("mapname", "");
        const std::string gameVersion = e.GetString("gamever", "0.0");
        Row row;
        row.green = numPlayers != maxPlayers && gameVersion == version;
        bool mapPresent = true;
        // Only names containing "custom" are checked against the installed maps; other maps are
        // taken as present.
        if (mapName.find("custom") != std::string::npos)
        {
            // The answer is read as a signed number and the cast restores the unsigned checksum:
            // -2 becomes 4294967294.
            const uint32_t crc = static_cast<uint32_t>(e.GetInt("mapcrc", 0));
            mapPresent = std::any_of(gCustomMaps.begin(), gCustomMaps.end(),
                                     [crc](const CustomMapInfo& map) { return map.mChecksum == crc; });
            if (!mapPresent)
                row.green = false;
        }
        row.joinable = numPlayers < maxPlayers && gameVersion == version && mapPresent;
        row.shownMap = ShownMapName(mapName);
        const VX::RenderColor colour = row.green ? kGreen : kRed;
        const std::string columns[] = {e.GetString("hostname", ""), row.shownMap, gameVersion,
                                       std::to_string(numPlayers) + " / " + std::to_string(maxPlayers),
                                       std::to_string(e.ping)};
        const int columnX[] = {0, 177, 460, 546, 622};
        // The labels and the key picture are disabled widgets; the row button, laid over the same
        // 720 by 20 strip, is what carries the click.
        for (int c = 0; c < 5; ++c)
        {
            Label* label = new Label(mList);
            label->SetFont("Arial", 16, 0, kBlack);
            label->SetTextColor(colour);
            label->SetColor(kClear);
            label->SetText(columns[c]);
            label->Disable();
            mList->SetChildPosition(label, columnX[c], y, -10);
            row.labels.push_back(label);
        }
        if (e.GetInt("password", 0) != 0)
        {
            row.key = new VX::Widget(mList);
            row.key->SetSize(18, 9);
            row.key->Disable();
            ShowImage(row.key, mImages.size() > IMAGE_KEY ? mImages[IMAGE_KEY] : nullptr);
            mList->SetChildPosition(row.key, 690, y + 3, -10);
        }
        // Taken before the push_back, so it is the index this row is about to get.
        const int rowNumber = static_cast<int>(mRows.size());
        row.button = new MenuButton(mList, true, kClear, kRowHover);
        row.button->SetSize(720, 20);
        row.button->SetColor(kClear);
        row.button->SetCallback(&JoinGameScreen::OnRowButton, reinterpret_cast<void*>(static_cast<intptr_t>(rowNumber)));
        mList->SetChildPosition(row.button, 0, y - 2, -11);
        mRows.push_back(row);
        y += 20;
        ++i;
    }
    // One spare row height covers the gap above the first row at y = 20. Three rows give 80, and
    // twenty give 420, for a thumb of 218 / 420, about 0.52 of the track. The spare 20 also keeps
    // the division below from being by zero when the list is empty.
    const int height = 20 * static_cast<int>(mRows.size()) + 20;
    mList->SetSize(720, height);
    if (mScrollBar != nullptr)
    {
        mScrollBar->SetThumbSize(218.0f / static_cast<float>(height));
        mScrollBar->SetPosition(0.0f);
    }
    mList->SetScrollPosition(0.0f);
}

void JoinGameScreen::OnScroll(float position)
{
    if (mList != nullptr)
        mList->SetScrollPosition(position);
}

void JoinGameScreen::OnScrollBar(float position, void*)
{
    if (gJoinGameScreen != nullptr)
        gJoinGameScreen->OnScroll(position);
}

VX::Widget* JoinGameScreen::Picture(Container* parent, ImageRect* image, int x, int y, int z)
{
    VX::Widget* picture = new VX::Widget(parent);
    picture->SetSize(image->mWidth, image->mHeight);
    picture->Disable();
    ShowImage(picture, image);
    parent->SetChildPosition(picture, x, y, z);
    mPictures.push_back(picture);
    return picture;
}

// Moves the highlight, shows the host's players, and joins on a double click.
void JoinGameScreen::OnRowClicked(int row)
{
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return;
    const double now = Now();
    // The earlier click may have been on another row.
    const bool doubleClick = mLastClickTime >= 0.0 && now - mLastClickTime < 0.5;
    mLastClickTime = now;
    mPreviousRow = mSelectedRow;
    mSelectedRow = row;
    // The old row is reset before the new one is coloured, so clicking the selected row again
    // leaves it highlighted. The range check covers a list that has become shorter since.
    if (mPreviousRow >= 0 && mPreviousRow < static_cast<int>(mRows.size()))
    {
        mRows[static_cast<size_t>(mPreviousRow)].button->SetColor(kClear);
        mRows[static_cast<size_t>(mPreviousRow)].button->SetNormalColor(kClear);
        mRows[static_cast<size_t>(mPreviousRow)].button->SetOverColor(kRowHover);
    }
    MenuButton* button = mRows[static_cast<size_t>(row)].button;
    button->SetColor(kRowSelected);
    button->SetNormalColor(kRowSelected);
    button->SetOverColor(kRowSelected);
    const bool joinable = mRows[static_cast<size_t>(row)].joinable;
    if (joinable)
        SetJoinEnabled(true);
    // Comes before the join because a successful join deletes this object.
    ShowServerInfo();
    if (doubleClick && joinable)
        OnButton(BTN_JOIN);
}

// Replaces the player names in the info pane with those of the selected host, after asking it
// again. Without a valid selection the pane is just emptied.
void JoinGameScreen::ShowServerInfo()
{
    for (Label* label : mPlayerLabels)
        delete label;
    mPlayerLabels.clear();
    if (mSelectedRow < 0 || mSelectedRow >= static_cast<int>(mSearch.GetEntries().size()))
        return;
    mSearch.UpdateEntry(static_cast<size_t>(mSelectedRow), kEntryUpdateMs);
    // Fetched after the update so that the fresh answer is read.
    const Online::ServerSearch::Entry& e = mSearch.GetEntries()[static_cast<size_t>(mSelectedRow)];
    // The count comes from a remote answer: never more labels than the
    // session has slots or the answer has names.
    int reportedNames = 0;
    // Counts names without a gap from player_0. If the host claims 5 players but sends player_0 to
    // player_2, 3 labels are made; a negative claim makes none.
    while (reportedNames < kMaxShownPlayers && e.values.count("player_" + std::to_string(reportedNames)) != 0)
        ++reportedNames;
    const int count = std::min(e.GetInt("numplayers", 0), reportedNames);
    int w = 0, h = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&w, &h);
    for (int p = 0; p < count; ++p)
    {
        Label* label = new Label(mScreen);
        label->SetFont("Impact", 19, 0, kBlack);
        label->SetTextColor(kBlue);
        label->SetColor(kClear);
        label->SetText(e.GetString("player_" + std::to_string(p), "Player"));
        label->Disable();
        // Two columns of four: player 5 goes to the right-hand one, offset 256, at y = 440 + 20 *
        // 1 = 460.
        mScreen->SetChildPosition(label, w / 2 - 384 + (p < 4 ? 36 : 256), 440 + 20 * (p % 4), -3);
        mPlayerLabels.push_back(label);
    }
}

void JoinGameScreen::ShowMessage(const char* key)
{
    delete gJoinMessageDialog;
    gJoinMessageDialog = MessageDialog::Show(Text(key), MessageDialog::KIND_OK, UILayers::GetLayer(0), "Impact", 29,
                                             "Impact", 29, kBlue, kCream, kWhite);
}

void JoinGameScreen::OnButton(int id)
{
    switch (id)
    {
    case BTN_CANCEL:
        MainMenu::PrePlayButtonCallback(0, 0);
        break;
    case BTN_REFRESH_LAN:
    case BTN_REFRESH_ONLINE:
        // A selection of -1 fails the range checks in Join and ShowServerInfo, so the old choice
        // cannot pick an entry of the new search.
        mSelectedRow = -1;
        mPreviousRow = -1;
        ClearRows();
        Refresh(id == BTN_REFRESH_ONLINE);
        break;
    case BTN_JOIN:
        Join();
        break;
    default:
        break;
    }
}

// Checks the selected host against a fresh answer, since the row may be out of date, asks for a
// password if one is needed, and connects.
void JoinGameScreen::Join()
{
    if (gInput)
        gInput->UnAcquire();
    if (mSelectedRow < 0 || mSelectedRow >= static_cast<int>(mSearch.GetEntries().size()))
        return;
    // Join stays off after a failed attempt until a joinable row is clicked again.
    SetJoinEnabled(false);
    const size_t index = static_cast<size_t>(mSelectedRow);
    if (!mSearch.UpdateEntry(index, kEntryUpdateMs))
        return;
    // A copy, because the password dialog runs in between and ConnectToServer deletes the screen
    // that owns mSearch.
    const Online::ServerSearch::Entry e = mSearch.GetEntries()[index];
    // If the answer lacks both numbers, -1 >= -1 holds and the host counts as full.
    if (e.GetInt("numplayers", -1) >= e.GetInt("maxplayers", -1))
    {
        ShowMessage("Server full!");
        return;
    }
    if (e.GetString("gamever", "0.0") != VersionText())
    {
        ShowMessage("Wrong version!");
        return;
    }
    const int password = e.GetInt("password", 0);
    // Cleared first, so a password typed for an earlier host does not go along to one that needs
    // none.
    if (gGame)
        gGame->mPassword.clear();
    if (password != 0)
    {
        PasswordDialog* dialog = new PasswordDialog();
        gPasswordDialog = dialog;
        dialog->Init(password);
        const bool accepted = dialog->Run();
        // The text has to be read before the dialog is deleted.
        const std::string typed = dialog->GetText();
        delete dialog;
        if (!accepted)
            return;
        if (gGame)
            gGame->mPassword = typed;
    }
    // Has to stay the last statement: on success this object no longer exists when the call
    // returns.
    ConnectToServer(e.address);
}

void JoinGameScreen::OnButtonClicked(Button*, void* userData)
{
    if (gJoinGameScreen != nullptr)
        gJoinGameScreen->OnButton(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

void JoinGameScreen::OnRowButton(Button*, void* userData)
{
    if (gJoinGameScreen != nullptr)
        gJoinGameScreen->OnRowClicked(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

void JoinGameScreen::OnHeaderButton(Button*, void* userData)
{
    JoinGameScreen* self = gJoinGameScreen;
    if (self == nullptr)
        return;
    const int column = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    for (size_t i = 0; i < self->mHeaders.size(); ++i)
    {
        const bool clicked = static_cast<int>(i) == column;
        self->mHeaders[i]->SetTextColor(clicked ? kCream : kBlue);
        self->mHeaders[i]->SetNormalColor(clicked ? kCream : kBlue);
        self->mHeaders[i]->SetOverColor(clicked ? kWhite : kCream);
    }
    // The sort state changes before the refill, which reads it.
    self->SetSortColumn(column);
    self->FillServerList();
}

void JoinGameScreen::OnAbortButton(Button*, void*)
{
    if (gJoinGameScreen != nullptr)
        gJoinGameScreen->OnAbort();
}

// Returns true with the session connected and the join screen gone. On failure it returns false,
// with a message left in gJoinMessageDialog and the join screen not deleted here.
bool ConnectToServer(const std::string& address)
{
    MessageDialog* notice = MessageDialog::Show(Text("Connecting to server..."), MessageDialog::KIND_NOTICE,
                                                UILayers::GetLayer(0), "Impact", 29, "Impact", 29, kBlue, kCream,
                                                kWhite);
    // Draws the notice at once, because the network calls below run before the next regular frame.
    MainMenu::DrawOneFrame();
    // The order matters: the carrier is chosen before hosts are enumerated, and Connect further
    // down gets no address, so it relies on this enumeration.
    if (VX::gNetwork == nullptr || !VX::gNetwork->SetCarrier(VX::Network::CARRIER_NETWORK) ||
        VX::gNetwork->EnumHosts(address.c_str()) == 0)
    {
        delete notice;
        delete gJoinMessageDialog;
        gJoinMessageDialog = MessageDialog::Show(Text("Host enumeration failed!"), MessageDialog::KIND_OK,
                                                 UILayers::GetLayer(0), "Impact", 29, "Impact", 29, kBlue, kCream,
                                                 kWhite);
        return false;
    }
    MainMenu* menu = gMainMenu;
    // Made before Connect, so a failed connection has to undo it: through CloseScreens when the
    // menu holds the pointer, by hand when there is no menu.
    GameSetupScreen* setup = new GameSetupScreen();
    setup->Init(false);
    if (menu != nullptr)
    {
        menu->mGameSetupScreen = setup;
        menu->OpenHallOfFame(1);
    }
    if (!VX::gNetwork->Connect(0))
    {
        delete notice;
        if (menu != nullptr)
            menu->CloseScreens();
        else
        {
            setup->Destroy();
            delete setup;
        }
        delete gJoinMessageDialog;
        gJoinMessageDialog = MessageDialog::Show(Text("Connection failed!"), MessageDialog::KIND_OK,
                                                 UILayers::GetLayer(0), "Impact", 29, "Impact", 29, kBlue, kCream,
                                                 kWhite);
        return false;
    }
    delete notice;
    VX::gNetwork->ChangeNick(MainMenu::HostNick());
    if (menu != nullptr)
    {
        menu->mMapSelect = new MapSelect();
        menu->mMapSelect->Init(MapSelect::MODE_MULTIPLAYER, false);
        // The joined player's set-up is titled as the host's: the join
        // list's title, set under the list, would stand over its tables.
        menu->SetTitleText("MULTIPLAYER", 783);
    }
    // Callers touch the screen no more.
    if (gJoinGameScreen != nullptr)
    {
        gJoinGameScreen->Destroy();
        delete gJoinGameScreen;
        // Nulled so that a late button or scroll callback finds no screen and returns.
        gJoinGameScreen = nullptr;
    }
    return true;
}
