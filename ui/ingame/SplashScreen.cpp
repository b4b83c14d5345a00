/*
 * Builds the mission splash from the Startup section of the map's ini file and keeps its status
 * line current. Init creates the widgets under mRoot, hands the status to SetStatusText and then
 * draws one frame itself. SetStatusText calls Init in turn when mRoot is null, so either may come
 * first. ShowStartButton reveals the button, whose callback sets mStartPressed; that flag stays
 * set until Destroy, which also runs at the start of each Init.
 */
#include "ui/ingame/SplashScreen.h"

#include "engine/core/IniFile.h"
#include "engine/core/Input.h"
#include "engine/core/Sound.h"
#include "engine/render/Matrix.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/play/Game.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InGamePanels.h"

SplashScreen gSplashScreen;

namespace
{
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kOrange(255, 150, 0, 255);
const VX::RenderColor kText(255, 254, 207, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const int kSplashTexts = 11;
// The text ends this many rows down a 768-row design, whatever its length.
const int kTextBottom = 618;

// Without a map ini file each key takes its fallback, so the splash can be built before or without
// a map.
std::string MapValue(const char* key, const char* fallback)
{
    return gMapIniFile != nullptr ? gMapIniFile->GetValue("Startup", key, fallback) : std::string(fallback);
}
} // namespace

SplashScreen::~SplashScreen()
{
    Destroy();
}

void SplashScreen::Init(const std::string& status)
{
    // Frees the widgets of an earlier splash, so that Init can be repeated, and clears
    // mStartPressed, so that an old click does not count for the new splash.
    Destroy();
    // What the map names for its splash.
    const std::string image = MapValue("SplashImage", "");
    LocaleTable& texts = LocaleTable::Get();
    std::string headline = texts.GetText(MapValue("SplashHeadline", "Headline Missing"), kSplashTexts);
    std::string text = texts.GetText(MapValue("SplashText", "Text Missing"), kSplashTexts);
    const std::string music = MapValue("SplashMusic", "Data/streams/Challenges/Italian_splash.ogg");
    VX::IniFile* user = VX::IniFile::Open("config/user.ini");
    // Without a user.ini the music counts as on.
    const int musicOn = user != nullptr ? user->GetIntValue("Game", "Music", 1) : 1;
    VX::IniFile::Close(user);

    // A saved game tells its own story.
    if (gGame != nullptr && gGame->IsLoading())
    {
        // Only the strings are emptied. Both labels are still built, so the layout below needs no
        // second path, and the music and picture stay as the map names them.
        headline.clear();
        text.clear();
    }
    // Its music, when music is on.
    if (!music.empty() && musicOn >= 1)
        Sound::PlayMusic(music.c_str(), false, false, 0);

    // Its picture.
    if (!image.empty())
    {
        mImage = new ImageRect(image, 0, 0, 1024, 768);
        // A picture whose texture did not load is dropped here, so a non-null mImage means that
        // there is something to show. HasImage and the code below rely on that.
        if (mImage->mTexture != nullptr)
        {
            mImage->mTexture->mAddressU = VX::Texture::ADDRESS_WRAP;
            mImage->mTexture->mAddressV = VX::Texture::ADDRESS_WRAP;
        }
        else
            SafeDelete(mImage);
    }
    // Covers both a map that names no picture and one that failed to load. It comes after the
    // clearing above, so the note shows for a saved game too.
    if (mImage == nullptr)
        headline += " - SplashScreen Missing";
    // The button's picture.
    mButtonImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);

    // A layer over the whole screen.
    mRoot = new Container(gRootContainer, true);
    mRoot->SetRelativeSize(1.0f, 1.0f);
    mRoot->SetColor(kClear);
    if (gRootContainer != nullptr)
        gRootContainer->SetChildPosition(mRoot, 0, 0, -1);
    // Called once mRoot is set, and again in Destroy once mRoot is gone, so each call comes after
    // the change.
    InGamePanels::TellSoundsOfTheOverlay();
    mBackground = new VX::Widget(mRoot);
    mBackground->SetRelativeSize(1.0f, 1.0f);
    if (mImage != nullptr)
    {
        mImage->ApplyTo(mBackground);
        mBackground->SetColor(kWhite);
    }
    // The picture takes depth -1, the texts -2 and the button -3, which keeps the picture behind
    // the rest.
    mRoot->SetChildPosition(mBackground, 0, 0, -1);

    // The start button.
    mStartButton = new MenuButton(mRoot, false, kCream, kGreen);
    mStartButton->SetTextColor(kBlue);
    mStartButton->SetNormalColor(kBlue);
    mStartButton->SetOverColor(kWhite);
    mStartButton->SetColor(kWhite);
    // Negative offsets count from the right and bottom edges. With its size of 128 by 32 the
    // button ends 12 pixels from the right edge and 8 from the bottom.
    mRoot->SetChildPosition(mStartButton, -140, -40, -3);
    mButtonImage->ApplyTo(mStartButton);
    ApplyFontStyle(mStartButton, "PrePlayMenu*Buttons", 0, kBlack);
    mStartButton->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    mStartButton->SetText(texts.GetText("START", kSplashTexts));
    mStartButton->SetSize(128, 32);
    mStartButton->SetCallback(&SplashScreen::OnStartClicked, this);
    // Stays hidden until ShowStartButton, so a map that does not ask for the button never offers
    // it.
    mStartButton->SetVisible(false);

