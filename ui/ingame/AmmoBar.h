#pragma once

class AmmoBarButton;
class Container;
class Family;
class IconTextureHandler;
class ImageRect;
class Label;

// The HUD column along the left edge with the local family's cash and its six
// supply pools (medkits, explosives, chemicals and three bullet grades). A
// click on a bullet grade's frame asks for that grade, through the lockstep
// like every order; the white frame follows once the order has run.
class AmmoBar
{
public:
    static const int kRows = 6;
    static const int kGrades = 3;

    // x, y place the bar in the HUD layer (negative from the far edge);
    // replaces an earlier bar.
    static bool Init(int x, int y);
    static void Destroy();
    // Once per world step.
    static void Update();
    static void Show(bool show);
    static bool IsVisible();

    // The pool row i shows.
    static int GetRowPool(int row);
    static Label* GetCashLabel();
    static AmmoBarButton* GetCashButton();
    static Label* GetRowLabel(int row);
    static AmmoBarButton* GetRowButton(int row);
    static AmmoBarButton* GetMarker(int grade);
    static Container* GetRoot();
    // What a click on grade g's frame does.
    static void OnGradeClicked(int grade);

    virtual ~AmmoBar() = default;

private:
    AmmoBar() = default;
    static void OnMarkerClick(class Button* button, void* userData);
    static Family* LocalFamily();

    Container* mRoot = nullptr;
    AmmoBarButton* mCashButton = nullptr;
    Label* mCashLabel = nullptr;
    AmmoBarButton* mButtons[kRows] = {};
    Label* mLabels[kRows] = {};
    AmmoBarButton* mMarkers[kGrades] = {};
    IconTextureHandler* mIcons = nullptr;
    ImageRect* mMarkerImage = nullptr;
};

extern AmmoBar* gAmmoBar;
