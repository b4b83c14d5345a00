#include "ui/ingame/InGameLobby.h"

#include <algorithm>
#include <list>
#include <string>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/characters/Character.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "game/core/session/SessionProtocol.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/SavegameDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CursorManager.h"
#include "ui/ingame/WinLose.h"

InGameLobby gInGameLobby;

namespace
{
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kGrey(127, 127, 127, 255);
const VX::RenderColor kOrange(255, 150, 0, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kDim(0, 0, 0, 128);
const int kInGameTexts = 8;
const int kHintTexts = 14;
const int kFinalBanner = 3;
const int kHintWidth = 394;
const int kSinglePlayerFrameHeight = 222;
const int kHintsCaptionY = 90;
// Between the last line of a hint and the frame's lower rim.
const int kFrameMargin = 10;

std::string Text(const char* key)
{
    return LocaleTable::Get().GetText(key, kInGameTexts);
}

VX::Widget* MakeFrame(ImageRect* image, int width, int height)
{
    VX::Widget* frame = new VX::Widget(gPauseLayer);
    frame->SetSize(width, height);
    frame->SetColor(kWhite);
    image->ApplyTo(frame);
    return frame;
}

MenuButton* MakeMenuButton(ImageRect* image, const char* caption)
{
    MenuButton* button = new MenuButton(gPauseLayer, false, kCream, kGreen);
    ApplyFontStyle(button, "InGameLobby*Buttons", 0, kBlack);
    button->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    button->SetTextColor(kBlue);
    button->SetNormalColor(kBlue);
    button->SetOverColor(kWhite);
    button->SetColor(kWhite);
    button->SetText(Text(caption));
    button->SetSize(128, 32);
    image->ApplyTo(button);
    button->SetCallback(&InGameLobby::OnButton, button);
    return button;
}

MenuButton* MakeArrow(ImageRect* image)
{
    MenuButton* arrow = new MenuButton(gPauseLayer, true, kBlue, kCream);
    arrow->SetColor(kBlue);
    arrow->SetSize(30, 16);
    image->ApplyTo(arrow);
    arrow->SetCallback(&InGameLobby::OnButton, arrow);
    return arrow;
}

Label* MakeLabel(const char* style, int outline, const VX::RenderColor& colour)
{
    Label* label = new Label(gPauseLayer);
    ApplyFontStyle(label, style, outline, kBlack);
    label->SetTextColor(colour);
    label->SetColor(kClear);
    return label;
}

void ScreenSize(int* width, int* height)
{
    *width = 1024;
    *height = 768;
    if (gRenderer != nullptr)
        gRenderer->GetScreenSize(width, height);
    else if (gPauseLayer != nullptr)
        gPauseLayer->GetSize(width, height);
}

void PlaceAt(VX::Widget* widget, int x, int y, int z)
{
    if (widget != nullptr && gPauseLayer != nullptr)
        gPauseLayer->SetChildPosition(widget, x, y, z);
}

bool IsSinglePlayerGame()
{
    return gServer != nullptr && gServer->IsSinglePlayerGame();
}

// A skirmish one person plays on his own machine against computer families:
// the host, and nobody else in the session. Its menu shows the objective and
// the city's hints as a campaign level's does; its world goes on behind the
// menu, and P pauses it (the same rule as the pause key's).
// Whether the local player's family has its result, won or lost.
bool LocalFamilyDecided()
{
    const int local = g_pWorld != nullptr ? g_pWorld->GetLocalPlayerNumber() : -1;
    return local >= 0 && local < Family::kNumFamilies && gFamilies[local].GetResult() != 0;
}

bool IsSkirmishPlayedAlone()
{
    return gServer != nullptr && !gServer->IsSinglePlayerGame() && VX::gNetwork != nullptr &&
           VX::gNetwork->GetNumPlayers() == 1;
}
} // namespace

bool InGameLobby::IsDecidedSharedGame()
{
    // Every family has had its result long enough: the world takes no more
    // steps, and the menu is the way out of it.
    // A skirmish played alone keeps its Resume: its player may look on at
    // the city he has won or lost.
    return g_pWorld != nullptr && g_pWorld->IsInitialized() && !IsSinglePlayerGame() && !IsSkirmishPlayedAlone() &&
           !g_pWorld->IsRunning();
}

void InGameLobby::Init()
{
    Destroy();
    mButtonFrameImage = new ImageRect("data/user_interface/InGameLobby/frame.png", 0, 0, 163, 214);
    mSinglePlayerImage = new ImageRect("data/user_interface/InGameLobby/singleplayer_frame.png", 0, 0, 602, 222);
    mButtonImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);
    mLeftArrowImage = new ImageRect("data/user_interface/preplay/arrowleft.png", 0, 0, 24, 63);
    mRightArrowImage = new ImageRect("data/user_interface/preplay/arrowright.png", 0, 0, 24, 63);

