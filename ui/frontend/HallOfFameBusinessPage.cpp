/*
 * Shows the business records by handing a fixed layout to one shared table object and passing each
 * call straight on to it, so the page holds no other state.
 */
#include "ui/frontend/HallOfFameBusinessPage.h"

#include <utility>

#include "ui/frontend/HallOfFameStyle.h"

namespace
{
// In each number pair the second value is the first minus 401, as in 37 and -364, so move both
// together to keep the two columns alike.
const HallOfFameTables::Layout kLayout = {
    {
        {"Cash (Peak)", 24, "CASH", true},
        {"Take Overs (Peak)", 25, "TAKEOVERS", false},
        {"Int. Conn. Offers Completed", 27, "COMPLETED", false},
        {"Contracts Completed", 26, "COMPLETED", false},
    },
    {37, -364},
    {91, -310},
    {299, -102},
    {363, -38},
    true,
};
} // namespace

HallOfFameBusinessPage::HallOfFameBusinessPage() : mTables(kLayout) {}

HallOfFameBusinessPage::~HallOfFameBusinessPage()
{
    Destroy();
}

void HallOfFameBusinessPage::Build(int context)
{
    mTables.Build(context);
}

void HallOfFameBusinessPage::FillRows(HallOfFameResults results)
{
    mTables.FillRows(std::move(results));
}

void HallOfFameBusinessPage::ClearRows()
{
    mTables.ClearRows();
}

void HallOfFameBusinessPage::Destroy()
{
    mTables.Destroy();
}

void HallOfFameBusinessPage::ApplyRowStyle(Label* label)
{
    HallOfFameStyle::ApplyRowStyle(label, "HallOfFame*Victory", HallOfFameStyle::kRowColour);
}
