/*
 * Lets the player edit the graphics options in slider rows without touching the options themselves
 * until APPLY. FillRows is the centre: it takes a set of Values from the overall level, from the
 * rows or from gRenderOptions, and then builds and sets the rows from it. The slider callbacks
 * call it with the source that changed, and DISCARD calls it with the stored options. Apply goes
 * the other way, turning row steps into options and saving them. ReadOptions and Apply are
 * therefore inverse mappings and have to be changed together.
 */
#include "ui/options/DetailOptionsScreen.h"

#include <cstdio>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/RenderOptions.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "ui/frontend/MenuButton.h"
#include "ui/options/OptionScreenParts.h"

namespace
{
// The lines of the shadow table, as APPLY writes them.
struct ShadowLine
{
    bool shadows, buildingCast, night, accessories, characterCast, buildingReceive, treeCast;
};
// The index is the step of the shadow row, from NONE to FULL, and each line keeps what the line
// before it switches on. ReadOptions has to recognise these same combinations, or an applied step
// would come back as another.
const ShadowLine kShadowLines[5] = {
    {false, false, false, false, false, false, false},
    {true, true, false, false, false, false, false},
    {true, true, true, true, false, false, false},
    {true, true, true, true, true, true, false},
    {true, true, true, true, true, true, true},
};

// A missing renderer counts as no support, which reduces the shadow row to a single step.
bool HasStencilShadows() { return gRenderer && gRenderer->GetStencilBits() >= 8; }

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

std::vector<std::string> Localised(std::initializer_list<const char*> keys)
{
    std::vector<std::string> texts;
    for (const char* key : keys)
        texts.push_back(LocaleTable::Get().GetText(key, 7));
    return texts;
}
} // namespace

DetailOptionsScreen::DetailOptionsScreen()
    : panel(nullptr), backgroundWidget(nullptr), backgroundImage(nullptr), buttonImage(nullptr),
      discardButton(nullptr), applyButton(nullptr), separator(nullptr), separatorImage(nullptr), changesPending(false)
{
}

// The raw pointers are released in Destroy, not here, so Destroy has to be called first.
DetailOptionsScreen::~DetailOptionsScreen() {}

// The numbers are row steps in the order mirrors, texture, shadows, lighting, particles. MEDIUM
// thus reads: mirrors on, 1/2 textures, SOME shadows, LIGHTPOSTS, and particle step 10, which is
// 50 %.
DetailOptionsScreen::Values DetailOptionsScreen::Preset(int level)
{
    if (level <= 0)
        return Values{false, 0, 0, 0, 0};
    if (level == 1)
        return Values{true, 1, 2, 1, 10};
    return Values{true, 2, 4, 3, 20};
}

// All five values must match; one row moved away from a preset is enough for -1.
int DetailOptionsScreen::RecogniseLevel(const Values& v)
{
    if (v.lighting == 0 && !v.mirrors && v.texture == 0 && v.shadows == 0 && v.particles == 0)
        return 0;
    if (v.lighting == 3 && v.mirrors && v.texture == 2 && v.shadows == 4 && v.particles == 20)
        return 2;
    return -1;
}

