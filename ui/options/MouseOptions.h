#pragma once

#include "ui/options/OptionCheckRow.h"
#include "ui/options/OptionSlider.h"

class Button;
class Container;
class ImageRect;
class Label;
namespace VX
{
class Widget;
}

// The MOUSE page of the profile menu: the current profile's four mouse speeds
// and three inversions. There is no APPLY: every change is written to the
// profile and handed to the input layer at once.
class MouseOptions
{
public:
    MouseOptions();
    virtual ~MouseOptions();
    MouseOptions(const MouseOptions&) = delete;
    MouseOptions& operator=(const MouseOptions&) = delete;

    // The profile menu builds the page with its others.
    bool Build();
    // Load shows the current profile; save writes the rows into it. Both set
    // the input layer's mouse speed factor.
    void LoadOrSave(bool load);
    void Update();
    void Destroy();

    static void OnChanged(int step, void* page);
    static void OnChecked(Button* button, void* page);

    OptionSlider& GetScrollRow() { return scrollRow; }
    OptionSlider& GetDragRow() { return dragRow; }
    OptionSlider& GetRotationRow() { return rotationRow; }
    OptionSlider& GetSensitivityRow() { return sensitivityRow; }
    OptionCheckRow& GetInvertRotationRow() { return invertRotationRow; }
    OptionCheckRow& GetInvertDragRow() { return invertDragRow; }
    Label* GetHeading() const { return heading; }
    Container* GetPanel() const { return panel; }

private:
    Container* panel;
    VX::Widget* backgroundWidget;
    ImageRect* backgroundImage;
    OptionSlider scrollRow;
    OptionSlider dragRow;
    OptionSlider rotationRow;
    OptionSlider sensitivityRow;
    OptionCheckRow invertRotationRow;
    OptionCheckRow invertDragRow;
    Label* heading;
};

// The page lives for the whole program; the profile menu builds and destroys it.
extern MouseOptions gMouseOptions;