    mDim = new VX::Widget(gPauseLayer);
    mDim->SetColor(kDim);
    mDim->Disable();
    PlaceAt(mDim, 0, 0, 1000);
    mButtonFrame = MakeFrame(mButtonFrameImage, 163, 214);
    mSinglePlayerFrame = MakeFrame(mSinglePlayerImage, 602, 222);

    mResume = MakeMenuButton(mButtonImage, "Resume");
    mRestart = MakeMenuButton(mButtonImage, "Restart");
    mQuit = MakeMenuButton(mButtonImage, "Quit");
    mLeaveEnd = MakeMenuButton(mButtonImage, "Leave Game");

    mObjectiveCaption = MakeLabel("InGameLobby*Headline", 4, kBlue);
    mObjectiveCaption->SetText(Text("Objective:"));
    mObjectiveText = MakeLabel("InGameLobby*Text", 0, kCream);
    mObjectiveText->SetAlignment(Label::ALIGN_WRAP);
    SetGoal("Call InGameLobby::SetGoal(string goal) to change this text.");
    mHintsCaption = MakeLabel("InGameLobby*Headline", 4, kBlue);
    mHintsCaption->SetText(Text("Hints:"));

    mPreviousHint = MakeArrow(mLeftArrowImage);
    mNextHint = MakeArrow(mRightArrowImage);
    mHintNumber = MakeLabel("InGameLobby*Text", 0, kOrange);
    mHintText = MakeLabel("InGameLobby*Text", 0, kCream);
    mHintText->SetAlignment(Label::ALIGN_WRAP);
    mRunningNote = MakeLabel("InGameLobby*Text", 0, kCream);
    mRunningNote->SetText(Text("The game goes on while this menu is open: other players take part."));
    mRunningNote->SetVisible(false);

    mResultHeadline = MakeLabel("InGameLobby*Headline", 4, kBlue);
    mResultReason = MakeLabel("InGameLobby*Text", 2, kCream);
    mResultWinner = MakeLabel("InGameLobby*Text", 2, kCream);
    for (Label* label : {mResultHeadline, mResultReason, mResultWinner})
        label->SetVisible(false);

    mOpenQuestion = nullptr;
    mReason = REASON_NONE;
    mHintCounter = 0;
    mHintsMap = nullptr;
    mHints.clear();
    Layout();
}

void InGameLobby::Destroy()
{
    MakeKickButtons(false);
    SafeDelete(mOpenQuestion);
    mReason = REASON_NONE;
    SafeDelete(mDim);
    SafeDelete(mButtonFrame);
    SafeDelete(mSinglePlayerFrame);
    SafeDelete(mResume);
    SafeDelete(mRestart);
    SafeDelete(mQuit);
    SafeDelete(mLeaveEnd);
    SafeDelete(mObjectiveCaption);
    SafeDelete(mObjectiveText);
    SafeDelete(mHintsCaption);
    SafeDelete(mNextHint);
    SafeDelete(mPreviousHint);
    SafeDelete(mHintNumber);
    SafeDelete(mHintText);
    SafeDelete(mResultHeadline);
    SafeDelete(mResultReason);
    SafeDelete(mResultWinner);
    SafeDelete(mRunningNote);
    SafeDelete(mButtonFrameImage);
    SafeDelete(mSinglePlayerImage);
    SafeDelete(mButtonImage);
    SafeDelete(mLeftArrowImage);
    SafeDelete(mRightArrowImage);
    mHints.clear();
    mHintCounter = 0;
    mHintsMap = nullptr;
}

