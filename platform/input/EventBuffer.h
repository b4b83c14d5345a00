#pragma once

#include <deque>

#include "platform/input/InputDevice.h"

namespace PlatformInput
{

// The events a device holds until they are read. Like a real device's buffer it
// keeps at most INPUT_BUFFER_SIZE events; the newest beyond that are lost and the
// next read reports the overflow.
template <typename Event>
class EventBuffer
{
public:
    void Push(const Event& event)
    {
        if (mEvents.size() >= static_cast<size_t>(INPUT_BUFFER_SIZE))
        {
            mOverflow = true;
            return;
        }
        mEvents.push_back(event);
    }

    int32_t Take(Event* events, int* count)
    {
        if (!count || *count < 0 || (*count > 0 && !events))
            return INPUT_ERR_INVALIDPARAM;
        int taken = 0;
        while (taken < *count && !mEvents.empty())
        {
            events[taken++] = mEvents.front();
            mEvents.pop_front();
        }
        *count = taken;
        int32_t result = mOverflow ? INPUT_BUFFER_OVERFLOW : INPUT_OK;
        mOverflow = false;
        return result;
    }

    // The newest event held, null when there is none.
    Event* Newest() { return mEvents.empty() ? nullptr : &mEvents.back(); }

    void Clear()
    {
        mEvents.clear();
        mOverflow = false;
    }

private:
    std::deque<Event> mEvents;
    bool mOverflow = false;
};

// Applies Ctrl and Alt to the character a key gives (Shift is already in it):
// Ctrl turns letters into their control codes and gives nothing for other keys,
// Ctrl with Alt is the layout's third level, which a US layout leaves empty.
inline char ApplyControlModifiers(char c, bool ctrl, bool alt)
{
    if (!ctrl)
        return c;
    if (alt)
        return 0;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return static_cast<char>(c & 0x1F);
    return 0;
}

} // namespace PlatformInput
