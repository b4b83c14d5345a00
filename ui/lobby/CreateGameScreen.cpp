/*
 * Builds the panel where a host names a game, sets its password and announces it online or on the
 * LAN. Button clicks, a failed listing and the withdrawal before a game all pass through OnAction,
 * which hands on the name and password before it announces or withdraws. mAnnounced holds the
 * state: Announce locks the boxes and the map arrows, Withdraw frees them. The name is kept in the
 * user's settings, the password only in its box and the server.
 */
#include "ui/lobby/CreateGameScreen.h"

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Input.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/MapSelect.h"
#include "ui/lobby/OnlineReporting.h"

// The static callbacks reach the screen through this, so they test it for null.
CreateGameScreen* gCreateGameScreen = nullptr;

namespace
{
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kBoxColour(30, 37, 46, 255);
const char* const kDefaultName = "TARNWICK Server";

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, 7);
}

// The boxes' texts are read when an action or update needs them, so single keys call for no work.
void IgnoreKey(std::string, int) {}

// Goes through the screen when there is one, so its buttons and boxes return to the unannounced
// state too; otherwise only the reporting has to stop.
void WithdrawOnAddError()
{
    if (gCreateGameScreen != nullptr)
        gCreateGameScreen->OnAction(CreateGameScreen::ACTION_WITHDRAW);
    else
        StopOnlineReporting();
}

// Widens the action to a pointer's size before it travels as callback data; OnButton turns it
// back.
intptr_t ActionOf(int action)
{
    return static_cast<intptr_t>(action);
}
} // namespace

CreateGameScreen::~CreateGameScreen()
{
    Destroy();
}

// Turns a map's player text into a limit from 2 to Server::kNumSlots. The whole text must be a
// number: "1", "2-4" and an empty text all give 2. A number too large for long is cut to the slot
// count as well.
int CreateGameScreen::AdmittedPlayers(const std::string& numPlayers)
{
    char* end = nullptr;
    const long value = std::strtol(numPlayers.c_str(), &end, 10);
    if (numPlayers.empty() || end == nullptr || *end != 0)
        return 2;
    if (value < 2)
        return 2;
    return value > Server::kNumSlots ? Server::kNumSlots : static_cast<int>(value);
}

// Expects no panel from an earlier call, since it overwrites the widget pointers without deleting
// anything; Destroy comes first.
void CreateGameScreen::Init()
{
    Container* parent = gMainMenu != nullptr && gMainMenu->GetRoot() != nullptr ? gMainMenu->GetRoot()
                                                                                 : UILayers::GetLayer(0);
    mPanelImage = new ImageRect("data/user_interface/preplay/multiplayer/createmp_leftwindow.png", 0, 0, 212, 128);
    mButtonImage = new ImageRect("data/user_interface/preplay/multiplayer/createmp_smallbutton.png", 0, 0, 85, 23);
    mBoxImage = new ImageRect("data/user_interface/preplay/Player_Name_Bck_Over.png", 0, 0, 116, 16);

    mPanel = new Container(parent, true);
    mPanel->SetSize(212, 128);
    mPanel->SetColor(kClear);
    // The panel keeps its place above the bottom edge whatever the screen's
    // height. On a screen no wider than the menu's 800 columns the map's
    // picture and its arrows need every column between the panel and the
    // slots, so the panel moves to the screen's edge.
    if (parent != nullptr)
    {
        int parentWidth = 0, parentHeight = 0;
        parent->GetSize(&parentWidth, &parentHeight);
        // Half the width beyond 800, held between 0 and 15: a parent 800 wide gives 0, 820 gives
        // 10 and 1024 gives 15.
        const int left = std::min(15, std::max(0, (parentWidth - 800) / 2));
        // The panel is 128 high, so starting 188 above the bottom leaves 60 free below it.
        parent->SetChildPosition(mPanel, left, parentHeight - 188, -5);
    }
    mBackground = new VX::Widget(mPanel);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    mBackground->SetColor(kBlue);
    mBackground->Disable();
    mPanelImage->ApplyTo(mBackground);
    mPanel->SetChildPosition(mBackground, 0, 0, 0);

    VX::IniFile* user = VX::IniFile::Open("config/user.ini", false);
    const std::string name = user != nullptr ? user->GetValue("Server", "Name", kDefaultName) : kDefaultName;
    VX::IniFile::Close(user);

    // Each row points at the members that are to receive its widgets, so one loop builds both. The
    // box lies 15 below its caption: at 22 to 41 and 60 to 79, clear of the buttons at 93.
    struct Row
    {
        const char* caption;
        int y;
        Label** label;
        VX::Widget** background;
        EditBox** box;
    };
    const Row rows[] = {
        {"Servername:", 7, &mNameLabel, &mNameBackground, &mNameBox},
        {"Password:", 45, &mPasswordLabel, &mPasswordBackground, &mPasswordBox},
    };
    for (const Row& row : rows)
    {
        // Our faces stand taller than the ones this panel was drawn for: a
        // caption at 13 ends above its box, a box's text at 17 fits its 19 rows.
        Label* label = new Label(mPanel);
        label->SetFont("Impact", 13, 0, kBlack);
        label->SetTextColor(kBlue);
        label->SetColor(kClear);
        label->SetText(Text(row.caption));
        label->Disable();
        mPanel->SetChildPosition(label, 30, row.y, -2);
        *row.label = label;
        VX::Widget* background = new VX::Widget(mPanel);
        background->SetSize(180, 19);
        background->SetColor(kBoxColour);
        background->Disable();
        mBoxImage->ApplyTo(background);
        mPanel->SetChildPosition(background, 15, row.y + 15, -1);
        *row.background = background;
        EditBox* box = new EditBox(mPanel);
        box->SetFont("Impact", 17, 0, kBlack);
        box->SetSize(145, 19);
        box->SetTextColor(kGreen);
        box->SetColor(kClear);
        box->SetAlignment(8);
        box->SetKeyCallback(IgnoreKey);
        mPanel->SetChildPosition(box, 30, row.y + 15, -2);
        *row.box = box;
    }
    mNameBox->SetText(name);
    mPasswordBox->SetMasked(true);

    mOnlineButton = new MenuButton(mPanel, true, kGreen, kCream);
    mLanButton = new MenuButton(mPanel, true, kGreen, kCream);
    for (MenuButton* button : {mOnlineButton, mLanButton})
    {
        button->SetFont("Impact", 19, 0, kBlack);
        button->SetSize(85, 23);
        mButtonImage->ApplyTo(button);
    }
    SetButton(mOnlineButton, "ONLINE", 15, ACTION_ONLINE);
    SetButton(mLanButton, "LAN", 112, ACTION_LAN);
    // Set last, because the handler ends in Withdraw, which uses the boxes and both buttons.
    SetOnlineAddErrorHandler(WithdrawOnAddError);
}