bool InGameLobby::IsVisible() const
{
    return gPauseLayer != nullptr && gPauseLayer->IsVisible();
}

bool InGameLobby::IsSinglePlayerLayout() const
{
    return (IsSinglePlayerGame() || IsSkirmishPlayedAlone()) && WinLose::GetState() != kFinalBanner;
}

void InGameLobby::SetGoal(const std::string& goal)
{
    if (mObjectiveText == nullptr)
        return;
    mObjectiveText->SetText(goal);
    mObjectiveText->SetSize(395, 40);
}

void InGameLobby::Layout()
{
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    if (mDim != nullptr)
        mDim->SetSize(width, height);
    const int frameHeight = mFrameHeight;
    const int x = (width - 602) / 2;
    const int y = (height - frameHeight) / 2;
    PlaceAt(mButtonFrame, (width - 163) / 2, (height - 214) / 2, 0);
    if (mRunningNote != nullptr)
    {
        int noteWidth = 0, noteHeight = 0;
        mRunningNote->GetTextSize(&noteWidth, &noteHeight);
        // Under the frame that shows.
        const bool tall = mSinglePlayerFrame != nullptr && mSinglePlayerFrame->IsVisible();
        PlaceAt(mRunningNote, (width - noteWidth) / 2, (height + (tall ? frameHeight : 214)) / 2 + 12, -1);
    }
    PlaceAt(mSinglePlayerFrame, x, y, 0);
    PlaceAt(mObjectiveCaption, x + 185, y + 13, -1);
    PlaceAt(mObjectiveText, x + 185, y + 33, -1);
    PlaceAt(mHintsCaption, x + 185, y + kHintsCaptionY, -1);
}

void InGameLobby::LoadHints()
{
    // Once per map: the counter then keeps its place between openings.
    if (gMapIniFile == mHintsMap)
        return;
    mHintsMap = gMapIniFile;
    const std::string file =
        gMapIniFile != nullptr ? gMapIniFile->GetValue("Hints", "File", "Hints.ini") : std::string("Hints.ini");
    mHints.clear();
    VX::IniFile* hints = VX::IniFile::Open(file, false);
    if (hints != nullptr)
    {
        hints->SetupPropertyIteration("Hints");
        for (std::string name = hints->NextProperty(); !name.empty(); name = hints->NextProperty())
            mHints.push_back(LocaleTable::Get().GetText(hints->GetValue("Hints", name, ""), kHintTexts));
        VX::IniFile::Close(hints);
    }
    mHintCounter = 0;
}

