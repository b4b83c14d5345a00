#pragma once

#include <string>

#include "ui/ingame/HudCorner.h"

#include "ui/ingame/InformationDialog.h"

class Button;
class Character;
class Container;
class Label;
class SoundSample;
namespace VX
{
class Texture;
}

// The HUD's telephone in the bottom-right corner: it rings when a contract
// calls, shakes during the first two seconds of each ring, is picked up with
// a click (by the story hero alone) or switched off and on while idle, and
// lists the family's running contracts above it. Its own information dialog
// opens when a call is picked up. Everything here is this machine's own
// state: the world step only asks it to update while it is the chosen face.
class TelephoneView : public HudCorner
{
public:
    static constexpr int kRingPeriod = 5000;
    static constexpr int kShakeTime = 2000;
    static constexpr int kRings = 4;
    static constexpr int kInfoLines = 8;
    static constexpr int kInfoHeight = 50;
    // The answer a picked-up call sends in place of a button index.
    static constexpr int kPickedUp = 12648430;

    TelephoneView() = default;
    virtual ~TelephoneView() = default;
    TelephoneView(const TelephoneView&) = delete;
    TelephoneView& operator=(const TelephoneView&) = delete;

    void Init();
    void Destroy();
    void Reset();
    void Update();
    void SetSource(int characterType);
    void StartRinging(Character* caller);
    // A call the contract system starts: the key already travels as the
    // dialog's answer value, so the call has no caller.
    void StartRinging(int key);
    static void OnPhoneClicked(Button* button, void* userData);

    bool IsRinging() const { return mRinging; }
    bool IsSwitchedOff() const { return mSwitchedOff; }
    int GetSource() const { return mSource; }
    int GetRingsLeft() const { return mRingsLeft; }
    int GetRingUntil() const { return mRingUntil; }
    int GetRingChannel() const { return mRingChannel; }
    Character* GetCaller() const { return mCaller; }
    InformationDialog& GetDialog() { return mDialog; }
    Container* GetPhoneRoot() const { return mFaceRoot; }
    Button* GetPhoneButton() const { return mPhoneButton; }
    Label* GetInfoLine(int i) const { return i >= 0 && i < kInfoLines ? mInfoLines[i] : nullptr; }
    // The picture the telephone shows now: 0 to 2 the frames, 3 off.
    int GetShownImage() const;

private:
    void Ring();
    void UpdateTaskLines();
    // The tooltip for the telephone's state: idle, switched off or ringing.
    void UpdateHint();
    void PlaceLine(int i);
    void Click();

    InformationDialog mDialog;
    Button* mPhoneButton = nullptr;
    VX::Texture* mFrames[3] = {nullptr, nullptr, nullptr};
    VX::Texture* mOffImage = nullptr;
    bool mRinging = false;
    int mRingUntil = 0;
    int mRingsLeft = 0;
    Character* mCaller = nullptr;
    bool mSwitchedOff = false;
    SoundSample* mRingSound = nullptr;
    SoundSample* mAnswerSound = nullptr;
    Label* mInfoLines[kInfoLines] = {};
    int mSource = 20;
    int mRingChannel = -1;
};

extern TelephoneView gTelephoneView;