// Gives a button its whole role afresh, as the same button serves as ONLINE or LAN and later as
// CANCEL. It shows and enables it too, since Announce may have hidden it.
void CreateGameScreen::SetButton(MenuButton* button, const char* caption, int x, int action)
{
    button->SetText(Text(caption));
    button->SetTextColor(kGreen);
    button->SetSize(85, 23);
    button->SetVisible(true);
    button->Enable();
    button->SetCallback(&CreateGameScreen::OnButton, reinterpret_cast<void*>(ActionOf(action)));
    mPanel->SetChildPosition(button, x, 93, -3);
}

// Runs on announcing and on closing, so a name that was typed but never announced is kept as well.
void CreateGameScreen::StoreServerName()
{
    if (mNameBox == nullptr)
        return;
    VX::IniFile* user = VX::IniFile::Open("config/user.ini", false);
    if (user != nullptr)
        user->SetValue("Server", "Name", mNameBox->GetText());
    VX::IniFile::Close(user);
}

// A second call returns at once, as mPanel is null by then. The name is stored while its box still
// exists.
void CreateGameScreen::Destroy()
{
    if (mPanel == nullptr)
        return;
    StoreServerName();
    // A game left announced would keep its query port and answer for a lobby
    // that is gone.
    if (mAnnounced)
        StopOnlineReporting();
    mAnnounced = false;
    // Removed before the widgets go, so a late listing error can't reach them.
    SetOnlineAddErrorHandler(nullptr);
    delete mOnlineButton;
    delete mLanButton;
    delete mNameBox;
    delete mPasswordBox;
    delete mNameLabel;
    delete mPasswordLabel;
    delete mNameBackground;
    delete mPasswordBackground;
    delete mBackground;
    delete mPanel;
    delete mPanelImage;
    delete mButtonImage;
    delete mBoxImage;
    mOnlineButton = mLanButton = nullptr;
    mNameBox = mPasswordBox = nullptr;
    mNameLabel = mPasswordLabel = nullptr;
    mNameBackground = mPasswordBackground = mBackground = nullptr;
    mPanel = nullptr;
    mPanelImage = mButtonImage = mBoxImage = nullptr;
    // The password belongs to this lobby and must not stay in force for the next.
    Server::SetJoinPassword(std::string());
}

// Gives an empty text without a box, which Update relies on: it asks before it tests the panel.
std::string CreateGameScreen::GetPassword() const
{
    return mPasswordBox != nullptr ? mPasswordBox->GetText() : std::string();
}

void CreateGameScreen::OnButton(Button*, void* action)
{
    if (gCreateGameScreen != nullptr)
        gCreateGameScreen->OnAction(static_cast<int>(reinterpret_cast<intptr_t>(action)));
}

// The name and password go out first, so that an announcement starts with the present ones. The
// report receives only a hash; the plain password goes to the server, for checking joiners.
void CreateGameScreen::OnAction(int action)
{
    if (mPanel == nullptr)
        return;
    // An empty name never reaches the report or the settings.
    if (mNameBox->GetText().empty())
        mNameBox->SetText(kDefaultName);
    SetReportedHostName(mNameBox->GetText());
    SetReportedPasswordHash(StringHash(mPasswordBox->GetText().c_str()));
    Server::SetJoinPassword(GetPassword());
    if (action == ACTION_ONLINE || action == ACTION_LAN)
        Announce(action == ACTION_ONLINE);
    else if (action == ACTION_WITHDRAW)
        Withdraw();
}

