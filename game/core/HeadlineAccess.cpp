#include "game/core/HeadlineAccess.h"

namespace
{
// A program without the newspaper boys has nobody to cry a headline.
class NoNewspaper : public HeadlineAccess
{
public:
    void AddHeadline(int, int, int) const override {}
};

const NoNewspaper kNoNewspaper;
const HeadlineAccess* sInstalled = nullptr;
} // namespace

const HeadlineAccess& HeadlineAccess::Get()
{
    return sInstalled != nullptr ? *sInstalled : kNoNewspaper;
}

void HeadlineAccess::Install(const HeadlineAccess* access)
{
    sInstalled = access;
}
