#pragma once

#include <list>
#include <unordered_map>

#include "engine/ui/Widget.h"

// A widget that holds children ordered by depth (smaller z in front), places
// them in pixels, as fractions of its size or from its far edges, draws them and
// routes mouse and key events to them. It never owns its children: whoever
// creates them deletes them, before the container goes.
class Container : public VX::Widget
{
public:
    struct ChildNode
    {
        VX::Widget* child;
        bool relative;
        int x, y;
        int z;
        float fx, fy;
        bool hovered;
    };
    typedef std::list<ChildNode> ChildList;

    Container(Container* parent, bool negativeFromFarEdge);
    ~Container() override;

    int GetKind() override;
    void Draw(int x, int y) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseHover() override;
    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    void OnKeyUp(int key, bool shift, bool ctrl, bool alt) override;
    void UpdateSize() override;
    bool HitTest(int x, int y) override;
    bool TakeFocus() override;
    void LoseFocus() override;

    virtual void AddChild(VX::Widget* child, int x, int y);
    virtual void RemoveChild(VX::Widget* child);
    virtual void GetChildPositionZ(VX::Widget* child, int* x, int* y, int* z);
    virtual void GetChildPosition(VX::Widget* child, int* x, int* y);
    virtual void SetChildPosition(VX::Widget* child, int x, int y, int z);
    virtual void SetChildRelativePosition(VX::Widget* child, float fx, float fy, int z);
    // Null releases the capture.
    virtual void SetCapture(VX::Widget* widget);
    virtual bool HasCapture();
    virtual VX::Widget* GetCapture();
    virtual bool IsNegativeFromFarEdge();
    virtual void UpdateChildPositions();
    virtual int ResolveX(int x);
    virtual int ResolveY(int y);

    ChildList::iterator FindChildNode(VX::Widget* child);
    bool SetFocus(VX::Widget* child);
    VX::Widget* GetFocus() const { return mFocus; }
    const ChildList& GetChildren() const { return mChildren; }

protected:
    VX::Widget* mFocus;
    VX::Widget* mCapture;
    bool mNegativeFromFarEdge;
    ChildList mChildren;

private:
    // Where each child's node is: panels place their widgets every step, and a
    // search along the list for each would grow with the panel. Only looked
    // up, never walked. A widget added twice is searched for along the list.
    std::unordered_map<VX::Widget*, ChildList::iterator> mNodes;
    int mAddedTwice = 0;

    // Sets the node's depth and moves it to its place in the list.
    void PlaceAtDepth(ChildList::iterator it, int z, bool firstAmongEquals);
    // Where events and drawing place a child: resolved from the far edges,
    // except scroll areas, which keep their stored position.
    void GetEffectivePosition(ChildNode& node, int* x, int* y);
    // Presses and releases under a capture reach the capture child alone, and
    // only when they fall on it.
    void RouteToCapture(int button, int x, int y, bool down);
};

// The root of the whole 2D layer, as large as the screen.
extern Container* gRootContainer;
