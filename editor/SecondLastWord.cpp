/*
 * Turns each delimiter into a blank, splits the text at white space and picks the word before the
 * last, which drops a file's extension.
 */
#include "editor/SecondLastWord.h"

#include <sstream>
#include <vector>

std::string SecondLastWord(std::string text)
{
    // Underscores, blanks, backslashes and digits split nothing: names keep them.
    static const char kDelimiters[] = {'&', '+', '!', '-', '?', '[', ']', '(', ')', '{', '}',
                                       '=', '/', '<', '>', '*', ',', '.', ';', ':', '"', '\t'};
    for (char& c : text)
        for (char delimiter : kDelimiters)
            if (c == delimiter)
                c = ' ';
    if (text.empty())
        return std::string();
    std::istringstream words(text);
    std::vector<std::string> list;
    std::string word;
    while (words >> word)
        list.push_back(word);
    if (list.empty())
        return std::string();
    // "my kiosk.vxo" splits into my, kiosk and vxo; size 3 gives index 1, "kiosk".
    return list.size() == 1 ? list[0] : list[list.size() - 2];
}
