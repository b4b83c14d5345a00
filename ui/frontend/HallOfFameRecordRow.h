#pragma once

#include <string>

#include "engine/render/RenderColor.h"

class Container;
class Label;

// One line of a record page: what is counted, who holds the record, how much.
// Its three labels are children of the page's container and go with the row.
class HallOfFameRecordRow
{
public:
    // The first text starts at x, the name at x + 120 (cut to 120 pixels);
    // the third text starts at thirdX or, when thirdRightAligned, ends there.
    HallOfFameRecordRow(Container* page, const char* font, VX::RenderColor colour, int x, int y,
                        const std::string& first, const std::string& name, const std::string& third, int thirdX,
                        bool thirdRightAligned);
    ~HallOfFameRecordRow();
    HallOfFameRecordRow(const HallOfFameRecordRow&) = delete;
    HallOfFameRecordRow& operator=(const HallOfFameRecordRow&) = delete;

    Label* GetFirst() const { return mFirst; }
    Label* GetName() const { return mName; }
    Label* GetThird() const { return mThird; }

private:
    Label* mFirst;
    Label* mName;
    Label* mThird;
};
