/*
 * Passes each call made through the mission interface to the dialog it holds, and fills in what
 * missions don't choose: the main text is always flagged as the general dialog's, not the
 * telephone's.
 */
#include "ui/ingame/InformationDialogPort.h"

#include "ui/ingame/InformationDialog.h"

bool InformationDialogPort::Begin(int order, int argument)
{
    return mDialog.Begin(order, argument);
}

void InformationDialogPort::SetHeadline(const std::string& title, const std::string& description)
{
    mDialog.SetHeadline(title, description);
}

void InformationDialogPort::SetMainText(const std::string& text)
{
    mDialog.SetMainText(text, false);
}

void InformationDialogPort::SetButtons(const std::string& first, const std::string& second)
{
    mDialog.SetButtonTexts(first, second);
}

void InformationDialogPort::SetPortrait(int characterId)
{
    mDialog.SetPortraitCharacter(characterId);
}

void InformationDialogPort::Show()
{
    mDialog.Show(true);
}

// Minus one replaces whatever speech channel the dialog was holding.
void InformationDialogPort::ClearPendingSpeech()
{
    mDialog.SetSpeechChannel(-1);
}