// Does nothing if already announced. mAnnounced is set only after reporting has started, so
// callers can read the outcome from it.
void CreateGameScreen::Announce(bool online)
{
    if (mAnnounced)
        return;
    StoreServerName();
    MessageDialog* notice =
        MessageDialog::Show(Text(online ? "Announcing game ONLINE and on LAN..." : "Announcing game on LAN..."),
                            MessageDialog::KIND_NOTICE, UILayers::GetLayer(0), "Impact", 29, "Impact", 29, kBlue,
                            kCream, kWhite);
    // Draws one frame by hand, since the normal loop can't run until this method returns and the
    // notice would otherwise not be seen while reporting starts.
    if (gRenderer && gRenderer->BeginFrame())
    {
        gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
        if (VX::gSystem)
            VX::gSystem->UIDraw();
        gRenderer->EndFrame();
    }
    if (gInput)
        gInput->UnAcquire();
    const bool started = StartOnlineReporting(online);
    delete notice;
    if (!started)
    {
        // Nothing answers queries: the screen stays as it was, joining blocked.
        VX::System::CPrint("CreateGameScreen::OnButton(): the game could not be announced");
        return;
    }
    if (online)
    {
        VX::System::CPrintOpt(kGreen, 5.0f, "%s", Text("Server added to Gamespy listing").c_str());
        VX::System::CPrintOpt(kGreen, 5.0f, "%s", Text("Ensure that port 2302 and 6073 are open").c_str());
    }
    mNameBox->Disable();
    mPasswordBox->Disable();
    // The button that was pressed becomes CANCEL and the other disappears. At 64 the 85 wide
    // button stands in the middle of the 212 wide panel.
    MenuButton* hidden = online ? mLanButton : mOnlineButton;
    MenuButton* cancel = online ? mOnlineButton : mLanButton;
    hidden->SetVisible(false);
    SetButton(cancel, "CANCEL", 64, ACTION_WITHDRAW);
    // The map must stay as it is while announced, because the player limit set below is taken from
    // it.
    if (gMapSelect != nullptr)
        gMapSelect->LockArrows();
    mAnnounced = true;
    mAnnouncedOnline = online;
    std::string numPlayers;
    // Without a valid current map the text stays empty, and AdmittedPlayers makes that 2.
    if (gMapSelect != nullptr && gMapSelect->GetCurrentMap() >= 0 &&
        gMapSelect->GetCurrentMap() < static_cast<int>(gMapSelect->GetMaps().size()))
        numPlayers = gMapSelect->GetMaps()[static_cast<size_t>(gMapSelect->GetCurrentMap())].mFamilies;
    if (gServer != nullptr)
        gServer->SetMaxNumClients(AdmittedPlayers(numPlayers));
}

// The state is noted before the withdrawal clears it; in the other order the game would never be
// announced again.
void CreateGameScreen::WithdrawForGame()
{
    mAnnounceAgain = mAnnounced;
    OnAction(ACTION_WITHDRAW);
}

// The flag is cleared before the attempt, so a failure is reported once and not retried. Withdraw
// leaves mAnnouncedOnline alone, which is how the earlier choice is known here.
void CreateGameScreen::AnnounceAgainAfterGame()
{
    if (!mAnnounceAgain || mPanel == nullptr)
        return;
    mAnnounceAgain = false;
    OnAction(mAnnouncedOnline ? ACTION_ONLINE : ACTION_LAN);
    if (!mAnnounced)
        VX::System::CPrintUser("%s", Text("The game could not be listed again: no one else can join it.").c_str());
}

// Also runs when nothing is announced, so it puts every part back to its starting state without
// asking what was changed.
void CreateGameScreen::Withdraw()
{
    StopOnlineReporting();
    mNameBox->Enable();
    mPasswordBox->Enable();
    SetButton(mOnlineButton, "ONLINE", 15, ACTION_ONLINE);
    SetButton(mLanButton, "LAN", 112, ACTION_LAN);
    if (gMapSelect != nullptr)
        gMapSelect->UnlockArrows();
    mAnnounced = false;
}

void CreateGameScreen::Update()
{
    // A joiner is checked against what the box holds now.
    Server::SetJoinPassword(GetPassword());
    // Once announced, the visible button is CANCEL and keeps a steady colour.
    if (mAnnounced || mPanel == nullptr)
        return;
    const double t = VX::gTimer ? VX::gTimer->GetTime() : 0.0;
    // Makes the green swing between 70 and 255: a sine of -1 gives 70, 0 gives 70 + 92 = 162 and 1
    // gives 70 + 185 = 255. A button under the mouse is left out, so its hover colour stays.
    const int g = 70 + static_cast<int>(92.5 * (std::sin(10.0 * t) + 1.0));
    for (MenuButton* button : {mOnlineButton, mLanButton})
        if (!button->IsHovered())
            button->SetTextColor(VX::RenderColor(0, static_cast<uint8_t>(g > 255 ? 255 : g), 0, 255));
}
