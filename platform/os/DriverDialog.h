#pragma once

#include <string>
#include <vector>

namespace OS
{

// The start-up questions of the renderer choice: the "Select Driver" chooser and
// the crash-recovery question. Headless (OS::IsHeadless) nobody can answer, so
// both take their safe answer (Cancel, No) and print their text on standard error.
class DriverDialog
{
public:
    // Called with the entry's position when the player presses Configure.
    typedef void (*ConfigureFunc)(int position, void* user);
    // Test doubles: they stand in for the boxes while set (null restores them).
    typedef int (*ChooserFunc)(const std::vector<std::string>& names, int selected);
    typedef bool (*QuestionFunc)(const std::string& title, const std::string& text);

    // Shows the driver names with `selected` preselected. Returns the position the
    // player took, or -2 when cancelled.
    static int ChooseDriver(const std::vector<std::string>& names, int selected, ConfigureFunc configure,
                            void* user);
    // A yes/no question; the safe answer is No.
    static bool AskYesNo(const std::string& title, const std::string& text);

    static void SetChooser(ChooserFunc chooser);
    static void SetQuestion(QuestionFunc question);

private:
    static ChooserFunc sChooser;
    static QuestionFunc sQuestion;
};

} // namespace OS
