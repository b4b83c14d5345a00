/*
 * Runs the HUD's telephone as a small state machine of idle, ringing and switched off, kept in
 * mRinging and mSwitchedOff. Init builds the button, the task lines and the dialog; StartRinging
 * begins a call, Update counts its rings down on game time, and Click answers the call or flips
 * the switch. Update derives the picture and the tooltip from the two flags, so code that changes
 * a flag leaves the widgets alone. SetSource gives the dialog its caller, and Click opens that
 * dialog and sends the order it holds.
 */
#include "ui/ingame/TelephoneView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBarButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/OnScreenMessageList.h"

TelephoneView gTelephoneView;

namespace
{
// Drives only the choice of shaking frame; the length of a ring runs on gGameTime instead. Without
// a timer the result is 0.0, which picks frame 0.
double RealTime()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGold(211, 179, 88, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const int kCallerTexts = 2;
const int kMessageTexts = 3;
const int kHintTexts = 4;
const int kInGameTexts = 8;
// The story hero, the one man who may answer the telephone.
const int kHeroType = 10;
// Must stay one of the types in kCallers: SetSource looks it up after a failed search and does not
// check the second result for null.
const int kFallbackSource = 20;
const char* const kFrameFiles[3] = {"data/user_interface/TelePhoneView/Phone_00.dds",
                                    "data/user_interface/TelePhoneView/Phone_01.dds",
                                    "data/user_interface/TelePhoneView/Phone_02.dds"};

// The callers' names: the seven bosses abroad and the informer.
struct Caller
{
    int mType;
    const char* mKey;
};
const Caller kCallers[] = {{15, "Marcus Bellamy"}, {16, "Wen Tao"},      {17, "Esteban Ruiz"},
                           {18, "Kenji Arata"},    {19, "Saul Lederman"}, {20, "Dimitri Volkov"},
                           {21, "Salvo Carrese"},  {51, "Rat"}};

// A linear search by character type: 21 gives "Salvo Carrese", while an unlisted type such as 14
// gives null, which SetSource takes as the sign to fall back.
const char* CallerKey(int type)
{
    for (const Caller& caller : kCallers)
        if (caller.mType == type)
            return caller.mKey;
    return nullptr;
}

Family* LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

// The hero in office, free of an NPC boss's hold.
bool IsPermittedAnswerer(const Character* c)
{
    if (c == nullptr || static_cast<int>(c->GetType()) != kHeroType)
        return false;
    // The class is checked before the cast, because only a Mafioso can be asked about an NPC boss.
    // A character of the hero's type but another class passes without that question.
    const Mafioso* mafioso = c->GetCharacterClass() == Character::CLASS_MAFIOSO ? static_cast<const Mafioso*>(c) : nullptr;
    return mafioso == nullptr || !mafioso->IsNPCBossControlled();
}

// The capo is tried first, then the five capo sotto slots; one permitted man is enough. Null
// entries are harmless here because IsPermittedAnswerer refuses them.
bool MayAnswer(const Family& family)
{
    if (IsPermittedAnswerer(family.GetCapo()))
        return true;
    for (int slot = 0; slot < 5; ++slot)
        if (IsPermittedAnswerer(family.GetCapoSotto(slot)))
            return true;
    return false;
}

// The renderer's size wins over the HUD layer's, and 1024 by 768 stands when neither exists, so
// Init can lay out its widgets in each case.
void Screen(int* width, int* height)
{
    *width = 1024;
    *height = 768;
    if (gRenderer != nullptr)
        gRenderer->GetScreenSize(width, height);
    else if (gHudLayer != nullptr)
        gHudLayer->GetSize(width, height);
}

int TextureWidth(VX::Texture* texture, int fallback)
{
    return texture != nullptr ? texture->GetWidth() : fallback;
}

int TextureHeight(VX::Texture* texture, int fallback)
{
    return texture != nullptr ? texture->GetHeight() : fallback;
}
} // namespace

void TelephoneView::Init()
{
    // Init may be called again on a built telephone: the old widgets, textures and sounds are
    // released before the members are overwritten.
    Destroy();
    // The telephone's frames.
    if (VX::gTextureManager != nullptr)
    {
        for (int i = 0; i < 3; ++i)
            mFrames[i] = VX::gTextureManager->LoadTexture(kFrameFiles[i]);
        mOffImage = VX::gTextureManager->LoadTexture("data/user_interface/TelePhoneView/PhoneOFF.dds");
    }
    mRingSound = Sound::LoadSound("data/sound/fx/Telephone_Ring.wav", false);
    mAnswerSound = Sound::LoadSound("data/sound/fx/phone_answer.wav", false);

    // The telephone's frame, the size of its picture.
    const int phoneWidth = TextureWidth(mFrames[0], 128);
    // The first frame sets the size for all pictures, with 128 by 128 when it could not be loaded.
    // The same height also decides how far up the task lines stand.
    const int phoneHeight = TextureHeight(mFrames[0], 128);
    mFaceRoot = new Container(gHudLayer, true);
    mFaceRoot->SetSize(phoneWidth, phoneHeight);
    mFaceRoot->SetColor(kClear);
    // Negative offsets count back from the right and bottom edges, so a 128 by 128 picture at
    // -128, -128 ends exactly in the corner.
    if (gHudLayer != nullptr)
        gHudLayer->SetChildPosition(mFaceRoot, -phoneWidth, -phoneHeight, 0);
    // The telephone says what a click on it does while the pointer rests on it.
    mPhoneButton = new AmmoBarButton(mFaceRoot);
    mPhoneButton->SetRelativeSize(1.0f, 1.0f);
    mPhoneButton->SetColor(kWhite);
    mPhoneButton->SetTexture(mFrames[0]);
    // No user data is needed, as OnPhoneClicked always goes to the global gTelephoneView.
    mPhoneButton->SetCallback(&TelephoneView::OnPhoneClicked, nullptr);
    mFaceRoot->SetChildPosition(mPhoneButton, 0, 0, 0);
    // Gives the button its tooltip before the first Update. Destroy does not clear mSwitchedOff,
    // so a rebuilt telephone may start with the switched-off hint.
    UpdateHint();

    // The information lines, beside the telephone.
    int screenWidth = 0, screenHeight = 0;
    Screen(&screenWidth, &screenHeight);
    // From the screen's left edge to 20 pixels short of its right edge, as
    // the face's lines stand.
    mInfoRoot = new Container(gHudLayer, true);
    mInfoRoot->SetSize(std::max(0, screenWidth - 20), kInfoHeight);
    mInfoRoot->SetColor(kClear);
    // The list sits directly on top of the telephone: with a 128-pixel picture and a height of 50
    // its top is 178 pixels above the bottom edge.
    if (gHudLayer != nullptr)
        gHudLayer->SetChildPosition(mInfoRoot, 0, -phoneHeight - kInfoHeight, 0);

    // One label per line.
    for (int i = 0; i < kInfoLines; ++i)
    {
        Label* line = new Label(mInfoRoot);
        ApplyFontStyle(line, "TelephoneView*InfoLine", 0, kBlack);
        line->SetText("");
        line->SetAlignment(0);
        line->SetTextColor(kWhite);
        line->SetColor(kClear);
        line->SetVisible(false);
        // Rows are 16 pixels apart, so rows 0 to 2 begin at 0, 16 and 32, inside the root's 50
        // pixels. The x of 0 is provisional; PlaceLine moves the line to the right once it has
        // text.
        mInfoRoot->SetChildPosition(line, 0, 16 * i, 0);
        mInfoLines[i] = line;
    }

    // Hidden until the telephone shows them.
    mInfoRoot->SetVisible(false);
    mDialog.Init(true);
}

void TelephoneView::Destroy()
{
    mDialog.Destroy();
    // Widgets go before the textures they show, and children before the roots that hold them.
    SafeDelete(mPhoneButton);
    for (Label*& line : mInfoLines)
        SafeDelete(line);
    SafeDelete(mFaceRoot);
    SafeDelete(mInfoRoot);
    if (VX::gTextureManager != nullptr)
    {
        for (VX::Texture*& frame : mFrames)
            if (frame != nullptr)
                VX::gTextureManager->DestroyTexture(frame);
        if (mOffImage != nullptr)
            VX::gTextureManager->DestroyTexture(mOffImage);
    }
    // Cleared outside the check for the texture manager, so no old pointer is left even when there
    // is no manager to hand the textures to.
    for (VX::Texture*& frame : mFrames)
        frame = nullptr;
    mOffImage = nullptr;
    if (mRingSound != nullptr)
        Sound::FreeSound(mRingSound);
    if (mAnswerSound != nullptr)
        Sound::FreeSound(mAnswerSound);
    mRingSound = nullptr;
    mAnswerSound = nullptr;
    mRinging = false;
    mCaller = nullptr;
    mRingChannel = -1;
}

// Returns the state to idle without touching widgets, sounds or the dialog; the next Update shows
// the idle picture and hint.
void TelephoneView::Reset()
{
    mHidden = false;
    mSwitchedOff = false;
    mRinging = false;
    mCaller = nullptr;
}

int TelephoneView::GetShownImage() const
{
    if (mPhoneButton == nullptr)
        return -1;
    VX::Texture* shown = mPhoneButton->GetTexture();
    // The null check keeps a button without a texture from being reported as switched off when the
    // off picture is missing too.
    if (shown != nullptr && shown == mOffImage)
        return 3;
    for (int i = 0; i < 3; ++i)
        if (shown == mFrames[i])
            return i;
    return -1;
}

// Plays one ring and keeps its channel so that Click can cut it short. Without a ring sound the
// call still runs its course silently, since Update counts by time and not by the sound.
void TelephoneView::Ring()
{
    if (mRingSound == nullptr)
        return;
    const SoundCue cue = gSoundCuePlayer.Play(mRingSound, CUE_INTERFACE, VX::Vec3f(0.0f, 0.0f, 0.0f), false, true);
    mRingChannel = cue.mChannel;
}

void TelephoneView::StartRinging(Character* caller)
{
    mRinging = true;
    // The first of the four rings sounds at once and counts as one of them. Started at 1000, it
    // lasts until 6000, and an unanswered call ends a little after 21000.
    mRingUntil = gGameTime.GetTime() + kRingPeriod;
    mRingsLeft = kRings;
    mCaller = caller;
    Ring();
}

void TelephoneView::StartRinging(int)
{
    // The cast names the Character overload, so the call does not come back to this one.
    StartRinging(static_cast<Character*>(nullptr));
}

void TelephoneView::Update()
{
    // The frame for the telephone's state.
    const int now = gGameTime.GetTime();
    VX::Texture* image = mFrames[0];
    // Switched off is tested before ringing, so its picture wins when both flags are set, and the
    // countdown below stands still for that time.
    if (mSwitchedOff)
        image = mOffImage;
    else if (mRinging)
    {
        if (now > mRingUntil)
        {
            // Each ring that runs out takes one from the count: 4 becomes 3, 2, 1 with a new ring
            // each time, and the step to 0 ends the call.
            if (--mRingsLeft <= 0)
            {
                // The fourth ring's end: the call is missed.
                mRinging = false;
                mCaller = nullptr;
                mDialog.Show(false);
                mRingChannel = -1;
            }
            else
            {
                // Counted from now rather than from the old end, so a late Update gives the next
                // ring its full period instead of a shortened one.
                mRingUntil = now + kRingPeriod;
                Ring();
            }
        }
        // mRinging is asked again because the call may just have been missed. A ring that ends at
        // 6000 began at 1000, and the shaking lasts while now is below 6000 - 3000 = 3000.
        if (mRinging && now < mRingUntil - (kRingPeriod - kShakeTime))
        {
            // Ten steps a second, cycling through three frames: 1.27 seconds gives step 12 and
            // frame 0, 1.35 gives step 13 and frame 1. A negative time would give a negative
            // remainder, hence the guard on the index below.
            const int frame = static_cast<int>(std::fmod(std::trunc(RealTime() * 10.0), 3.0));
            image = mFrames[frame < 0 ? 0 : frame];
        }
    }
    if (mPhoneButton != nullptr)
    {
        mPhoneButton->SetTexture(image);
        UpdateHint();
    }

    // Shown lines follow the tasks.
    if (mInfoRoot != nullptr && mInfoRoot->IsVisible())
        UpdateTaskLines();
}

// Needs mPhoneButton to exist, which Init and Update make sure of. The help bar is rewritten only
// while it shows this button's old hint, so another widget's text is never replaced; for that
// reason the old hint is compared before it is overwritten.
void TelephoneView::UpdateHint()
{
    const char* key = "Telephone - Calls with offers ring here. Click to switch it off";
    if (mSwitchedOff)
        key = "Telephone - Switched off. Click to switch it on";
    else if (mRinging)
        key = "Telephone - Ringing! Click to answer the call";
    AmmoBarButton* phone = static_cast<AmmoBarButton*>(mPhoneButton);
    const std::string hint = LocaleTable::Get().GetText(key, kHintTexts);
    if (hint == phone->mHint)
        return;
    // A hint on show follows the telephone's state.
    if (!phone->mHint.empty() && HelpBar::GetText() == phone->mHint)
        HelpBar::SetText(hint);
    phone->mHint = hint;
}

// Needs the root and the labels Init made; Update calls it only while the root is visible. Row 0
// is the heading, rows 1 and 2 take tasks[0] and tasks[1], and the rest stay empty.
void TelephoneView::UpdateTaskLines()
{
    // The root spans the screen as it is now, whatever size the window had
    // when the telephone was made.
    int screenWidth = 0, screenHeight = 0;
    if (gHudLayer != nullptr)
        gHudLayer->GetSize(&screenWidth, &screenHeight);
    int rootWidth = 0, rootHeight = 0;
    mInfoRoot->GetSize(&rootWidth, &rootHeight);
    // Resized before any line is placed, since PlaceLine measures from the root's width. Without a
    // HUD layer the width stays 0, and the test for more than 40 then keeps the old size.
    if (screenWidth > 40 && rootWidth != screenWidth - 20)
        mInfoRoot->SetSize(screenWidth - 20, kInfoHeight);

    const std::string* tasks = nullptr;
    InternationalConnectionsManager* contracts = g_pWorld != nullptr ? g_pWorld->GetContractManager() : nullptr;
    if (contracts != nullptr && gHumanPlayer != nullptr)
        tasks = contracts->UpdateTaskLines(gHumanPlayer->GetFamilyIndex()).GetTaskLines();

    mInfoLines[0]->SetTextColor(kCream);
    mInfoLines[0]->SetText(LocaleTable::Get().GetText("Tasks:", kInGameTexts));
    mInfoLines[0]->SetVisible(true);
    PlaceLine(0);
    // Wiping the rows first keeps the text and gold of a finished contract from staying on the
    // list.
    for (int i = 1; i < kInfoLines; ++i)
    {
        mInfoLines[i]->SetTextColor(kWhite);
        mInfoLines[i]->SetText("");
        mInfoLines[i]->SetVisible(true);
    }
    // Two task lines fit the list; a third contract is not shown.
    for (int i = 1; i <= 2; ++i)
    {
        if (tasks != nullptr && !tasks[i - 1].empty())
        {
            mInfoLines[i]->SetTextColor(kGold);
            mInfoLines[i]->SetText(tasks[i - 1]);
        }
        PlaceLine(i);
    }
    for (int i = 3; i < kInfoLines; ++i)
        PlaceLine(i);
}

void TelephoneView::PlaceLine(int i)
{
    int width = 0, height = 0, lineWidth = 0, lineHeight = 0;
    mInfoRoot->GetSize(&width, &height);
    mInfoLines[i]->GetSize(&lineWidth, &lineHeight);
    mInfoRoot->SetChildPosition(mInfoLines[i], std::max(0, width - lineWidth), 16 * i, 0);
}

void TelephoneView::OnPhoneClicked(Button*, void*)
{
    gTelephoneView.Click();
}

void TelephoneView::Click()
{
    // A click on a switched-off telephone switches it on and does no more.
    if (mSwitchedOff)
    {
        mSwitchedOff = false;
        return;
    }
    // A click while idle is the off switch. Only a ringing telephone gets past this point.
    if (!mRinging)
    {
        mSwitchedOff = true;
        return;
    }
    Family* family = LocalFamily();
    if (family == nullptr)
        return;
    // Only a family with a leader who may answer takes the call.
    if (!MayAnswer(*family))
    {
        const char* text = family->GetBossMode() == 0 ? "You need a leader in office to answer the phone!"
                                                      : "Only Lorvanzo can use the phone!!";
        OnScreenMessageList::Show(LocaleTable::Get().GetText(text, kMessageTexts));
        return;
    }
    // The receiver is lifted: the ringing stops.
    if (mAnswerSound != nullptr)
        gSoundCuePlayer.Play(mAnswerSound, CUE_INTERFACE, VX::Vec3f(0.0f, 0.0f, 0.0f), false, true);
    // The channel is forgotten after the stop, so a later click cannot stop another sound that has
    // since been given the same channel.
    if (mRingChannel != -1)
    {
        Sound::StopChannel(mRingChannel);
        mRingChannel = -1;
    }
    mRinging = false;
    mDialog.Show(true);
    // An answer command of -1 means the dialog has no order to send. Otherwise the order carries
    // kPickedUp and the dialog's answer value.
    if (mDialog.GetAnswerCommand() != -1 && gHumanPlayer != nullptr && gHumanPlayer->GetFamilySender() != nullptr)
        gHumanPlayer->GetFamilySender()->SendOrder(mDialog.GetAnswerCommand(), kPickedUp, mDialog.GetAnswerValue());
}

void TelephoneView::SetSource(int characterType)
{
    // Who calls.
    const char* key = CallerKey(characterType);
    if (key == nullptr)
    {
        const char* name = GetCharacterTypeName(static_cast<ECharacterType>(characterType));
        VX::System::CPrint("TelephoneView::SetSource(): Error: Invalid source charactertype has been specified (%s)!",
                           name != nullptr ? name : "");
        // The type is replaced together with the key, so that mSource, the headline and the
        // portrait all name the same caller: an unknown 14 becomes 20 in all three.
        characterType = kFallbackSource;
        key = CallerKey(characterType);
    }
    mSource = characterType;
    // The dialog names the caller and the offer.
    LocaleTable& texts = LocaleTable::Get();
    mDialog.SetHeadline(texts.GetText(key, kCallerTexts), texts.GetText("Offer", kInGameTexts));
    mDialog.SetPortraitType(mSource);
}
