#pragma once

#include <string>

class Container;
class Label;
namespace VX
{
class Texture;
class Widget;
}

// The one-line strip along the bottom of the editor that shows a short message
// for a given time. The main panel builds and frees it; the editor's frame lets
// it expire its message.
class StatusFrame
{
public:
    StatusFrame() = default;
    virtual ~StatusFrame();
    StatusFrame(const StatusFrame&) = delete;
    StatusFrame& operator=(const StatusFrame&) = delete;

    void Create();
    void Destroy();
    void Show(const std::string& text, double seconds);
    // Clears the text once the engine timer is past the hide time.
    void Update();
    void SetVisible(bool visible);

    const std::string& GetText() const;
    double GetHideTime() const { return mHideTime; }
    Container* GetContainer() const { return mContainer; }

    static StatusFrame& Get();

private:
    static double Now();

    Container* mContainer = nullptr;
    VX::Widget* mImage = nullptr;
    Label* mLabel = nullptr;
    VX::Texture* mTexture = nullptr;
    double mHideTime = 0.0;
    // What Show said while no strip was built (the tests' and a failed build's).
    std::string mText;
};
