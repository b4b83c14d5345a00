/*
 * Shows the display settings as option rows and carries the player's choices back to the renderer,
 * the system ini and the render options. Build calls FillRows(false), which reads the applied
 * state; a moved slider calls FillRows(true), which reads the rows and builds them anew, because
 * the depth decides the resolutions and the resolution decides the refresh rates. Apply notes the
 * old mode in previousMode, stores the choices and switches. Update has to run every frame: it
 * passes gamma and brightness on, watches the renderer row and acts on the dialogs' answers.
 * Destroy frees the widgets and any open dialog.
 */
#include "ui/options/DisplayOptionsScreen.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/RenderOptions.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/options/OptionScreenParts.h"

namespace
{
const char* const kSystemIni = "config/system.ini";
// Only the OpenGL and the null module are built for this platform; the
// Direct3D name is still read and written so that stored files keep meaning
// what they meant, and a start that finds it missing lets the player choose.
const char* const kDirect3DModule = "Renderers\\RendererD3D.so";
const char* const kOpenGLModule = "Renderers\\RendererOGL.so";
// How long the question about a new mode may stay unanswered before Update brings the old mode
// back.
const double kKeepSeconds = 7.0;
// Steps run from 0 to 20, so the gamma and brightness rows have 21 positions each.
const int kLastStep = 20;
const int kSmallestWidth = 800;
const int kSmallestHeight = 600;

// Callers that index a list pass its size less one as the upper end and test for an empty list
// first: an upper end of -1 would turn a value of 0 into the index -1.
int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Without a timer the time stands at 0, so the wait never runs out and the mode question stays
// until it is answered.
double Now() { return VX::gTimer ? VX::gTimer->GetTime() : 0.0; }

// Whether the renderer module a choice names lies in the renderer folder:
// the game has no Direct3D module, so choosing it would leave the next start
// without a picture of that kind.
bool ModuleInstalled(const char* module)
{
    // By file name: the stored choice and the folder's list name the folder
    // each in its own way.
    auto normal = [](std::string path) {
        // Separators become '/' and letters lower case, so kOpenGLModule is compared as
        // "rendererogl.so". The cast keeps negative characters from tolower, whose behaviour is
        // undefined for them.
        for (char& c : path)
            c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    const std::string wanted = normal(module);
    for (const std::string& path : VX::RendererFactory::GetModulePaths())
        if (normal(path) == wanted)
            return true;
    return false;
}

// Follows a mode switch, forward or back, so that the root container takes the new screen size.
void UpdateRootSize()
{
    if (gRootContainer)
        gRootContainer->UpdateSize();
}
} // namespace

// While panel is null, FillRows and Update return at once, so neither does anything before Build
// has made the panel.
DisplayOptionsScreen::DisplayOptionsScreen()
    : panel(nullptr), backgroundWidget(nullptr), backgroundImage(nullptr), buttonImage(nullptr),
      discardButton(nullptr), applyButton(nullptr), appliedRenderer(1), restartNotice(nullptr), previousMode{0, 0, 0, 0},
      confirmStart(0.0), keepDialog(nullptr), changesPending(false), appliedGamma(1.0f), appliedBrightness(0.0f),
      has16Bit(false), has32Bit(false)
{
}

// Frees nothing itself: the panel, the buttons and the dialogs go in Destroy, which has to be
// called before the screen is deleted.
DisplayOptionsScreen::~DisplayOptionsScreen() {}

// Each step adds 1.5 * 0.05 = 0.075: step 0 gives 0.55, step 6 gives 1.0 and step 20 gives 2.05.
// FillRows writes the row's texts with the same numbers, so a change here has to be made there and
// in StepForGamma too.
float DisplayOptionsScreen::GammaForStep(int step) { return (2.05f - 0.55f) * 0.05f * float(step) + 0.55f; }

// Each step adds 0.3 * 0.05 = 0.015: step 0 gives -0.09, step 6 gives about 0 and step 20 gives
// 0.21. StepForBrightness and the texts in FillRows use the same range.
float DisplayOptionsScreen::BrightnessForStep(int step) { return (0.21f - (-0.09f)) * 0.05f * float(step) + (-0.09f); }

int DisplayOptionsScreen::StepForGamma(float gamma)
{
    // A stored value outside the row's range is held to its ends.
    return Clamp(int(std::floor((gamma - 0.55f) / (2.05f - 0.55f) * 20.0f + 0.5f)), 0, kLastStep);
}

// The reverse of BrightnessForStep with the same rounding: brightness 0 gives 0.09 / 0.30 * 20 +
// 0.5 = 6.5 and so step 6.
int DisplayOptionsScreen::StepForBrightness(float brightness)
{
    return Clamp(int(std::floor((brightness + 0.09f) / (0.21f + 0.09f) * 20.0f + 0.5f)), 0, kLastStep);
}

// The depth is an index, 0 for 16 bit and 1 for 32 bit. The order of the renderer's list is kept,
// because the resolution row's step is used as an index into this result.
std::vector<std::pair<int, int>> DisplayOptionsScreen::DisplayModes(int depth)
{
    std::vector<std::pair<int, int>> modes;
    if (!gRenderer)
        return modes;
    int count = 0;
    // The list is flat, width then height, so mode i lies at 2 * i and 2 * i + 1. It has to be
    // released with free, which accepts null as well.
    int* pairs = gRenderer->GetDisplayModes(depth, &count);
    // The front end's option pages are 782 pixels wide and the skirmish
    // set-up's tables need 600 rows: a smaller screen would cut them, so it
    // is not offered.
    for (int i = 0; pairs && i < count; ++i)
        if (pairs[2 * i] >= kSmallestWidth && pairs[2 * i + 1] >= kSmallestHeight)
            modes.push_back({pairs[2 * i], pairs[2 * i + 1]});
    std::free(pairs);
    return modes;
}

// Entries below 1 are kept, so that the refresh row's step and the index in this list stay the
// same; FillRows shows them as N/A.
std::vector<int> DisplayOptionsScreen::RefreshRates(int depth, int width, int height)
{
    std::vector<int> rates;
    if (!gRenderer)
        return rates;
    int count = 0;
    int* list = gRenderer->GetRefreshRates(depth, width, height, &count);
    for (int i = 0; list && i < count; ++i)
        rates.push_back(list[i]);
    std::free(list);
    return rates;
}

// Apply asks this while the old mode is still in use. When it is false, Apply requests the new
// mode with a refresh of 0.
bool DisplayOptionsScreen::HasRefreshRates()
{
    if (!gRenderer)
        return false;
    int depth = 0, width = 0, height = 0, refresh = 0;
    gRenderer->GetDisplayMode(&depth, &width, &height, &refresh);
    for (int rate : RefreshRates(depth, width, height))
        if (rate >= 1)
            return true;
    return false;
}

bool DisplayOptionsScreen::Build()
{
    Container* parent = OptionScreenParts::ContentArea("DisplayOptionsScreen::Build()");
    if (!parent)
        return false;
    OptionScreenParts::BuildPanel(parent, &panel, &backgroundWidget, &backgroundImage);
    buttonImage = new ImageRect("data/user_interface/Options/options_button.png", 0, 0, 111, 28);
    discardButton =
        OptionScreenParts::MakeButton(panel, buttonImage, "DISCARD", &DisplayOptionsScreen::OnDiscard, this, 650, 175);
    applyButton =
        OptionScreenParts::MakeButton(panel, buttonImage, "APPLY", &DisplayOptionsScreen::OnApply, this, 650, 210);
    // Both flags have to be set before FillRows, which builds the depth row from them. A depth
    // counts as present when at least one of its modes passes the size limit in DisplayModes.
    has16Bit = !DisplayModes(0).empty();
    has32Bit = !DisplayModes(1).empty();
    FillRows(false);
    return true;
}

// With both depths, step 0 is 16 bit and step 1 is 32 bit. With one depth the row has a single
// step 0, so has16Bit decides which one it means.
int DisplayOptionsScreen::ChosenDepth()
{
    if (depthRow.GetValue() != 0)
        return 1;
    return has16Bit ? 0 : 1;
}

// Rebuilds the rows either from their own steps (fromRows) or from the applied state. The steps
// are read before the first row is built, since building replaces the texts and values they refer
// to.
void DisplayOptionsScreen::FillRows(bool fromRows)
{
    if (!panel)
        return;
    int renderer = 1, depth = 1, width = 0, height = 0, refresh = 0, gammaStep = 0, brightnessStep = 0;
    if (fromRows)
    {
        changesPending = true;
        renderer = rendererRow.GetValue();
        depth = ChosenDepth();
        const std::vector<std::pair<int, int>> modes = DisplayModes(depth);
        if (!modes.empty())
        {
            // The step was chosen in the list of the depth shown before, and the new depth may
            // have fewer modes: step 9 in a list of 6 is held to 5.
            const auto& mode = modes[size_t(Clamp(resolutionRow.GetValue(), 0, int(modes.size()) - 1))];
            width = mode.first;
            height = mode.second;
        }
        const std::vector<int> rates = RefreshRates(depth, width, height);
        if (!rates.empty())
            refresh = rates[size_t(Clamp(refreshRow.GetValue(), 0, int(rates.size()) - 1))];
        gammaStep = gammaRow.GetValue();
        brightnessStep = brightnessRow.GetValue();
        gRenderOptions.SetGamma(GammaForStep(gammaStep));
        gRenderOptions.SetBrightness(BrightnessForStep(brightnessStep));
    }
    else
    {
        // Reading the applied state also ends any pending change, so discarding, applying and
        // falling back to the old mode all finish with this call.
        changesPending = false;
        VX::IniFile* ini = VX::IniFile::Open(kSystemIni);
        std::string module;
        if (ini)
        {
            module = ini->GetValue("RendererFactory", "UsedRendererDLL", "");
            VX::IniFile::Close(ini);
        }
        // Anything but the exact Direct3D name counts as OpenGL, including an empty entry or an
        // ini that could not be opened.
        renderer = module == kDirect3DModule ? 0 : 1;
        appliedRenderer = renderer;
        // These two values are what OnDiscard restores, so they are taken from the render options
        // unrounded, before the steps are derived from them.
        appliedBrightness = gRenderOptions.GetBrightness();
        appliedGamma = gRenderOptions.GetGamma();
        gammaStep = StepForGamma(appliedGamma);
        brightnessStep = StepForBrightness(appliedBrightness);
        if (gRenderer)
            gRenderer->GetDisplayMode(&depth, &width, &height, &refresh);
        // The current mode's depth may have no mode that is offered; the rows then show the other
        // depth, so that the resolution list is not needlessly empty.
        if (depth == 0 && !has16Bit)
            depth = 1;
        else if (depth == 1 && !has32Bit)
            depth = 0;
    }

    LocaleTable& texts = LocaleTable::Get();
    // This row has no callback, unlike the sliders: Update compares its value with appliedRenderer
    // each frame.
    rendererRow.Build(panel, 15, 15, texts.GetText("RENDERER", 7),
                      {texts.GetText("DIRECT3D", 7), texts.GetText("OPENGL", 7)});
    // Either choice is stored for the next start, whose renderer factory
    // asks for another module when the stored one is not installed.
    rendererRow.SetValue(renderer);

    std::vector<std::string> depthTexts;
    if (has16Bit)
        depthTexts.push_back(texts.GetText("16 BIT", 7));
    if (has32Bit)
        depthTexts.push_back(texts.GetText("32 BIT", 7));
    if (depthTexts.empty())
        depthTexts.push_back("N/A");
    depthRow.Build(panel, 15, 50, texts.GetText("COLOR DEPTH", 7), depthTexts, &DisplayOptionsScreen::OnSliderChanged,
                   this);
    // The reverse of ChosenDepth: 32 bit is step 1 only when 16 bit stands before it, otherwise it
    // is step 0.
    depthRow.SetValue(depth == 1 && has16Bit ? 1 : 0);

    const std::vector<std::pair<int, int>> modes = DisplayModes(depth);
    std::vector<std::string> modeTexts;
    // Stays 0 when the wanted size is not in the list, as with a current mode of 640 x 480, which
    // DisplayModes leaves out; the row then shows the first mode.
    int modeIndex = 0;
    char text[64];
    for (size_t i = 0; i < modes.size(); ++i)
    {
        std::snprintf(text, sizeof(text), "%d X %d", modes[i].first, modes[i].second);
        modeTexts.push_back(text);
        if (modes[i].first == width && modes[i].second == height)
            modeIndex = int(i);
    }
    if (modeTexts.empty())
        modeTexts.push_back("N/A");
    resolutionRow.Build(panel, 15, 85, texts.GetText("RESOLUTION", 7), modeTexts,
                        &DisplayOptionsScreen::OnSliderChanged, this);
    resolutionRow.SetValue(modeIndex);

    std::vector<int> rates;
    // The rates are asked for the mode the row shows, which differs from width and height when
    // these were not found in the list.
    if (!modes.empty())
        rates = RefreshRates(depth, modes[size_t(modeIndex)].first, modes[size_t(modeIndex)].second);
    std::vector<std::string> rateTexts;
    int rateIndex = 0;
    for (size_t i = 0; i < rates.size(); ++i)
    {
        if (rates[i] < 1)
            rateTexts.push_back("N/A");
        else
        {
            std::snprintf(text, sizeof(text), "%d Hz", rates[i]);
            rateTexts.push_back(text);
        }
        if (rates[i] == refresh)
            rateIndex = int(i);
    }
    // An empty list still gets one text, so the row has a step 0 to show. Readers of the step test
    // the list itself for being empty.
    if (rateTexts.empty())
        rateTexts.push_back("N/A");
    refreshRow.Build(panel, 15, 120, texts.GetText("REFRESH RATE", 7), rateTexts,
                     &DisplayOptionsScreen::OnSliderChanged, this);
    refreshRow.SetValue(rateIndex);

    std::vector<std::string> gammaTexts, brightnessTexts;
    for (int i = 0; i <= kLastStep; ++i)
    {
        // Same values as GammaForStep and BrightnessForStep: i = 2 gives "0.70" for gamma, i = 20
        // gives "0.210" for brightness.
        std::snprintf(text, sizeof(text), "%.02f", 0.55 + i * 0.075);
        gammaTexts.push_back(text);
        std::snprintf(text, sizeof(text), "%.03f", i * 0.015 - 0.09);
        brightnessTexts.push_back(text);
    }
    gammaRow.Build(panel, 15, 155, texts.GetText("GAMMA CORRECTION", 7), gammaTexts,
                   &DisplayOptionsScreen::OnSliderChanged, this);
    gammaRow.SetValue(gammaStep);
    brightnessRow.Build(panel, 15, 190, texts.GetText("BRIGHTNESS", 7), brightnessTexts,
                        &DisplayOptionsScreen::OnSliderChanged, this);
    brightnessRow.SetValue(brightnessStep);
    OptionScreenParts::ShowPending(discardButton, applyButton, changesPending);
}

void DisplayOptionsScreen::Apply()
{
    // Has to be read before the switch: Update and the refusal below return to exactly these four
    // values.
    if (gRenderer)
        gRenderer->GetDisplayMode(&previousMode[0], &previousMode[1], &previousMode[2], &previousMode[3]);

    // The stored module changes only with the choice: a set-up that runs the
    // null module keeps it through a gamma change.
    if (rendererRow.GetValue() != appliedRenderer)
    {
        appliedRenderer = rendererRow.GetValue();
        VX::IniFile* ini = VX::IniFile::Open(kSystemIni);
        if (ini)
        {
            ini->SetValue("RendererFactory", "UsedRendererDLL", appliedRenderer == 1 ? kOpenGLModule : kDirect3DModule);
            VX::IniFile::Close(ini);
        }
    }

    // The same choice as ChosenDepth makes.
    const int depth = depthRow.GetValue() != 0 || !has16Bit ? 1 : 0;
    const std::vector<std::pair<int, int>> modes = DisplayModes(depth);
    int width = 0, height = 0, refresh = 0;
    if (!modes.empty())
    {
        const auto& mode = modes[size_t(Clamp(resolutionRow.GetValue(), 0, int(modes.size()) - 1))];
        width = mode.first;
        height = mode.second;
    }
    if (HasRefreshRates())
    {
        const std::vector<int> rates = RefreshRates(depth, width, height);
        if (!rates.empty())
            refresh = rates[size_t(Clamp(refreshRow.GetValue(), 0, int(rates.size()) - 1))];
    }

    // From here on a discard returns to the new gamma and brightness. They stay saved even if the
    // new display mode is refused or not kept afterwards.
    appliedBrightness = gRenderOptions.GetBrightness();
    appliedGamma = gRenderOptions.GetGamma();
    gRenderOptions.Save();

    // Without a mode list there is no mode to switch to.
    const bool modeChanged = depth != previousMode[0] || width != previousMode[1] || height != previousMode[2] ||
                             refresh != previousMode[3];
    if (!modes.empty() && modeChanged && gRenderer)
    {
        gRenderer->SetDisplayMode(depth, width, height, refresh);
        int gotDepth = 0, gotWidth = 0, gotHeight = 0, gotRefresh = 0;
        // The renderer is asked what it really shows, and the size it reports decides whether the
        // switch worked.
        gRenderer->GetDisplayMode(&gotDepth, &gotWidth, &gotHeight, &gotRefresh);
        if (gotWidth != width || gotHeight != height)
        {
            // The renderer could not give the mode: the old one comes back at
            // once and the player is told, rather than asked to keep a mode
            // that is not there.
            gRenderer->SetDisplayMode(previousMode[0], previousMode[1], previousMode[2], previousMode[3]);
            UpdateRootSize();
            char text[160];
            std::snprintf(text, sizeof(text), "%s %d X %d",
                          LocaleTable::Get().GetText("This display mode is not available:", 7).c_str(), width, height);
            delete refusedNotice;
            refusedNotice = OptionScreenParts::ShowText(text, MessageDialog::KIND_OK);
            VX::System::CPrint("DisplayOptionsScreen: the renderer could not switch to %d x %d; the old mode stays",
                               width, height);
        }
        else
        {
            UpdateRootSize();
            // The wait starts after the switch, so the time the switch itself took does not
            // shorten it.
            confirmStart = Now();
            delete keepDialog;
            keepDialog = OptionScreenParts::ShowQuestion(
                "Your display settings has been reconfigured. Do you want to keep these settings?",
                MessageDialog::KIND_YES_NO);
        }
    }
    changesPending = false;
}

void DisplayOptionsScreen::Update()
{
    if (!panel)
        return;
    for (OptionSlider* row : {&depthRow, &resolutionRow, &refreshRow, &gammaRow, &brightnessRow})
        row->UpdateValueText();
    // Gamma and brightness follow the rows every frame, so a value set elsewhere lasts until the
    // next Update unless the rows are refilled, as OnDiscard does. A value between two steps
    // becomes that of the nearest step.
    gRenderOptions.SetGamma(GammaForStep(gammaRow.GetValue()));
    gRenderOptions.SetBrightness(BrightnessForStep(brightnessRow.GetValue()));

    // Comes before the test for a changed renderer below: a refused choice is already back at
    // appliedRenderer by then and opens no restart notice.
    if (rendererRow.GetValue() != appliedRenderer && !ModuleInstalled(rendererRow.GetValue() == 1 ? kOpenGLModule
                                                                                                   : kDirect3DModule))
    {
        // A renderer this game does not have is refused: the choice goes back
        // to the one in use and nothing is stored.
        rendererRow.SetValue(appliedRenderer);
        delete refusedNotice;
        refusedNotice = OptionScreenParts::ShowQuestion(
            "This renderer is not available on this computer. The game keeps the renderer it uses.",
            MessageDialog::KIND_OK);
    }
    if (refusedNotice && refusedNotice->mResult == 0)
    {
        delete refusedNotice;
        refusedNotice = nullptr;
    }
    // Setting changesPending here also keeps the notice from opening again in the next frame.
    if (rendererRow.GetValue() != appliedRenderer && !changesPending)
    {
        changesPending = true;
        delete restartNotice;
        restartNotice = OptionScreenParts::ShowQuestion(
            "The renderer has been changed. You need to restart the game for this to take effect.",
            MessageDialog::KIND_OK);
    }
    if (restartNotice && restartNotice->mResult == 0)
    {
        delete restartNotice;
        restartNotice = nullptr;
        // Shows the discard and apply buttons as pending, which the flag set above does not do by
        // itself.
        FillRows(true);
    }
    if (keepDialog)
    {
        const int answer = keepDialog->mResult;
        // Answer 2 keeps the mode, 3 rejects it, and -1 means there is no answer yet.
        if (answer == 2)
        {
            delete keepDialog;
            keepDialog = nullptr;
            // The kept mode is the one the next start opens with.
            int depth = 0, width = 0, height = 0, refresh = 0;
            if (gRenderer)
            {
                gRenderer->GetDisplayMode(&depth, &width, &height, &refresh);
                VX::RendererFactory::KeepDisplayMode(depth, width, height, refresh);
            }
        }
        else if (answer == 3 || (answer == -1 && Now() - confirmStart >= kKeepSeconds))
        {
            if (gRenderer)
                gRenderer->SetDisplayMode(previousMode[0], previousMode[1], previousMode[2], previousMode[3]);
            UpdateRootSize();
            delete keepDialog;
            keepDialog = nullptr;
            // The rows still show the rejected mode, so they are read again from the renderer
            // after the old one is back.
            FillRows(false);
        }
    }
}

// With a change pending it returns false and fills in the question together with the callback and
// its argument; otherwise the three outputs are left untouched.
bool DisplayOptionsScreen::CanLeave(void** userData, void (**callback)(int, void*), std::string* question)
{
    if (!changesPending)
        return true;
    *userData = this;
    *callback = &DisplayOptionsScreen::OnDiscardConfirmed;
    *question = "Discard changes?";
    return false;
}

void DisplayOptionsScreen::OnSliderChanged(int, void* screen) { static_cast<DisplayOptionsScreen*>(screen)->FillRows(true); }

void DisplayOptionsScreen::OnApply(Button*, void* screen)
{
    DisplayOptionsScreen* self = static_cast<DisplayOptionsScreen*>(screen);
    // The order matters: FillRows(false) reads the stored module and the renderer's mode, which
    // Apply has just changed.
    self->Apply();
    self->FillRows(false);
}

void DisplayOptionsScreen::OnDiscard(Button*, void* screen)
{
    DisplayOptionsScreen* self = static_cast<DisplayOptionsScreen*>(screen);
    // Restored before FillRows(false), which would otherwise take the tried values as the applied
    // ones. The renderer row returns by way of the ini, where an unapplied choice was not written.
    gRenderOptions.SetBrightness(self->appliedBrightness);
    gRenderOptions.SetGamma(self->appliedGamma);
    self->FillRows(false);
}

// The number is not looked at: being called is what discards.
void DisplayOptionsScreen::OnDiscardConfirmed(int, void* screen) { OnDiscard(nullptr, screen); }

void DisplayOptionsScreen::Destroy()
{
    // Dialogs may still be open when the screen closes. The rows and buttons stand on the panel,
    // so the panel goes last.
    delete refusedNotice;
    refusedNotice = nullptr;
    delete restartNotice;
    restartNotice = nullptr;
    delete keepDialog;
    keepDialog = nullptr;
    rendererRow.Destroy();
    for (OptionSlider* row : {&depthRow, &resolutionRow, &refreshRow, &gammaRow, &brightnessRow})
        row->Destroy();
    delete buttonImage;
    buttonImage = nullptr;
    delete discardButton;
    discardButton = nullptr;
    delete applyButton;
    applyButton = nullptr;
    OptionScreenParts::DestroyPanel(&panel, &backgroundWidget, &backgroundImage);
}
