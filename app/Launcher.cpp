#include "app/Launcher.h"

#include <chrono>
#include <thread>

#include "engine/core/File.h"
#include "engine/core/FramePacer.h"
#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Network.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Vec3f.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterInspector.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CommandBase.h"
#include "game/core/CustomMaps.h"
#include "game/core/ImageRect.h"
#include "app/LauncherLogoEffects.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "game/core/RenderOptions.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/SpeechEventManager.h"
#include "game/core/UISounds.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/families/BusinessProperties.h"
#include "game/play/DynamicResources.h"
#include "game/objects/Item.h"
#include "game/objects/VehicleModel.h"
#include "game/objects/WeaponProperties.h"
#include "game/objects/VehicleResources.h"
#include "game/objects/WeaponRegistry.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/players/SeekCoverMap.h"
#include "platform/os/Folders.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/ingame/WinLose.h"
#include "ui/ingame/WorldInputOverlay.h"

Launcher* gLauncher = nullptr;
bool gLauncherSkip = false;

const unsigned char LauncherColours::kText[4] = {230, 235, 200, 255};
const unsigned char LauncherColours::kNotice[4] = {25, 160, 226, 255};
const unsigned char LauncherColours::kRed[4] = {255, 0, 0, 255};
const unsigned char LauncherColours::kPink[4] = {255, 0, 145, 255};
const unsigned char LauncherColours::kOrange[4] = {255, 150, 0, 255};
const unsigned char LauncherColours::kLightBlue[4] = {0, 210, 255, 255};