DetailOptionsScreen::Values DetailOptionsScreen::ReadOptions()
{
    const RenderOptions& o = gRenderOptions;
    Values v{};
    v.mirrors = o.GetMirrors();
    const int resolution = o.GetTextureResolution();
    // The option holds a divisor: 4 becomes step 0 ("1/4"), 2 becomes step 1 ("1/2"), and any
    // other value shows as FULL.
    v.texture = resolution == 4 ? 0 : resolution == 2 ? 1 : 2;
    v.shadows = 0;
    if (o.GetShadows())
    {
        if (o.GetNightShadows() && o.GetBuildingCastShadows())
        {
            // The fullest mixture is tested first, because a state that meets it also meets the
            // weaker tests below.
            if (o.GetBuildingReceiveShadows() && o.GetAccessoriesCastShadows() && o.GetCharacterCastShadows() &&
                o.GetTreeCastShadows())
                v.shadows = 4;
            else if (o.GetBuildingReceiveShadows() && o.GetAccessoriesCastShadows() && o.GetCharacterCastShadows())
                v.shadows = 3;
            else if (o.GetAccessoriesCastShadows())
                v.shadows = 2;
            else
                v.shadows = 1;
        }
        else if (!o.GetNightShadows() && o.GetBuildingCastShadows())
        {
            // The remaining flags do not count here: without night shadows, a building that casts
            // one shows SIMPLE.
            v.shadows = 1;
        }
        // The two other mixtures come only from an edited file; the screen
        // never writes them. They show NONE, and APPLY then makes them so.
    }
    // Without stencil bits the row has just step 0, whatever the options say.
    if (!HasStencilShadows())
        v.shadows = 0;
    // The step is a pair of bits, 1 for light posts and 2 for shots, so both together give 3,
    // FULL. Apply takes them apart again.
    v.lighting = (o.GetLightPostLighting() ? 1 : 0) + (o.GetShotsLighting() ? 2 : 0);
    // A quotient outside 0..1 (an edited file) is held to the row's ends.
    v.particles = Clamp(int(o.GetParticleQuotient() * 20.0f), 0, 20);
    return v;
}

bool DetailOptionsScreen::Build()
{
    Container* parent = OptionScreenParts::ContentArea("DetailOptionsScreen::Build()");
    // The panel stays null in this case, which FillRows and Update test before they touch a row.
    if (!parent)
        return false;
    OptionScreenParts::BuildPanel(parent, &panel, &backgroundWidget, &backgroundImage);
    buttonImage = new ImageRect("data/user_interface/Options/options_button.png", 0, 0, 111, 28);
    separatorImage = new ImageRect("data/user_interface/Options/options_4pixelsgreenbar.png", 0, 0, 601, 4);
    separator = new VX::Widget(panel);
    separator->SetSize(601, 4);
    separator->SetColor(VX::RenderColor(255, 255, 255, 255));
    if (separatorImage->mTexture)
    {
        separator->SetTexture(separatorImage->mTexture);
        separator->SetTextureRect(0, 0, 601, 4);
        separator->SetTextureMode(5);
    }
    panel->SetChildPosition(separator, 15, 55, -2);
    changesPending = false;
    discardButton =
        OptionScreenParts::MakeButton(panel, buttonImage, "DISCARD", &DetailOptionsScreen::OnDiscard, this, 650, 175);
    applyButton =
        OptionScreenParts::MakeButton(panel, buttonImage, "APPLY", &DetailOptionsScreen::OnApply, this, 650, 210);
    // This comes last because FillRows ends by updating the two buttons. The first fill reads the
    // stored options, so nothing is pending.
    FillRows(false, false);
    return true;
}

