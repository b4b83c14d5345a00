#pragma once

#include <string>

// One row of a list box: its text, its program-wide id and the caller's datum.
class ListBoxItem
{
public:
    ListBoxItem(const std::string& itemText, int itemId, int itemValue)
        : text(itemText), id(itemId), value(itemValue)
    {
    }

    std::string text;
    int id;
    int value;
};
