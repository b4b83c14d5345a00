/*
 * Builds the field and title that the option rows share and stores their value texts. Build
 * creates only the parts that are null, and Destroy nulls them again, so the pointers decide
 * whether a Build starts afresh or just takes new values.
 */
#include "ui/options/OptionControl.h"

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "ui/frontend/FontTable.h"

namespace
{
const VX::RenderColor kTitleColour(0, 210, 255, 255);
const VX::RenderColor kValueColour(230, 235, 200, 255);
} // namespace

void StyleOptionLabel(Label* label, bool valueText)
{
    ApplyFontStyle(label, "Options*Texts", 0, VX::RenderColor(0, 0, 0, 255));
    label->SetColor(VX::RenderColor(0, 0, 0, 0));
    label->SetTextColor(valueText ? kValueColour : kTitleColour);
}

OptionControl::OptionControl() : background(nullptr), title(nullptr), image(nullptr) {}

// Deletes no widgets: that is left to Destroy, which the owner has to call.
OptionControl::~OptionControl() {}

void OptionControl::Build(Container* parent, int x, int y, const std::string& titleText,
                          const std::vector<std::string>& valueTexts)
{
    // Replaced on every call, even when the field and the title are kept.
    values = valueTexts;
    if (!background)
    {
        delete image;
        image = new ImageRect("data/user_interface/Options/options_genericfield.png", 0, 0, 599, 26);
        background = new VX::Widget(parent);
        background->SetSize(599, 26);
        background->SetColor(VX::RenderColor(255, 255, 255, 255));
        // If the picture has no texture, the field keeps its size and plain colour and the row
        // still works.
        if (image->mTexture)
        {
            background->SetTexture(image->mTexture);
            background->SetTextureRect(0, 0, 599, 26);
            background->SetTextureMode(5);
        }
        parent->SetChildPosition(background, x, y, -1);
    }
    // Tested apart from the background, so a title that exists keeps its text even if titleText
    // differs.
    if (!title)
    {
        title = new Label(parent);
        StyleOptionLabel(title, false);
        title->SetText(titleText);
        parent->SetChildPosition(title, x + 12, y + 3, -2);
    }
}

void OptionControl::Destroy()
{
    delete title;
    title = nullptr;
    delete background;
    background = nullptr;
    // Goes after the background, which was given this image's texture.
    delete image;
    image = nullptr;
}
