/*
 * Shows the current profile's mouse settings as sliders and check boxes and writes them back on a
 * change. Build makes the panel, the rows and the heading, then loads the profile into them. After
 * that the row callbacks bring the page back as user data and save the settings together. The rows
 * are the only place the values live between a load and a save, so a save needs them built.
 * Destroy takes the rows and the heading down before the panel they stand in.
 */
#include "ui/options/MouseOptions.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "ui/frontend/FontTable.h"
#include "ui/options/OptionScreenParts.h"

MouseOptions gMouseOptions;

namespace
{
// Speeds are stored in the profile as steps 0 to 19, not as percentages.
const int kSpeedSteps = 20;

std::vector<std::string> SpeedTexts()
{
    std::vector<std::string> texts;
    char text[16];
    for (int step = 0; step < kSpeedSteps; ++step)
    {
        // Step 0 reads "5 %", the fallback step 10 reads "55 %" and step 19 reads "100 %". The
        // doubled sign prints a single percent.
        std::snprintf(text, sizeof(text), "%d %%", (step + 1) * 5);
        texts.push_back(text);
    }
    return texts;
}

// A stored step outside the row (an edited profile) is held to its ends.
int ClampStep(int step) { return step < 0 ? 0 : step >= kSpeedSteps ? kSpeedSteps - 1 : step; }
} // namespace

MouseOptions::MouseOptions() : panel(nullptr), backgroundWidget(nullptr), backgroundImage(nullptr), heading(nullptr) {}

MouseOptions::~MouseOptions() {}

bool MouseOptions::Build()
{
    Container* parent = OptionScreenParts::ContentArea("MouseOptions::Build()");
    if (!parent)
        return false;
    OptionScreenParts::BuildPanel(parent, &panel, &backgroundWidget, &backgroundImage);
    LocaleTable& texts = LocaleTable::Get();
    const std::vector<std::string> speeds = SpeedTexts();
    scrollRow.Build(panel, 40, 40, texts.GetText("Border Scroll Speed", 7), speeds, &MouseOptions::OnChanged, this);
    dragRow.Build(panel, 40, 75, texts.GetText("Drag Speed", 7), speeds, &MouseOptions::OnChanged, this);
    rotationRow.Build(panel, 40, 110, texts.GetText("Rotation Speed", 7), speeds, &MouseOptions::OnChanged, this);
    sensitivityRow.Build(panel, 40, 145, texts.GetText("Sensitivity", 7), speeds, &MouseOptions::OnChanged, this);
    // The order of the texts fixes the box indexes: LoadOrSave takes box 0 as X and box 1 as Y.
    invertRotationRow.Build(panel, 40, 180, texts.GetText("Invert Rotation", 7),
                            {texts.GetText("Invert X", 7), texts.GetText("Invert Y", 7)}, &MouseOptions::OnChecked,
                            this);
    invertDragRow.Build(panel, 40, 215, texts.GetText("Invert Drag", 7), {texts.GetText("Invert", 7)},
                        &MouseOptions::OnChecked, this);
    heading = new Label(panel);
    ApplyFontStyle(heading, "Options*Texts", 0, VX::RenderColor(0, 0, 0, 255));
    heading->SetColor(VX::RenderColor(0, 0, 0, 0));
    heading->SetTextColor(VX::RenderColor(121, 155, 125, 255));
    panel->SetChildPosition(heading, 43, 10, -12);
    // Comes last because the load fills the heading and every row. The fresh check boxes would
    // otherwise stay ticked whatever the profile says.
    LoadOrSave(true);
    return true;
}

