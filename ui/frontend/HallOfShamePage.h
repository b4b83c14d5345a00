/*
 * Declares a page made of one box, one picture, a headline and a list of record rows. Build has to
 * come before FillRows or AddRow, which place their labels on the root it makes, and Destroy takes
 * everything down again.
 */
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

// The hall of fame's HALL OF SHAME page: who holds the records of losses and
// mishaps, one line each, beside a picture.
class HallOfShamePage
{
public:
    HallOfShamePage();
    virtual ~HallOfShamePage();
    HallOfShamePage(const HallOfShamePage&) = delete;
    HallOfShamePage& operator=(const HallOfShamePage&) = delete;

    // The context is accepted but has no effect on this page.
    void Build(int context);
    void FillRows(HallOfFameResults results);
    void AddRow(const std::string& first, const std::string& name, const std::string& third, VX::RenderColor colour);
    void Destroy();

    Container* GetRoot() const { return mRoot; }
    VX::Widget* GetBox() const { return mBox; }
    VX::Widget* GetPicture() const { return mPicture; }
    Label* GetHeadline() const { return mHeadline; }
    // FillRows and Destroy empty this list, so row pointers taken from it do not outlast either
    // call.
    const std::vector<std::unique_ptr<HallOfFameRecordRow>>& GetRows() const { return mRows; }

private:
    Container* mRoot;
    VX::Widget* mBox;
    VX::Widget* mPicture;
    Label* mHeadline;
    std::vector<std::unique_ptr<HallOfFameRecordRow>> mRows;
    ImageRect* mShameImage;
    ImageRect* mBoxImage;
};