void InGameLobby::Show(bool show)
{
    if (mResume == nullptr)
        return;
    // No target cursor over the lobby; its hints are read afresh.
    CursorManager::SetTargetIcon(-1);
    const bool wasOpen = IsVisible();
    LoadHints();
    // A game of one player waits while the lobby shows.
    if (IsSinglePlayerGame() && g_pWorld != nullptr)
        g_pWorld->SetPaused(show);

    // A game of one player shows its objective in place of the buttons of a shared game.
    const bool single = IsSinglePlayerLayout();
    mButtonFrame->SetVisible(!single);
    mSinglePlayerFrame->SetVisible(single);
    mObjectiveCaption->SetVisible(single);
    mObjectiveText->SetVisible(single);
    mHintsCaption->SetVisible(single);
    if (single)
        FitFrameToHints();
    const bool arrows = single && mHints.size() >= 2;
    mNextHint->SetVisible(arrows);
    mPreviousHint->SetVisible(arrows);

    // Only a game of one player waits: the others are told that theirs goes
    // on, and why; a skirmish of one person goes on too, and P pauses it.
    const bool others = VX::gNetwork != nullptr && VX::gNetwork->GetNumPlayers() > 1;
    mRunningNote->SetText(Text(others ? "The game goes on while this menu is open: other players take part."
                                      : "The game goes on while this menu is open: press P in the game to pause it."));
    mRunningNote->SetVisible(!IsSinglePlayerGame());
    // A decided game has no world to go back to: it stands, so Resume is
    // grey and the note says why.
    const bool decided = IsDecidedSharedGame();
    if (decided)
        mRunningNote->SetText(Text(gServer != nullptr ? "The game is over: End Game takes everyone back to the set-up."
                                                      : "The game is over: Leave Game takes you back to the menus."));
    // A skirmish of one person that is decided for him: P pauses nothing
    // there. Its Resume goes back to look at the city, and the note says so.
    else if (!others && g_pWorld != nullptr && g_pWorld->IsInitialized() && LocalFamilyDecided())
        mRunningNote->SetText(
            Text("The game is over: Resume goes back to look at the city, End Game takes you back to the set-up."));
    mResume->SetTextColor(decided ? kGrey : kBlue);
    if (decided)
        mResume->Disable();
    else
        mResume->Enable();

    // The buttons go into the frame that shows.
    Layout();
    int px = 0, py = 0;
    gPauseLayer->GetChildPosition(single ? mSinglePlayerFrame : mButtonFrame, &px, &py);
    PlaceAt(mResume, px + 20, py + 21, -1);
    PlaceAt(mRestart, px + 20, py + 69, -1);
    PlaceAt(mLeaveEnd, px + 20, py + 117, -1);
    PlaceAt(mQuit, px + 20, py + 165, -1);

    // A decided game says above the panel how it ended.
    PlaceResult(single ? mSinglePlayerFrame : mButtonFrame);

    // A game of one player shows a hint where the players would be.
    if (single)
        PlaceHintRow();
    else
    {
        mHintNumber->SetVisible(false);
        mHintText->SetVisible(false);
    }

    // The host ends the game for everyone.
    if (gServer != nullptr)
    {
        mLeaveEnd->SetText(Text("End Game"));
        mRestart->SetTextColor(kBlue);
        mRestart->Enable();
    }
    else
    {
        mLeaveEnd->SetText(Text("Leave Game"));
        mRestart->SetTextColor(kGrey);
        mRestart->Disable();
    }
    mLeaveEnd->SetSize(128, 32);

    MakeKickButtons(show);

    // The layer of the lobby or of the game; a savegame dialog closes with the lobby.
    UILayers::ShowLayer(show ? 2 : 1);
    if (!show && gSavegameDialog.GetMode() != SavegameDialog::MODE_HIDDEN)
        gSavegameDialog.Hide();
    // For whoever watches the log from outside (a script driving the window).
    if (show)
        VX::System::CPrint("InGameLobby::Show(): the in-game menu is open");
    else if (wasOpen)
        VX::System::CPrint("InGameLobby::Show(): the in-game menu is closed");
}