// The level wins over the rows when both flags are set, and with neither the stored options are
// read. The first two mark the screen as changed; the last clears the mark. Row values are taken
// before the rows are built again below.
void DetailOptionsScreen::FillRows(bool fromRows, bool fromLevel)
{
    if (!panel)
        return;
    Values v{};
    int level = -1;
    if (fromLevel)
    {
        changesPending = true;
        levelRow.SetOnState(true);
        level = levelRow.GetValue();
        v = Preset(level);
    }
    else if (fromRows)
    {
        changesPending = true;
        v.mirrors = mirrorsRow.GetValue() == 1;
        v.texture = textureRow.GetValue();
        v.shadows = shadowsRow.GetValue();
        v.lighting = lightingRow.GetValue();
        v.particles = particlesRow.GetValue();
        // Moving a single row can make the overall level jump to LOW or HIGH, or lose its match.
        level = RecogniseLevel(v);
    }
    else
    {
        changesPending = false;
        v = ReadOptions();
        level = RecogniseLevel(v);
    }

    levelRow.Build(panel, 15, 15, LocaleTable::Get().GetText("OVERALL DETAIL LEVEL", 7),
                   Localised({"LOW", "MEDIUM", "HIGH"}), &DetailOptionsScreen::OnLevelChanged, this);
    if (level >= 0)
    {
        levelRow.SetValue(level);
        levelRow.SetOnState(true);
    }
    else
    {
        // No preset matches: the thumb stands red in the middle, on MEDIUM.
        levelRow.SetOnState(false);
    }

    LocaleTable& texts = LocaleTable::Get();
    // The rows are not built in the order they appear: by height they are texture 80, lighting
    // 115, shadows 150, mirrors 185 and particles 220, 35 apart.
    mirrorsRow.Build(panel, 15, 185, texts.GetText("MIRRORS", 7), Localised({"OFF", "ON"}),
                     &DetailOptionsScreen::OnRowChanged, this);
    mirrorsRow.SetValue(v.mirrors ? 1 : 0);
    textureRow.Build(panel, 15, 80, texts.GetText("TEXTURE RESOLUTION", 7), Localised({"1/4", "1/2", "FULL"}),
                     &DetailOptionsScreen::OnRowChanged, this);
    textureRow.SetValue(v.texture);
    const std::vector<std::string> shadowTexts = HasStencilShadows()
                                                     ? Localised({"NONE", "SIMPLE", "SOME", "MOST", "FULL"})
                                                     : Localised({"<NOT SUPPORTED>"});
    shadowsRow.Build(panel, 15, 150, texts.GetText("SHADOWS", 7), shadowTexts, &DetailOptionsScreen::OnRowChanged,
                     this);
    // The preset HIGH asks for step 4, but without stencil support the list has one text, so the
    // step is held to 0.
    shadowsRow.SetValue(Clamp(v.shadows, 0, int(shadowTexts.size()) - 1));
    lightingRow.Build(panel, 15, 115, texts.GetText("LIGHTING", 7),
                      Localised({"OFF", "LIGHTPOSTS", "SHOTS", "FULL"}), &DetailOptionsScreen::OnRowChanged, this);
    lightingRow.SetValue(v.lighting);
    std::vector<std::string> particleTexts;
    char text[16];
    // 21 steps of 5 percent each: step 0 reads "0 %", step 13 "65 %" and step 20 "100 %".
    for (int step = 0; step <= 20; ++step)
    {
        std::snprintf(text, sizeof(text), "%d %%", step * 5);
        particleTexts.push_back(text);
    }
    particlesRow.Build(panel, 15, 220, texts.GetText("PARTICLE EFFECTS", 7), particleTexts,
                       &DetailOptionsScreen::OnRowChanged, this);
    particlesRow.SetValue(v.particles);
    OptionScreenParts::ShowPending(discardButton, applyButton, changesPending);
}