    // The headline.
    mHeadline = new Label(mRoot);
    ApplyFontStyle(mHeadline, "SplashScreen*Headline", 0, kBlack);
    if (mHeadline->GetFont() != nullptr)
        mHeadline->GetFont()->SetOutline(5, kBlack);
    mHeadline->SetColor(kClear);
    mHeadline->SetTextColor(kOrange);
    mHeadline->SetText(headline);
    int headlineWidth = 0, headlineHeight = 0;
    // Measured after the text is set, since the height decides how far above the story the
    // headline stands.
    mHeadline->GetTextSize(&headlineWidth, &headlineHeight);

    // The story, wrapped.
    mText = new Label(mRoot);
    mText->SetAlignment(Label::ALIGN_WRAP);
    ApplyFontStyle(mText, "SplashScreen*Text", 0, kBlack);
    if (mText->GetFont() != nullptr)
        mText->GetFont()->SetOutline(5, kBlack);
    mText->SetTextColor(kText);
    mText->SetColor(kClear);
    mText->SetText(text);
    int layerWidth = 1024, layerHeight = 768;
    if (gFrontEndLayer != nullptr)
        gFrontEndLayer->GetSize(&layerWidth, &layerHeight);
    // 17/20 of the layer's width, in whole pixels: 870 of 1024. Starting at about 11 percent from
    // the left, the story ends near 96 percent, short of the right edge.
    const int textWidth = 17 * layerWidth / 20;
    mText->SetSize(textWidth, 500);
    const int textHeight =
        mText->GetFont() != nullptr ? static_cast<int>(mText->GetFont()->GetTextHeight(text, textWidth, true)) : 0;

    // The text stands on the lower left, the headline above it.
    const int x0 = static_cast<int>(layerWidth * 0.107421875);
    // The factor is 1/768, which scales the design row to the layer's height. A story 118 pixels
    // high on a 1080-row layer starts at (618 - 118) * 1080 / 768, cut to 703. A longer story
    // starts higher.
    const int y0 = static_cast<int>((kTextBottom - textHeight) * layerHeight * 0.0013020833);
    mRoot->SetChildPosition(mText, x0, y0, -2);
    mRoot->SetChildPosition(mHeadline, x0, y0 - headlineHeight - 20, -2);

    // The status line.
    mStatus = new Label(mRoot);
    ApplyFontStyle(mStatus, "SplashScreen*StatusText", 0, kBlack);
    mStatus->SetColor(kClear);
    mStatus->SetTextColor(kCream);
    mRoot->SetChildPosition(mStatus, 0, 0, -2);

    // 13, 14: on screen before the loading goes on.
    SetStatusText(status);
    // EndFrame is called only when BeginFrame succeeded. If it fails, the splash stays built and a
    // later Draw can show it.
    if (gRenderer != nullptr && gRenderer->BeginFrame())
    {
        gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 0));
        Draw();
        gRenderer->EndFrame();
    }
}

void SplashScreen::SetStatusText(const std::string& status)
{
    // Init calls back into this method, but only after it has set mRoot, so the two do not recurse
    // without end.
    if (mRoot == nullptr)
    {
        Init(status);
        return;
    }
    mStatus->SetText(status);
    const int width = mStatus->GetFont() != nullptr ? static_cast<int>(mStatus->GetFont()->GetTextWidth(status)) : 0;
    // The x offset counts from the right edge, so it must be worked out again for each text. A
    // text 200 pixels wide goes to -210 and ends 10 pixels short of the edge. Nothing is drawn
    // here: a changed status appears with the next Draw.
    mRoot->SetChildPosition(mStatus, -10 - width, 10, -2);
}

void SplashScreen::ShowStartButton()
{
    if (mStartButton != nullptr)
        mStartButton->SetVisible(true);
}

void SplashScreen::Draw()
{
    if (mRoot == nullptr)
        return;
    // Outside the interface's own drawing: the 2D states first.
    if (gRenderer != nullptr)
    {
        VX::Matrix identity;
        gRenderer->SetDefaultStates();
        gRenderer->SetRenderState(0, 0);
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_PROJECTION);
        gRenderer->SetMatrix(&identity, Renderer::MATRIX_WORLD);
    }
    mRoot->Draw(0, 0);
}

void SplashScreen::Destroy()
{
    // The widgets below go before mRoot, the container they were placed in. mRoot goes last, and
    // IsOpen is false from then on.
    mStartPressed = false;
    SafeDelete(mImage);
    SafeDelete(mButtonImage);
    SafeDelete(mHeadline);
    SafeDelete(mText);
    SafeDelete(mStartButton);
    SafeDelete(mBackground);
    SafeDelete(mStatus);
    SafeDelete(mRoot);
    InGamePanels::TellSoundsOfTheOverlay();
}

void SplashScreen::OnStartClicked(Button*, void* userData)
{
    SplashScreen* self = static_cast<SplashScreen*>(userData);
    if (self == nullptr)
        return;
    // Only records the click; whoever waits for it polls IsStartPressed. Hiding the button keeps
    // it from being clicked a second time.
    self->mStartPressed = true;
    if (self->mStartButton != nullptr)
        self->mStartButton->SetVisible(false);
    // No key held through the splash carries into the game.
    if (gInput != nullptr)
        for (unsigned char& state : gInput->mKeyState)
            state = 0;
}