void InGameLobby::MakeKickButtons(bool show)
{
    for (MenuButton*& button : mKickButtons)
        SafeDelete(button);
    mKickButtons.clear();
    mKickIds.clear();
    // The host alone kicks, during play as in the set-up; the world input's
    // console command does the same.
    if (!show || gServer == nullptr || gServer->IsSinglePlayerGame() || VX::gNetwork == nullptr ||
        mButtonImage == nullptr || IsSinglePlayerLayout())
        return;
    std::list<VX::Network::Player*> players;
    VX::gNetwork->GetPlayers(players);
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    int noteWidth = 0, noteHeight = 0;
    if (mRunningNote != nullptr)
        mRunningNote->GetTextSize(&noteWidth, &noteHeight);
    int y = (height + 214) / 2 + 12 + noteHeight + 12;
    const std::string caption = LocaleTable::Get().GetText("KICK PLAYER", 7);
    for (VX::Network::Player* player : players)
    {
        if (player == nullptr || !player->valid || player->id == VX::gNetwork->GetPlayerID() ||
            player->id == VX::gNetwork->GetHostID())
            continue;
        MenuButton* button = MakeMenuButton(mButtonImage, "");
        button->SetText(caption + " " + player->nick);
        int textWidth = 0, textHeight = 0;
        button->GetTextSize(&textWidth, &textHeight);
        const int buttonWidth = std::max(128, textWidth + 24);
        button->SetSize(buttonWidth, 32);
        PlaceAt(button, (width - buttonWidth) / 2, y, -1);
        y += 40;
        mKickButtons.push_back(button);
        mKickIds.push_back(player->id);
    }
}

void InGameLobby::KickChosenPlayer()
{
    VX::Network::Player* player = VX::gNetwork != nullptr ? VX::gNetwork->GetPlayer(mKickTarget) : nullptr;
    mKickTarget = 0xFFFFFFFFu;
    // Gone meanwhile: the session has said so already.
    if (player == nullptr || !player->valid)
        return;
    // As the set-up's kick: the kicked player and the others read who kicked.
    VX::gNetwork->KickPlayer(player, "");
    Show(true);
}

void InGameLobby::CloseWithGame()
{
    SafeDelete(mOpenQuestion);
    mReason = REASON_NONE;
    if (IsVisible())
        Show(false);
}

void InGameLobby::SetHintTexts(size_t index)
{
    const std::string& hint = mHints[index];
    const std::string number = std::to_string(index + 1);
    const size_t colon = hint.find(':');
    if (colon == std::string::npos)
    {
        mHintNumber->SetText(number + ". ");
        mHintText->SetText(hint);
    }
    else
    {
        mHintNumber->SetText(number + ".  " + hint.substr(0, colon + 1));
        const size_t rest = hint.find_first_not_of(' ', colon + 1);
        mHintText->SetText(rest == std::string::npos ? std::string() : hint.substr(rest));
    }
}

InGameLobby::HintPlace InGameLobby::MeasureHintRow()
{
    HintPlace place;
    int numberWidth = 0, numberHeight = 0;
    mHintNumber->GetSize(&numberWidth, &numberHeight);
    // A title keeps its sentence beside it, as a person reads the hints one
    // after another; only after a title of more than half the row does the
    // sentence take the row's whole width under it, so that it is not
    // squeezed into a narrow column.
    if (numberWidth + 5 <= kHintWidth / 2)
    {
        place.textX = numberWidth + 5;
        place.textY = 0;
        place.textWidth = kHintWidth - numberWidth;
    }
    else
    {
        place.textX = 0;
        place.textY = numberHeight;
        place.textWidth = kHintWidth;
    }
    int textWidth = 0, textHeight = 0;
    mHintText->GetTextSize(&textWidth, &textHeight);
    int lines = 1;
    Font* font = mHintText->GetFont();
    if (font != nullptr)
    {
        const float one = font->GetTextHeight(mHintText->GetText(), place.textWidth, false);
        if (one > 0.0f)
            lines = static_cast<int>(font->GetTextHeight(mHintText->GetText(), place.textWidth, true) / one + 0.99f);
    }
    place.textHeight = textHeight * lines;
    return place;
}

int InGameLobby::HintRowTop() const
{
    int captionWidth = 0, captionHeight = 0;
    mHintsCaption->GetSize(&captionWidth, &captionHeight);
    return kHintsCaptionY + captionHeight + 2;
}

