#pragma once

#include <vector>

class Container;
class FunctionBarButton;
class IconTextureHandler;
class Label;

// The HUD column along the right edge with the local family's black-market
// goods: one row for each kind the city's businesses produce, none on a map
// without store managers. Rebuilt at every game start, since its rows follow
// the map.
class ResourceBar
{
public:
    static const int kKinds = 9;

    // Frees what an earlier game left and builds the rows for this one.
    static bool Init();
    static void Destroy();
    // Once per world step: each row shows the stock in tens.
    static void Update();
    static void Show(bool show);
    static bool IsVisible();

    static const std::vector<int>* GetGoods();
    static Label* GetLabel(int row);
    static FunctionBarButton* GetButton(int row);
    static Container* GetRoot();

    virtual ~ResourceBar() = default;

private:
    ResourceBar() = default;
    void Free();

    Container* mRoot = nullptr;
    std::vector<FunctionBarButton*> mButtons;
    std::vector<Label*> mLabels;
    IconTextureHandler* mIcons = nullptr;
    std::vector<int> mGoods;
};

extern ResourceBar* gResourceBar;
