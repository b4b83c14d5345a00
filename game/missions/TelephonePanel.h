#pragma once

class OfferDialog;

// What the contract system asks of the HUD's telephone: whether a call can
// ring now, the telephone's own dialog to fill, the caller and the ringing.
// The telephone is this machine's alone: the offers take their timeouts on
// every machine whether or not a call rang here. The interface lives above
// the game and installs its implementation here; while none is installed no
// call rings and the offers run on alike.
class TelephonePanel
{
public:
    virtual ~TelephonePanel() = default;

    virtual bool IsRinging() = 0;
    // The player clicked the idle telephone off.
    virtual bool IsSwitchedOff() = 0;
    // The telephone is the HUD's face now (its picture shows).
    virtual bool IsVisible() = 0;
    // The telephone's own dialog; a press answers with its command, the
    // button index and its value, and picking up answers 12648430.
    virtual OfferDialog& GetDialog() = 0;
    // The caller's name and picture; types outside the callers stand for 20.
    virtual void SetSource(int characterType) = 0;
    // Rings four times; the key already travels as the dialog's answer value.
    virtual void StartRinging(int key) = 0;

    // Null while no interface is installed.
    static TelephonePanel* Get();
    static void Install(TelephonePanel* implementation);
};