void InGameLobby::FitFrameToHints()
{
    // The frame grows downwards to hold the tallest hint of the map whole, so
    // that paging through the hints does not make it jump.
    int tallest = 0;
    for (size_t i = 0; i < mHints.size(); ++i)
    {
        SetHintTexts(i);
        const HintPlace place = MeasureHintRow();
        tallest = std::max(tallest, place.textY + place.textHeight);
    }
    mFrameHeight = std::max(kSinglePlayerFrameHeight, HintRowTop() + tallest + kFrameMargin);
    mSinglePlayerFrame->SetSize(602, mFrameHeight);
}

void InGameLobby::PlaceHintRow()
{
    const size_t count = mHints.size();
    if (count == 0)
    {
        mHintNumber->SetVisible(false);
        mHintText->SetVisible(false);
        return;
    }
    SetHintTexts(mHintCounter % count);
    const HintPlace place = MeasureHintRow();
    mHintText->SetSize(place.textWidth, place.textHeight);

    int hx = 0, hy = 0, captionWidth = 0, captionHeight = 0;
    gPauseLayer->GetChildPosition(mHintsCaption, &hx, &hy);
    mHintsCaption->GetSize(&captionWidth, &captionHeight);
    const int top = hy + captionHeight + 2;
    PlaceAt(mHintNumber, hx, top, -1);
    PlaceAt(mHintText, hx + place.textX, top + place.textY, -1);
    mHintNumber->SetVisible(true);
    mHintText->SetVisible(true);
    // The arrows stand on the caption's line at the row's right end, clear of
    // the hint's text however long it is.
    int arrowWidth = 0, arrowHeight = 0;
    mNextHint->GetSize(&arrowWidth, &arrowHeight);
    const int arrowY = hy + (captionHeight - arrowHeight) / 2;
    PlaceAt(mPreviousHint, hx + kHintWidth - 2 * arrowWidth - 10, arrowY, -4);
    PlaceAt(mNextHint, hx + kHintWidth - arrowWidth, arrowY, -4);
}

void InGameLobby::PlaceResult(VX::Widget* panel)
{
    if (mResultHeadline == nullptr)
        return;
    const Family* family = gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
    const int result = family != nullptr ? family->GetResult() : 0;
    for (Label* label : {mResultHeadline, mResultReason, mResultWinner})
        label->SetVisible(false);
    if (result == 0)
        return;
    // The outcome, the reason the banner gave, and who won when the player
    // did not.
    const bool won = result == 2;
    mResultHeadline->SetText(Text(won ? "VICTORY" : (IsSinglePlayerGame() ? "MISSION FAILED" : "DEFEAT")));
    mResultHeadline->SetTextColor(won ? kGreen : kOrange);
    mResultReason->SetText(family->GetResultText());
    std::string winner;
    if (!won)
        for (const Family& other : gFamilies)
            if (&other != family && other.GetResult() == 2 && other.GetCapo() != nullptr)
            {
                winner = LocaleTable::Format(Text("%s won the game."), other.GetCapo()->GetName());
                break;
            }
    mResultWinner->SetText(winner);

    int width = 0, height = 0;
    ScreenSize(&width, &height);
    int px = 0, py = 0;
    gPauseLayer->GetChildPosition(panel, &px, &py);
    // From the panel's top upwards: the winner, the reason, the headline.
    int y = py - 6;
    for (Label* label : {mResultWinner, mResultReason, mResultHeadline})
    {
        if (label->GetText().empty())
            continue;
        int w = 0, h = 0;
        label->GetTextSize(&w, &h);
        label->SetSize(w, h);
        y -= h + 2;
        PlaceAt(label, (width - w) / 2, std::max(0, y), -1);
        label->SetVisible(true);
    }
}

void InGameLobby::OnButton(Button* button, void*)
{
    gInGameLobby.Click(button);
}