void MouseOptions::LoadOrSave(bool load)
{
    VX::IniFile* profile = gProfile ? gProfile->GetIniFile() : nullptr;
    if (load)
    {
        // With no profile the rows get the same fallbacks as a profile that lacks the entry.
        const int scroll = profile ? profile->GetIntValue("Mouse", "Scroll", kDefaultMouseScroll) : kDefaultMouseScroll;
        const int drag = profile ? profile->GetIntValue("Mouse", "Drag", 10) : 10;
        const int rotation = profile ? profile->GetIntValue("Mouse", "Rotation", 10) : 10;
        const int sensitivity = profile ? profile->GetIntValue("Mouse", "Sensitivity", 10) : 10;
        const int invertX = profile ? profile->GetIntValue("Mouse", "RotInvertX", 0) : 0;
        const int invertY = profile ? profile->GetIntValue("Mouse", "RotInvertY", 0) : 0;
        const int invertDrag = profile ? profile->GetIntValue("Mouse", "DragInvert", 0) : 0;
        // A stored 25 is shown as step 19 and a stored -3 as step 0. The profile itself is not
        // touched here.
        scrollRow.SetValue(ClampStep(scroll));
        dragRow.SetValue(ClampStep(drag));
        rotationRow.SetValue(ClampStep(rotation));
        sensitivityRow.SetValue(ClampStep(sensitivity));
        // Only an exact 1 ticks a box. A stored 2 shows as unticked, and the next save writes it
        // as 0.
        invertRotationRow.SetTicked(0, invertX == 1);
        invertRotationRow.SetTicked(1, invertY == 1);
        invertDragRow.SetTicked(0, invertDrag == 1);
        if (heading)
        {
            heading->SetText(LocaleTable::Get().GetText("Mouse settings for profile", 7) + " " +
                             std::to_string(OptionScreenParts::ProfileNumber()) + ": " +
                             OptionScreenParts::ProfileName());
        }
    }
    else if (profile)
    {
        // All seven entries are written whichever row changed, so a change to one row also
        // replaces out-of-range values that the load had clamped in another.
        profile->SetValue("Mouse", "Scroll", scrollRow.GetValue());
        profile->SetValue("Mouse", "Drag", dragRow.GetValue());
        profile->SetValue("Mouse", "Rotation", rotationRow.GetValue());
        profile->SetValue("Mouse", "Sensitivity", sensitivityRow.GetValue());
        profile->SetValue("Mouse", "RotInvertX", invertRotationRow.IsTicked(0) ? 1 : 0);
        profile->SetValue("Mouse", "RotInvertY", invertRotationRow.IsTicked(1) ? 1 : 0);
        profile->SetValue("Mouse", "DragInvert", invertDragRow.IsTicked(0) ? 1 : 0);
    }
    // Runs after a load as well as a save, and without a profile too. The step comes from the row
    // rather than the profile, so the input layer gets the clamped value.
    if (gInput)
        gInput->mMouseSensitivity = PROFILE::MouseFactor(sensitivityRow.GetValue());
}

void MouseOptions::Update()
{
    // No panel means the page is not built or is already destroyed, and then there are no rows to
    // refresh.
    if (!panel)
        return;
    scrollRow.UpdateValueText();
    dragRow.UpdateValueText();
    rotationRow.UpdateValueText();
    sensitivityRow.UpdateValueText();
}

// The new step is ignored because the save reads every row again.
void MouseOptions::OnChanged(int, void* page) { static_cast<MouseOptions*>(page)->LoadOrSave(false); }

void MouseOptions::OnChecked(Button*, void* page) { static_cast<MouseOptions*>(page)->LoadOrSave(false); }

void MouseOptions::Destroy()
{
    scrollRow.Destroy();
    dragRow.Destroy();
    rotationRow.Destroy();
    sensitivityRow.Destroy();
    invertRotationRow.Destroy();
    invertDragRow.Destroy();
    delete heading;
    heading = nullptr;
    // The panel is the parent of the heading and the rows, so it goes after them. The pointers are
    // null afterwards, which makes Update do nothing until the next Build.
    OptionScreenParts::DestroyPanel(&panel, &backgroundWidget, &backgroundImage);
}