namespace
{
const char* const kUserIni = "config/user.ini";
const char* const kRkIni = "config/rk.ini";
const char* const kNoticeText = "GAME EXPERIENCE MAY CHANGE DURING ONLINE PLAY";
const double kLogoHoldSeconds = 6.0;
const double kLoadingMinimumSeconds = 12.0;

bool LauncherKeyCallback(int keyCode)
{
    if (keyCode == 1)
        gLauncherSkip = true;
    return true;
}

bool QuitRequested()
{
    return VX::gSystem && VX::gSystem->WantsToQuit();
}

double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

// A wait that does not pump the engine: nothing but the skip flag ends it early.
void WaitWithoutPumping(double seconds)
{
    double start = Now();
    while (!gLauncherSkip && Now() - start < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

VX::RenderColor Colour(const unsigned char c[4])
{
    return VX::RenderColor(c[0], c[1], c[2], c[3]);
}

// True when the folder or one beneath it holds a file; archives count, being
// files themselves. The depth bound keeps a folder link to itself from looping.
bool HoldsAnyFile(const std::string& folder, int depth)
{
    std::vector<std::string> files, folders;
    if (!OS::ListFolder(folder, files, folders))
        return false;
    if (!files.empty())
        return true;
    for (const std::string& name : folders)
        if (depth < 16 && HoldsAnyFile(folder + "/" + name, depth + 1))
            return true;
    return false;
}

// Without its data folder every later step fails on its first file, which
// tells the player less than naming the folder does.
bool CheckDataFolder()
{
    std::string folder = OS::GetCurrentFolder() + "/data";
    std::vector<std::string> files, folders;
    const char* problem = nullptr;
    if (!OS::ListFolder(folder, files, folders))
        problem = "is missing";
    else if (!HoldsAnyFile(folder, 0))
        problem = "is empty";
    if (!problem)
        return true;
    // Reported as Launcher::Init(), the call that checks the folder, on purpose.
    VX::System::CPrint("Launcher::Init(): the data folder %s %s; TARNWICK needs the data folder it comes with "
                       "beside the program",
                       folder.c_str(), problem);
    return false;
}
} // namespace

Launcher::Launcher()
    : mCursorTexture(nullptr), mScreenContainer(nullptr), mLogoFrames(), mLoadingPicture(nullptr),
      mMaskTexture(nullptr)
{
}

Launcher::~Launcher() {}

bool Launcher::Init()
{
    // Without its data folder the launcher stops at once.
    VX::System::CPrint("Welcome to Tarnwick %s", TARNWICK_VERSION);
    if (!CheckDataFolder())
        return false;

    // The settings; the developer setting skips the start-up logos.
    VX::IniFile* userIni = VX::IniFile::Open(kUserIni);
    VX::IniFile* rkIni = VX::IniFile::Open(kRkIni);
    if (rkIni && rkIni->GetIntValue("UI", "Dev", 0) > 0)
        gLauncherSkip = true;

    // The launcher takes the keys.
    if (gInput)
        gInput->mKeyCallback = LauncherKeyCallback;

    // The interface's layers.
    UILayers::Create();

    // The language the locale settings name.
    VX::IniFile* localeSettings = VX::IniFile::Open("data/locale/settings.ini");
    if (localeSettings)
    {
        std::string locale = localeSettings->GetValue("Startup", "Locale", "");
        VX::IniFile::Close(localeSettings);
        if (!locale.empty())
            LocaleTable::Get().SetLanguage(locale);
    }
    LocaleTable::Get().SetChanged(false);

    // Without its cursor the game cannot be played: the start fails for good.
    mCursorTexture = VX::gTextureManager ? VX::gTextureManager->LoadTexture("data/user_interface/cursor_default.png")
                                         : nullptr;
    if (!mCursorTexture)
    {
        VX::System::CPrint("Error loading cursor-texture: %s!", gRenderer ? gRenderer->GetLastError().c_str() : "");
        VX::IniFile::Close(userIni);
        VX::IniFile::Close(rkIni);
        VX::System::FatalErrorExit();
        return false;
    }

    // A missing interface sound is reported and the start goes on.
    if (!InitUISounds() && Sound::IsAvailable())
        VX::System::CPrint("Error loading UI sound(s)!");

    // The font table.
    delete gFontTable;
    gFontTable = FontTable::Load("data/user_interface/fonts.ini");

    // A full-screen container holds the start-up screens.
    mScreenContainer = new Container(gRootContainer, true);
    mScreenContainer->SetRelativeSize(1.0f, 1.0f);
    if (gRootContainer)
        gRootContainer->SetChildRelativePosition(mScreenContainer, 0.0f, 0.0f, 0);

    // The music volume, then the theme, or the pre-play music when the logos
    // are skipped.
    Sound::SetStreamVolume(userIni ? userIni->GetIntValue("Settings", "MusicVolume", 76) : 76);
    int music = userIni ? userIni->GetIntValue("Startup", "Music", 1) : 1;
    gSoundCuePlayer.LoadVolumes();
    if (music != 0)
        Sound::PlayMusic(gLauncherSkip ? "data/streams/preplay.ogg" : "data/streams/theme.ogg", true, true, 0);

    // The maker's logo, the notice and the loading picture.
    VX::Widget* logoWidget = nullptr;
    VX::Widget* loaderWidget = nullptr;
    ImageRect* logoImage = nullptr;
    ImageRect* loaderImage = nullptr;
    if (!gLauncherSkip)
        ShowStartupLogos(logoWidget, loaderWidget, logoImage, loaderImage);

    // The loading's minimum time counts from here.
    double loadingStart = Now();
    VX::IniFile::Close(userIni);
    VX::IniFile::Close(rkIni);

    // A profile left from an earlier start goes first.
    if (gProfile)
    {
        gProfile->Close();
        delete gProfile;
        gProfile = nullptr;
    }
    gKeyBindingTable.Init();
    gProfile = new PROFILE();
    gProfile->Init();
    // Highscore files received in an earlier run rank nobody now.
    gProfileExchange.ClearReceivedProfiles();

    // The mouse crosses any screen as it crosses one 1024 pixels wide.
    if (gRenderer && VX::gSystem)
    {
        int width = 0, height = 0;
        gRenderer->GetScreenSize(&width, &height);
        VX::gSystem->SetMouseScale(float(width) * (1.0f / 1024.0f));
    }

    // A skipped start shows the loading logo at once.
    if (gLauncherSkip)
        ShowLogo();

    // The loading stages.
    bool loaded = RunLoadingStages();

    // A quick loading waits out the minimum time; then the loading picture
    // fades and the animated logo plays.
    if (loaded)
    {
        WaitWithoutPumping(kLoadingMinimumSeconds - (Now() - loadingStart));
        if (!gLauncherSkip && loaderWidget)
        {
            std::vector<VX::Widget*> loader{loaderWidget};
            FadeOutLogo(loader, 100.0f);
        }
        if (!gLauncherSkip)
            PlayAnimatedLogo();
    }

    // The start-up screens and their textures go, whether the loading
    // succeeded or not.
    delete logoImage;
    delete loaderImage;
    delete logoWidget;
    delete loaderWidget;
    for (VX::Texture*& frame : mLogoFrames)
    {
        if (frame && VX::gTextureManager)
            VX::gTextureManager->DestroyTexture(frame);
        frame = nullptr;
    }
    if (mLoadingPicture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mLoadingPicture);
    mLoadingPicture = nullptr;
    if (mMaskTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mMaskTexture);
    mMaskTexture = nullptr;
    delete mScreenContainer;
    mScreenContainer = nullptr;
    if (!loaded)
        return false;

    // The tile-object catalogue, the main menu and the render options.
    if (!gTileObjectCatalog)
        gTileObjectCatalog = new TileObjectCatalog();
    WorldInputOverlay::Init();
    InGamePanels::Install();
    MainMenu::Show(true);
    gSoundCuePlayer.LoadVolumes();
    LoadDrivingCaption();
    gRenderOptions.Init();
    ReadMapIni();
    return true;
}

void Launcher::ShowStartupLogos(VX::Widget*& logoWidget, VX::Widget*& loaderWidget, ImageRect*& logoImage,
                                ImageRect*& loaderImage)
{
    int cw = 0, ch = 0;
    mScreenContainer->GetSize(&cw, &ch);

    // The maker's logo.
    logoImage = new ImageRect("data/user_interface/startup/lanternhouse.png", 112, 0, 800, 512);
    logoWidget = new VX::Widget(mScreenContainer);
    logoWidget->SetSize(640, 409);
    logoWidget->SetColor(VX::RenderColor(255, 255, 255, 0));
    mScreenContainer->SetChildPosition(logoWidget, cw / 2 - 320, ch / 2 - int(float(ch) * 0.07f) - 204, -1);
    if (logoImage->mTexture)
    {
        logoWidget->SetTexture(logoImage->mTexture);
        logoWidget->SetTextureRect(112, 0, 912, 512);
        logoWidget->SetTextureMode(5);
    }

    // The online-play notice.
    Label* notice = new Label(mScreenContainer);
    notice->SetFont("Impact", 23, 0, VX::RenderColor(0, 0, 0, 255));
    notice->SetText(LocaleTable::Get().GetText(kNoticeText, 7));
    notice->SetSize(1, 1);
    notice->SetTextColor(Colour(LauncherColours::kNotice));
    mScreenContainer->SetChildPosition(notice, cw / 2, -30, -2);

    // Both fade in, hold (a skip ends the hold) and fade out.
    std::vector<VX::Widget*> both{logoWidget, notice};
    FadeInLogo(both, 0, 100.0f);
    double holdStart = Now();
    VX::FramePacer holdPacer(gLogoFramePeriod);
    while (!gLauncherSkip && !QuitRequested() && Now() - holdStart < kLogoHoldSeconds)
    {
        VX::gSystem->Update();
        holdPacer.Wait();
    }
    FadeOutLogo(both, 200.0f);
    delete notice;

    // The loading picture; a language may replace it.
    if (gLauncherSkip)
        return;
    loaderImage = new ImageRect(LocaleTable::Get().GetText("data/user_interface/startup/loaderpic.png", 0), 0, 0,
                                512, 128);
    loaderWidget = new VX::Widget(mScreenContainer);
    loaderWidget->SetSize(512, 128);
    loaderWidget->SetColor(VX::RenderColor(255, 255, 255, 0));
    mScreenContainer->SetChildPosition(loaderWidget, cw / 2 - 256, ch / 2 - 64, -1);
    if (loaderImage->mTexture)
    {
        loaderWidget->SetTexture(loaderImage->mTexture);
        loaderWidget->SetTextureRect(0, 0, 512, 128);
        loaderWidget->SetTextureMode(5);
    }
    std::vector<VX::Widget*> loader{loaderWidget};
    FadeInLogo(loader, 0, 100.0f);
}

bool Launcher::RunLoadingStages()
{
    // What the dynamic objects' and the items' loading reports does not stop
    // the start: a missing model only leaves its objects undrawn.
    UpdateLoaderBar(0, "INITIALIZING DYNAMICS...");
    LoadDynamicResources();
    UpdateLoaderBar(10, "INITIALIZING ITEMS...");
    Item::LoadResources();
    UpdateLoaderBar(20, "INITIALIZING CHARACTERS...");
    // The animation sets are lockstep data (attack times, socket heights), so
    // every machine loads them, headless too; a type without a set falls back
    // to the gunman's when it is first asked for.
    CharacterAnim::InitCharacters();
    CharacterAnim::LoadBasicTypes();
    CommandBase::HandOut();
    UpdateLoaderBar(30, "INITIALIZING WEAPONS...");
    WeaponRegistry::Initialize();
    LoadVehicleResources();
    UpdateLoaderBar(40, "INITIALIZING UI MARKERS...");
    CharacterMarkerModels::Load();
    UpdateLoaderBar(50, "INITIALIZING CHARACTERSTATUS...");
    InitCharacterStatusNames();
    UpdateLoaderBar(60, "INITIALIZING CHARACTER PROPERTIES...");
    LoadCharacterProperties();

    UpdateLoaderBar(70, "INITIALIZING PROPERTIES...");
    LoadWeaponProperties();
    if (!BusinessProperties::Load(g_pWorld))
        return false;

    UpdateLoaderBar(80, "INITIALIZING WORLD AND MAP DATA...");
    if (!g_pWorld)
        g_pWorld = new World();
    gSpeechEventManager.Init();

    UpdateLoaderBar(90, "INITIALIZING HUD...");
    if (!BuildPanels())
        return false;

    UpdateLoaderBar(100, "");
    // Base line 384 and five lines; the list always starts at the left edge.
    // A line stays four seconds and more with its length, long enough to be
    // read while the player looks at the city.
    OnScreenMessageList::Init(0, 384, 5, 4);
    return true;
}

bool Launcher::BuildPanels()
{
    int w = 0, h = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&w, &h);
    // The checked builds, in order: the first that fails stops the start.
    struct Placement
    {
        bool (*build)(int x, int y);
        int x, y;
    };
    const Placement checked[] = {
        {[](int, int) { return MainMenu::Build(); }, 0, 0},
        {[](int, int) { return gNPCDialog.Init(); }, 0, 0},
        {WinLose::Init, w * 296 / 1024, h * 313 / 768},
        {LeaderBar::Init, 5, 3},
        {CharacterInfoPanel::Init, 5, -179},
        {FunctionBar::Init, 5, -73},
        {AmmoBar::Init, 1, 148},
        {HelpBar::Init, 5, -18},
        {VisualTimer::Init, 975, 450},
    };
    for (const Placement& p : checked)
        if (!p.build(p.x, p.y))
            return false;
    // A game plays without these, so their builds are not checked.
    gInGameLobby.Init();
    gCharacterInspector.Init();
    gTelephoneView.Init();
    gTelephonePortrait.Init();
    gInformationDialog.Init(false);
    return true;
}

void Launcher::PlayAnimatedLogo()
{
    // The twenty frames of the animated logo.
    for (int i = 0; i < 20; ++i)
    {
        char name[96];
        std::snprintf(name, sizeof name, i + 1 < 10 ? "data/user_interface/startup/tarnwick_logo/logo_0%d.png"
                                                    : "data/user_interface/startup/tarnwick_logo/logo_%d.png",
                      i + 1);
        mLogoFrames[i] = VX::gTextureManager ? VX::gTextureManager->LoadTexture(name) : nullptr;
    }
    // The samples play to their end: the cue player does not hand out
    // their channels, so a skip cannot stop them early.
    gSoundCuePlayer.PlaySample("data/sound/fx/logofire.wav");
    gSoundCuePlayer.PlaySample("data/sound/ui/intro_logo.wav");
    mMaskTexture = VX::gTextureManager ? VX::gTextureManager->LoadTexture("data/user_interface/startup/tw-mask.png")
                                       : nullptr;
    // The light brings the logo in; a skipped start ends there.
    ShowLightEffect(true);
    if (gLauncherSkip)
        return;
    // The light takes the logo out again.
    gSoundCuePlayer.PlaySample("data/sound/ui/outro_logo.wav");
    ShowLightEffect(false);
}

bool Launcher::Run()
{
    MainMenu::Show(true);
    return true;
}

void Launcher::Update()
{
    DrawInterfaceFrame();
}

void Launcher::DrawInterfaceFrame()
{
    if (!gRenderer || !gRenderer->BeginFrame())
        return;
    gRenderer->Clear(1, VX::RenderColor(0, 0, 0, 0));
    if (VX::gSystem)
        VX::gSystem->UIDraw();
    gRenderer->EndFrame();
}

void Launcher::UpdateLoaderBar(int, const std::string&)
{
    VX::ResetFPU();
}

bool Launcher::InitUISounds()
{
    return UISounds::Load();
}

void Launcher::Destroy()
{
    gSoundCuePlayer.StopAll();
    LocaleTable::Get().Clear();
    if (gMapIniFile)
    {
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
    }
    gSeekCoverMap.Free();
    if (VX::gNetwork)
        VX::gNetwork->TerminateSession();
    if (g_pWorld)
        g_pWorld->Clear();
    // After the characters: their engine objects point into the sets.
    CharacterAnim::DeinitCharacters();
    CharacterMarkerModels::Unload();
    UnloadCharacterProperties();
    WeaponRegistry::Deinitialize();
    FreeWeaponProperties();
    FreeDynamicResources();
    FreeVehicleResources();
    Item::FreeResources();
    // The panels, each whether it was built or not.
    VisualTimer::Destroy();
    gTelephoneView.Destroy();
    gTelephonePortrait.Destroy();
    gInformationDialog.Destroy();
    WinLose::Destroy();
    LeaderBar::Destroy();
    ResourceBar::Destroy();
    AmmoBar::Destroy();
    FunctionBar::Destroy();
    BuyWeaponsPanel::Destroy();
    CharacterInfoPanel::Destroy();
    HelpBar::Destroy();
    MainMenu::Destroy();
    gMiniMap.Destroy();
    gCharacterInspector.Destroy();
    gNPCDialog.Destroy();
    InGamePanels::Uninstall();
    WorldInputOverlay::Destroy();
    gInGameLobby.Destroy();
    OnScreenMessageList::Destroy();
    if (gProfile)
    {
        gProfile->Close();
        delete gProfile;
        gProfile = nullptr;
    }
    gRenderOptions.Destroy();
    delete gFontTable;
    gFontTable = nullptr;
    if (mCursorTexture && VX::gTextureManager)
        VX::gTextureManager->DestroyTexture(mCursorTexture);
    mCursorTexture = nullptr;
    UISounds::Free();
    gPathGrid.Clear();
    // The business properties name tile objects, so they go before the catalog.
    BusinessProperties::Clear();
    if (gTileObjectCatalog)
    {
        gTileObjectCatalog->Free();
        delete gTileObjectCatalog;
        gTileObjectCatalog = nullptr;
    }
    delete gServer;
    gServer = nullptr;
    delete g_pWorld;
    g_pWorld = nullptr;
    gSpeechEventManager.Clear();
    FreeDrivingCaption();
    UILayers::Destroy();
    if (gInput && gInput->mKeyCallback == LauncherKeyCallback)
        gInput->mKeyCallback = nullptr;
}