void InGameLobby::Click(Button* button)
{
    if (button == nullptr)
        return;
    if (button == mResume)
    {
        if (!IsDecidedSharedGame())
            Show(false);
    }
    else if (button == mQuit)
        Ask("Are you sure you want to QUIT Tarnwick?", REASON_QUIT);
    else if (button == mLeaveEnd)
    {
        if (gServer != nullptr)
            Ask("Are you sure you want to END this game?", REASON_END);
        else
            Ask("Are you sure you want to LEAVE this game?", REASON_LEAVE);
    }
    else if (button == mRestart)
    {
        if (gServer == nullptr)
            return;
        if (gServer->IsSinglePlayerGame())
        {
            // The savegame dialog offers the level's starting points, or,
            // with none saved, hands back the restart question.
            gSavegameDialog.Show(SavegameDialog::MODE_RESTART);
            MessageDialog* question = gSavegameDialog.TakeRestartQuestion();
            if (question != nullptr)
            {
                SafeDelete(mOpenQuestion);
                mOpenQuestion = question;
                mReason = REASON_RESTART;
                VX::System::CPrint("InGameLobby::Click(): the savegame dialog asks to RESTART this game");
            }
        }
        else
            Ask("Are you sure you want to RESTART this game?", REASON_RESTART);
    }
    else if (std::find(mKickButtons.begin(), mKickButtons.end(), button) != mKickButtons.end())
    {
        const size_t index = static_cast<size_t>(
            std::find(mKickButtons.begin(), mKickButtons.end(), button) - mKickButtons.begin());
        VX::Network::Player* player =
            VX::gNetwork != nullptr && index < mKickIds.size() ? VX::gNetwork->GetPlayer(mKickIds[index]) : nullptr;
        if (player == nullptr)
            return;
        mKickTarget = player->id;
        std::string question = Text("Are you sure you want to KICK %s?");
        const size_t at = question.find("%s");
        if (at != std::string::npos)
            question.replace(at, 2, player->nick);
        AskText(question, REASON_KICK);
    }
    else if (button == mNextHint)
    {
        if (gServer == nullptr || mHints.empty())
            return;
        mHintCounter = (mHintCounter + 1) % static_cast<unsigned int>(mHints.size());
        Show(true);
    }
    else if (button == mPreviousHint)
    {
        // The counter is unsigned: at 0 it wraps to the last hint itself.
        if (gServer == nullptr || mHints.empty())
            return;
        mHintCounter = mHintCounter == 0 ? static_cast<unsigned int>(mHints.size()) - 1 : mHintCounter - 1;
        Show(true);
    }
}

void InGameLobby::Ask(const char* question, int reason)
{
    AskText(Text(question), reason);
}

void InGameLobby::AskText(const std::string& question, int reason)
{
    SafeDelete(mOpenQuestion);
    mOpenQuestion = MessageDialog::Show(question, MessageDialog::KIND_OK_CANCEL, gPauseLayer, "Impact", 29,
                                        "Impact", 29, kCream, kWhite, kBlue);
    mReason = reason;
    VX::System::CPrint("InGameLobby::Ask(): %s", question.c_str());
}

void InGameLobby::Update()
{
    // The restart's savegame dialog closes its answered boxes.
    gSavegameDialog.Update();
    if (mOpenQuestion == nullptr)
        return;
    const int result = mOpenQuestion->mResult;
    if (result == 0)
    {
        switch (mReason)
        {
        case REASON_LEAVE:
            if (gGame != nullptr)
                gGame->Leave();
            break;
        case REASON_QUIT:
            if (VX::gSystem != nullptr)
                VX::gSystem->Quit();
            break;
        case REASON_END:
            Server::EndGame();
            break;
        case REASON_KICK:
            KickChosenPlayer();
            break;
        case REASON_RESTART:
            if (VX::gNetwork != nullptr)
            {
                const std::vector<char> bytes = SessionProtocol::ShortMessage(SessionProtocol::MSG_STOP, 1);
                VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, bytes.data(),
                                           static_cast<unsigned int>(bytes.size()), true, 0);
            }
            break;
        default:
            break;
        }
    }
    if (result == 0 || result == 1)
    {
        SafeDelete(mOpenQuestion);
        mReason = REASON_NONE;
    }
}