void DetailOptionsScreen::Apply()
{
    RenderOptions& o = gRenderOptions;
    const bool mirrors = mirrorsRow.GetValue() == 1;
    // Compared before the option is overwritten, so the catalog's queue is released only on a real
    // change.
    const bool mirrorsChanged = mirrors != o.GetMirrors();
    o.SetMirrors(mirrors);
    if (mirrorsChanged && gTileObjectCatalog)
        gTileObjectCatalog->ReleaseQueued();

    // The inverse of the mapping in ReadOptions: steps 0, 1 and 2 store the divisors 4, 2 and 1.
    static const int kResolutions[3] = {4, 2, 1};
    const int resolution = kResolutions[Clamp(textureRow.GetValue(), 0, 2)];
    if (resolution != o.GetTextureResolution())
    {
        o.SetTextureResolution(resolution);
        if (gTileObjectCatalog)
            gTileObjectCatalog->ReleaseQueued();
        // The markers are loaded once at start: they take the new textures
        // only when loaded again. The rage halo is made by every load.
        if (CharacterMarkerModels::sRage != nullptr)
        {
            CharacterMarkerModels::Unload();
            CharacterMarkerModels::Load();
        }
    }

    // All six detail flags are cleared first and then switched on from the table line, so no flag
    // of an earlier step or an edited file survives.
    o.SetAccessoriesCastShadows(false);
    o.SetBuildingCastShadows(false);
    o.SetBuildingReceiveShadows(false);
    o.SetCharacterCastShadows(false);
    o.SetNightShadows(false);
    o.SetTreeCastShadows(false);
    // Without stencil bits the row has only "<NOT SUPPORTED>": its step 0
    // turns the shadows off.
    const ShadowLine& line = kShadowLines[Clamp(shadowsRow.GetValue(), 0, 4)];
    o.SetShadows(line.shadows);
    if (line.buildingCast)
        o.SetBuildingCastShadows(true);
    if (line.night)
        o.SetNightShadows(true);
    if (line.accessories)
        o.SetAccessoriesCastShadows(true);
    if (line.characterCast)
        o.SetCharacterCastShadows(true);
    if (line.buildingReceive)
        o.SetBuildingReceiveShadows(true);
    if (line.treeCast)
        o.SetTreeCastShadows(true);

    // Step 2, SHOTS, has just the second bit set, so light posts go off and shots go on.
    const int lighting = lightingRow.GetValue();
    o.SetLightPostLighting((lighting & 1) != 0);
    o.SetShotsLighting((lighting & 2) != 0);
    // One step is a twentieth: step 10 stores 0.5, which ReadOptions multiplies by 20 again.
    o.SetParticleQuotient(float(particlesRow.GetValue()) * 0.05f);
    o.Save();
    changesPending = false;
}

void DetailOptionsScreen::Update()
{
    if (!panel)
        return;
    for (OptionSlider* row : {&levelRow, &mirrorsRow, &textureRow, &shadowsRow, &lightingRow, &particlesRow})
        row->UpdateValueText();
}

bool DetailOptionsScreen::CanLeave(void** userData, void (**callback)(int, void*), std::string* question)
{
    // The three outputs are written only when the answer is false; the caller then has a question
    // to ask and a callback that discards the changes.
    if (!changesPending)
        return true;
    *userData = this;
    *callback = &DetailOptionsScreen::OnDiscardConfirmed;
    *question = "Discard changes?";
    return false;
}

void DetailOptionsScreen::OnRowChanged(int, void* screen) { static_cast<DetailOptionsScreen*>(screen)->FillRows(true, false); }

void DetailOptionsScreen::OnLevelChanged(int, void* screen)
{
    // Sets both flags, but FillRows looks at the level first, so all five rows follow the preset.
    static_cast<DetailOptionsScreen*>(screen)->FillRows(true, true);
}

void DetailOptionsScreen::OnApply(Button*, void* screen)
{
    DetailOptionsScreen* self = static_cast<DetailOptionsScreen*>(screen);
    // Apply stores the rows before the refill reads the options back; the other order would lose
    // the player's changes. The refill also updates the buttons.
    self->Apply();
    self->FillRows(false, false);
}

// Refilling from the stored options overwrites the edited rows and clears the pending mark.
void DetailOptionsScreen::OnDiscard(Button*, void* screen) { static_cast<DetailOptionsScreen*>(screen)->FillRows(false, false); }

// The first argument is ignored, so any call counts as consent to discard.
void DetailOptionsScreen::OnDiscardConfirmed(int, void* screen) { OnDiscard(nullptr, screen); }

void DetailOptionsScreen::Destroy()
{
    // The rows and widgets go before the panel they were built in. The deleted pointers are set to
    // null, so a second call deletes nothing twice here.
    for (OptionSlider* row : {&levelRow, &mirrorsRow, &textureRow, &shadowsRow, &lightingRow, &particlesRow})
        row->Destroy();
    delete buttonImage;
    buttonImage = nullptr;
    delete separatorImage;
    separatorImage = nullptr;
    delete discardButton;
    discardButton = nullptr;
    delete applyButton;
    applyButton = nullptr;
    delete separator;
    separator = nullptr;
    OptionScreenParts::DestroyPanel(&panel, &backgroundWidget, &backgroundImage);
}
