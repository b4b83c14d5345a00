#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderColor.h"
#include "game/core/HallOfFameResults.h"

class Container;
class HallOfFameRecordRow;
class ImageRect;
class Label;
namespace VX
{
class Widget;
}

// The hall of fame's KILLS'N'SKILLS page: who holds the record kills of each
// kind of unit, the family's own units in the left box and the hired super
// units in the right one.
class HallOfFameKillsPage
{
public:
    enum
    {
        COLUMN_LEFT = 0,
        COLUMN_RIGHT = 1
    };

    HallOfFameKillsPage();
    virtual ~HallOfFameKillsPage();
    HallOfFameKillsPage(const HallOfFameKillsPage&) = delete;
    HallOfFameKillsPage& operator=(const HallOfFameKillsPage&) = delete;

    void Build(int context);
    void FillRows(HallOfFameResults results);
    void AddRow(const std::string& first, const std::string& name, const std::string& third, int column,
                VX::RenderColor colour);
    void Destroy();

    Container* GetRoot() const { return mRoot; }
    VX::Widget* GetBox(int column) const { return column == COLUMN_LEFT ? mLeftBox : mRightBox; }
    Label* GetHeadline(int column) const { return column == COLUMN_LEFT ? mLeftHeadline : mRightHeadline; }
    const std::vector<std::unique_ptr<HallOfFameRecordRow>>& GetRows(int column) const
    {
        return column == COLUMN_LEFT ? mLeftRows : mRightRows;
    }

private:
    void DeleteRows();

    Container* mRoot;
    VX::Widget* mLeftBox;
    VX::Widget* mRightBox;
    Label* mLeftHeadline;
    Label* mRightHeadline;
    std::vector<std::unique_ptr<HallOfFameRecordRow>> mLeftRows;
    std::vector<std::unique_ptr<HallOfFameRecordRow>> mRightRows;
    ImageRect* mBoxImage;
};
