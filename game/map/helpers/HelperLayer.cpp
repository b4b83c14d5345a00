/*
 * Checks a string's stored count against the bytes left before resizing, so a damaged count cannot
 * cause a huge allocation.
 */
#include "game/map/helpers/HelperLayer.h"

#include "game/sim/Archive.h"

bool HelperLayer::ReadString(Archive& ar, std::string& out)
{
    out.clear();
    if (ar.GetBytesLeft() < 4)
        return false;
    int count = ar.ReadInt();
    if (count < 0 || count > ar.GetBytesLeft())
        return false;
    out.resize(static_cast<size_t>(count));
    return count == 0 || ar.Read(&out[0], count) == count;
}
