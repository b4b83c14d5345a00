#pragma once

#include <string>

namespace OS
{

// Modal boxes of the desktop. Headless (OS::IsHeadless), nothing is shown:
// the text goes to standard error and questions take their safe answer.

// An error box with an OK button; the text also goes to standard error
// unless the caller has written it there already.
void ShowErrorBox(const std::string& caption, const std::string& text, bool echoToStandardError = true);

// A Yes/No question with the error icon. safeAnswer is what a headless run,
// or a box that cannot be shown, answers.
bool AskYesNo(const std::string& caption, const std::string& text, bool safeAnswer);

// The text as a box shows it: the desktop's boxes break lines only where the
// text does, so a long sentence would run off the screen. Lines are broken
// at spaces to at most width characters (a longer word keeps a line of its
// own); the text's own line breaks stay, "\r\n" read as one.
std::string BreakIntoLines(const std::string& text, size_t width);

} // namespace OS
