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

} // namespace OS
