#pragma once

// How code below the units puts a headline on the newspaper boys' queue. The
// newspaper boys, who cry the headlines, install the call when the program
// starts; it is their own AddHeadline.
class HeadlineAccess
{
public:
    virtual ~HeadlineAccess() = default;

    virtual void AddHeadline(int headline, int priority, int duration) const = 0;

    // The installed call; before one is installed nobody could read a
    // headline, and none is kept.
    static const HeadlineAccess& Get();
    static void Install(const HeadlineAccess* access);
};
