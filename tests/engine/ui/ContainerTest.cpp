/*
 * Pins down how a container orders, finds, draws and routes events to its children. Most tests
 * build a small tree of probe widgets that write lines such as "front:down" to a shared log, send
 * one event to the top container and compare the log with the exact sequence expected. Children
 * are kept front to back by depth, and that one order decides who gets a press, who is told about
 * focus and, reversed, who is drawn first. Capture overrides it. The drawing tests read the null
 * renderer's recorded triangles instead of the log.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/ScrollArea.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/engine/ui/UiTestFixture.h"

using UiTest::ProbeWidget;

namespace
{

typedef std::vector<std::unique_ptr<VX::Widget>> Kids;

class ContainerTest : public UiTest::UiFixture
{
protected:
    // Returns the children in the container's own stored order, front first, so that a test can
    // compare the whole sequence by pointer.
    std::vector<VX::Widget*> Order(Container& c)
    {
        std::vector<VX::Widget*> order;
        for (const Container::ChildNode& node : c.GetChildren())
            order.push_back(node.child);
        return order;
    }

    // A 100 x 100 probe owned by kids, which the test declares after the
    // container so that the children go first.
    ProbeWidget* Probe(Kids& kids, Container* parent, const std::string& name, int x, int y, int z)
    {
        // The constructor already makes the probe a child of parent, so SetChildPosition only
        // moves it. The returned pointer is borrowed and lives as long as kids does.
        ProbeWidget* p = new ProbeWidget(parent, name, &mLog);
        p->SetSize(100, 100);
        parent->SetChildPosition(p, x, y, z);
        kids.emplace_back(p);
        return p;
    }

    // Shared by the probes of a test, which makes the order of events between widgets visible.
    // Clear it between steps, or earlier events stay in the comparison.
    std::vector<std::string> mLog;
};

TEST_F(ContainerTest, KeepsChildrenSortedByDepthAndStableForEqualDepth)
{
    Container c(nullptr, false);
    c.SetSize(300, 300);
    Kids kids;
    ProbeWidget* back = Probe(kids, &c, "back", 0, 0, 3);
    ProbeWidget* front = Probe(kids, &c, "front", 0, 0, -1);
    ProbeWidget* a = Probe(kids, &c, "a", 0, 0, 0);
    ProbeWidget* b = Probe(kids, &c, "b", 0, 0, 0);
    // Never given a position, this one sits at depth 0: behind a and b, which were there first,
    // but in front of back at depth 3.
    ProbeWidget added(&c, "added", &mLog);
    EXPECT_EQ(Order(c), (std::vector<VX::Widget*>{front, a, b, &added, back}));

    // Re-stating a depth must not move the child behind its equals.
    c.SetChildPosition(a, 5, 5, 0);
    EXPECT_EQ(Order(c), (std::vector<VX::Widget*>{front, a, b, &added, back}));
    int x = 0, y = 0, z = 0;
    c.GetChildPositionZ(a, &x, &y, &z);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(z, 0);

    // A widget that is not a child leaves the outputs alone.
    ProbeWidget stranger(nullptr, "stranger", &mLog);
    // 77 matches no stored coordinate, so any write to the outputs would show.
    x = y = z = 77;
    c.GetChildPositionZ(&stranger, &x, &y, &z);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(z, 77);
}

// Panels look their widgets up by the widget every step; the node found must
// be the widget's own through moves in depth, removals and a second adding.
TEST_F(ContainerTest, ChildrenAreFoundAtTheirOwnNodeThroughMovesRemovalsAndASecondAdding)
{
    Container c(nullptr, false);
    c.SetSize(300, 300);
    Kids kids;
    std::vector<ProbeWidget*> probes;
    // Depths run 0 to 3 with three probes on each, so lookups have to cope with equals. The x of
    // each probe is its index, which identifies the node found.
    for (int i = 0; i < 12; ++i)
        probes.push_back(Probe(kids, &c, "p" + std::to_string(i), i, 0, i % 4));
    // Gives -1 for a widget that is not a child, since the lookup then leaves its outputs
    // untouched.
    auto xOf = [&c](VX::Widget* w) {
        int x = -1, y = -1, z = -1;
        c.GetChildPositionZ(w, &x, &y, &z);
        return x;
    };
    // Moved in depth, each keeps its own place.
    for (int i = 0; i < 12; ++i)
        c.SetChildPosition(probes[i], 100 + i, 0, (i * 7) % 5);
    // Checked only after all twelve moves, so a move that upsets the node of a probe placed
    // earlier is caught too. Probe 4, for instance, went from depth 0 to 28 % 5 = 3.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(xOf(probes[i]), 100 + i) << i;
    // A removed child is not found; added again, it is found at its new node.
    c.RemoveChild(probes[3]);
    EXPECT_EQ(xOf(probes[3]), -1);
    EXPECT_EQ(c.GetChildren().size(), 11u);
    c.AddChild(probes[3], 40, 0);
    EXPECT_EQ(xOf(probes[3]), 40);
    // Added twice, a widget has two nodes: one removal leaves the other found.
    c.AddChild(probes[5], 50, 0);
    // Eleven were left after the removal, p3 came back as the twelfth, and the second node of p5
    // makes 13.
    EXPECT_EQ(c.GetChildren().size(), 13u);
    c.RemoveChild(probes[5]);
    EXPECT_EQ(c.GetChildren().size(), 12u);
    // Either node may be the survivor, at x 105 or 50, so the test asks only that one is found.
    EXPECT_NE(xOf(probes[5]), -1);
    c.SetChildPosition(probes[5], 55, 0, 2);
    EXPECT_EQ(xOf(probes[5]), 55);
    c.RemoveChild(probes[5]);
    EXPECT_EQ(xOf(probes[5]), -1);
    EXPECT_EQ(c.GetChildren().size(), 11u);
    c.AddChild(probes[5], 56, 0);
    EXPECT_EQ(xOf(probes[5]), 56);
}

TEST_F(ContainerTest, PressGoesToFrontmostVisibleHitChildOnly)
{
    struct Case
    {
        const char* what;
        bool frontVisible;
        bool frontEnabled;
        const char* expected;
    };
    const Case cases[] = {
        {"front takes it", true, true, "front:down"},
        {"hidden front is skipped", false, true, "back:down"},
        {"disabled front fails its hit test", true, false, "back:down"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mLog.clear();
        Container root(nullptr, false);
        root.SetSize(400, 400);
        ProbeWidget back(&root, "back", &mLog);
        back.SetSize(100, 100);
        root.SetChildPosition(&back, 0, 0, 5);
        ProbeWidget front(&root, "front", &mLog);
        front.SetSize(100, 100);
        root.SetChildPosition(&front, 50, 50, 1);
        front.SetVisible(c.frontVisible);
        if (!c.frontEnabled)
            front.Disable();
        // The point lies in both probes, back covering 0 to 99 and front 50 to 149 on each axis,
        // so only depth, visibility and the hit test decide.
        root.OnMouseDown(0, 60, 70);
        EXPECT_EQ(mLog, (std::vector<std::string>{c.expected}));
    }
}

TEST_F(ContainerTest, EqualDepthChildAddedFirstIsInFront)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    ProbeWidget first(&root, "first", &mLog);
    first.SetSize(100, 100);
    ProbeWidget second(&root, "second", &mLog);
    second.SetSize(100, 100);
    // Both probes cover this point at depth 0. The one added first takes the press, and the other
    // hears nothing.
    root.OnMouseDown(0, 10, 10);
    EXPECT_EQ(mLog, (std::vector<std::string>{"first:down"}));
    EXPECT_EQ(first.mLastX, 10);
}

TEST_F(ContainerTest, CaptureTakesPressesAndReleasesAndDropsTheRest)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    ProbeWidget* other = Probe(kids, &root, "other", 0, 0, -5);
    ProbeWidget* modal = Probe(kids, &root, "modal", 200, 200, 0);
    (void)other;
    // "other" lies in front at depth -5 and would take a press at 10, 10 if there were no capture.
    root.SetCapture(modal);

    root.OnMouseDown(0, 10, 10); // on "other", outside the capture
    root.OnMouseUp(0, 10, 10);
    EXPECT_TRUE(mLog.empty());

    root.OnMouseDown(0, 250, 260);
    root.OnMouseUp(0, 250, 260);
    EXPECT_EQ(mLog, (std::vector<std::string>{"modal:down", "modal:up"}));
    // A child gets coordinates relative to its own corner: 250 - 200 = 50 and 260 - 200 = 60.
    EXPECT_EQ(modal->mLastX, 50);
    EXPECT_EQ(modal->mLastY, 60);

    // A capture that names no child swallows everything.
    mLog.clear();
    ProbeWidget stranger(nullptr, "stranger", &mLog);
    // SetCapture accepts a widget that is no child. The two presses below fall on "other" and
    // "modal", yet neither is told.
    root.SetCapture(&stranger);
    root.OnMouseDown(0, 10, 10);
    root.OnMouseDown(0, 250, 250);
    EXPECT_TRUE(mLog.empty());
    root.SetCapture(nullptr);
    EXPECT_FALSE(root.HasCapture());
}

TEST_F(ContainerTest, ReleaseWalksChildrenTakingFocusOnTheHitOne)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    ProbeWidget* a = Probe(kids, &root, "a", 0, 0, 0);
    ProbeWidget* b = Probe(kids, &root, "b", 100, 0, 0);
    ProbeWidget* c = Probe(kids, &root, "c", 200, 0, 0);
    ProbeWidget* d = Probe(kids, &root, "d", 300, 0, 0);
    c->mAcceptFocus = true;
    (void)a;
    (void)b;
    (void)d;

    // x = 250 falls on c. The walk goes front to back, here in order of adding, tells a and b to
    // lose focus, offers it to c and stops there, so d behind it hears nothing.
    root.OnMouseUp(0, 250, 10);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:lose", "b:lose", "c:take", "c:up"}));
    EXPECT_EQ(root.GetFocus(), c);

    // A release on a refusing widget: the walk still tells those in front, and
    // the focus stays.
    mLog.clear();
    // c is told to lose focus but stays the recorded focus, because d refuses it. The refusal does
    // not cost d its release event.
    root.OnMouseUp(0, 350, 10);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:lose", "b:lose", "c:lose", "d:refuse", "d:up"}));
    EXPECT_EQ(root.GetFocus(), c);
}

TEST_F(ContainerTest, ClickOnEmptyScreenLandsOnBackgroundButtonAndFocusStays)
{
    Container* root = gRootContainer;
    Kids kids;
    Button background(root);
    background.SetRelativeSize(1.0f, 1.0f);
    // INT_MAX sorts the button behind every other child, so it gets only the clicks that nothing
    // in front takes.
    root->SetChildPosition(&background, 0, 0, INT_MAX);
    int clicks = 0;
    background.SetCallback([](Button*, void* n) { ++*static_cast<int*>(n); }, &clicks);
    ProbeWidget* edit = Probe(kids, root, "edit", 10, 10, 0);
    edit->mAcceptFocus = true;

    root->OnMouseUp(0, 50, 50);
    EXPECT_EQ(root->GetFocus(), edit);
    mLog.clear();
    // Outside edit, which covers 10 to 109, so the release reaches the button. Edit is told to
    // lose focus on the way, yet the root still names it as the focus.
    root->OnMouseUp(0, 500, 500);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(root->GetFocus(), edit);
    EXPECT_EQ(mLog, (std::vector<std::string>{"edit:lose"}));
}

TEST_F(ContainerTest, ChildContainerTakesFocusUnaskedAndDisabledContainerStillPassesPresses)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    Container panel(&root, false);
    panel.SetSize(200, 200);
    ProbeWidget inner(&panel, "inner", &mLog);
    inner.SetSize(50, 50);
    inner.mAcceptFocus = true;

    // The root records the panel as its focus, and the panel runs the same walk over its own
    // children, which is how inner ends up focused one level down.
    root.OnMouseUp(0, 10, 10);
    EXPECT_EQ(root.GetFocus(), &panel);
    EXPECT_EQ(panel.GetFocus(), &inner);

    // Disabling the panel stops the release but not the press, so the log below holds "inner:down"
    // alone.
    panel.Disable();
    mLog.clear();
    root.OnMouseDown(0, 10, 10);
    root.OnMouseUp(0, 10, 10);
    EXPECT_EQ(mLog, (std::vector<std::string>{"inner:down"}));
    // A container catches only what falls on its children.
    EXPECT_FALSE(panel.HitTest(100, 100));
}

TEST_F(ContainerTest, NegativePositionsCountFromFarEdgeOnlyWithTheFlag)
{
    for (bool farEdge : {true, false})
    {
        SCOPED_TRACE(farEdge);
        mLog.clear();
        Container root(nullptr, farEdge);
        root.SetSize(800, 600);
        ProbeWidget child(&root, "child", &mLog);
        child.SetSize(50, 50);
        // With the flag, x -100 means 800 - 100 = 700, so the child covers 700 to 749 and the
        // press at 710 hits it. Without the flag the child lies off the left edge.
        root.SetChildPosition(&child, -100, 10, 0);
        root.OnMouseDown(0, 710, 20);
        EXPECT_EQ(mLog.size(), farEdge ? 1u : 0u);
        EXPECT_EQ(root.ResolveX(-20), farEdge ? 780 : -20);
        int x = 0, y = 0;
        child.GetAbsolutePosition(&x, &y);
        EXPECT_EQ(x, -100); // the stored position, unresolved
    }
}

TEST_F(ContainerTest, ScrollAreaPositionIsNeverResolved)
{
    Container root(nullptr, true);
    root.SetSize(800, 600);
    Kids kids;
    ScrollArea area(&root);
    area.SetSize(200, 200);
    area.SetViewSize(200, 200);
    ProbeWidget inside(&area, "inside", &mLog);
    inside.SetSize(200, 200);
    // For another kind of child the far edge flag would turn y -100 into 600 - 100 = 500, and the
    // press at 550 would hit.
    root.SetChildPosition(&area, 0, -100, 0);
    // Drawn and routed at y -100, not at 500.
    root.OnMouseDown(0, 50, 550);
    EXPECT_TRUE(mLog.empty());
    root.OnMouseDown(0, 50, 50);
    EXPECT_EQ(mLog, (std::vector<std::string>{"inside:down"}));
    // The press at 50 is 50 - (-100) = 150 below the top of the area, which confirms the
    // unresolved offset.
    EXPECT_EQ(inside.mLastY, 150);
}

TEST_F(ContainerTest, MoveGoesToFrontmostHitChildWithEnterAndLeave)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    ProbeWidget* front = Probe(kids, &root, "front", 0, 0, 0);
    ProbeWidget* back = Probe(kids, &root, "back", 50, 0, 1);
    (void)back;

    // Front covers x 0 to 99 and back 50 to 149. Both contain 60, but only the one in front is
    // entered.
    root.OnMouseMove(60, 10);
    EXPECT_EQ(mLog, (std::vector<std::string>{"front:enter", "front:move"}));
    mLog.clear();
    // Only back contains 120. The old child must get its leave before the new one gets its enter.
    root.OnMouseMove(120, 10);
    EXPECT_EQ(mLog, (std::vector<std::string>{"front:leave", "back:enter", "back:move"}));
    mLog.clear();
    // A hover carries no coordinates, so it goes to the child marked by the last move.
    root.OnMouseHover();
    EXPECT_EQ(mLog, (std::vector<std::string>{"back:hover"}));

    // Marks change only on moves: a hidden hovered child keeps its mark but gets
    // no ticks and no leave.
    mLog.clear();
    // Front now covers the last pointer position, but no move has been sent since, so back keeps
    // the mark and the ticks.
    root.SetChildPosition(front, 100, 0, 0);
    root.OnMouseHover();
    EXPECT_EQ(mLog, (std::vector<std::string>{"back:hover"}));
    mLog.clear();
    root.SetChildPosition(front, 0, 0, 0);
    back->SetVisible(false);
    root.OnMouseHover();
    root.OnMouseLeave();
    EXPECT_TRUE(mLog.empty());
    // The leave sent while back was hidden did not clear the mark, so once it is visible again the
    // next leave still reaches it.
    back->SetVisible(true);
    root.OnMouseLeave();
    EXPECT_EQ(mLog, (std::vector<std::string>{"back:leave"}));
}

TEST_F(ContainerTest, CaptureLetsOnlyTheCaptureChildSeeMoves)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    ProbeWidget* front = Probe(kids, &root, "front", 0, 0, 0);
    ProbeWidget* modal = Probe(kids, &root, "modal", 0, 0, 1);
    (void)front;
    root.SetCapture(modal);
    // Both probes cover this point. Front would win by depth, but it gets neither the enter nor
    // the move.
    root.OnMouseMove(10, 10);
    EXPECT_EQ(mLog, (std::vector<std::string>{"modal:enter", "modal:move"}));
}

TEST_F(ContainerTest, KeysGoToCaptureElseFocusAndFocusCyclesInDepthOrder)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    ProbeWidget* a = Probe(kids, &root, "a", 0, 0, 0);
    ProbeWidget* b = Probe(kids, &root, "b", 0, 0, 1);
    ProbeWidget* c = Probe(kids, &root, "c", 0, 0, 2);
    a->mAcceptFocus = true;
    c->mAcceptFocus = true;

    // With neither a capture nor a focus the key is dropped.
    root.OnKeyDown(30, false, false, false);
    EXPECT_TRUE(mLog.empty());

    // Each call moves the focus on to the next child that accepts it: a, then c because b refuses,
    // then round to a again.
    EXPECT_TRUE(root.TakeFocus());
    EXPECT_EQ(root.GetFocus(), a);
    EXPECT_TRUE(root.TakeFocus());
    EXPECT_EQ(root.GetFocus(), c);
    EXPECT_TRUE(root.TakeFocus());
    EXPECT_EQ(root.GetFocus(), a);

    mLog.clear();
    root.OnKeyDown(30, false, false, false);
    // b refuses focus, yet a capture sends it the keys all the same, ahead of a, which still has
    // the focus.
    root.SetCapture(b);
    root.OnKeyDown(31, false, false, false);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:key30", "b:key31"}));

    // Under a capture TakeFocus answers at once.
    mLog.clear();
    // The result is true although no child was asked, which the empty log shows.
    EXPECT_TRUE(root.TakeFocus());
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ContainerTest, SetFocusRefusesStrangersAndRefusersAndTellsTheOldFocus)
{
    Container root(nullptr, false);
    root.SetSize(400, 400);
    Kids kids;
    Container panel(&root, false);
    Kids panelKids;
    ProbeWidget* a = Probe(panelKids, &panel, "a", 0, 0, 0);
    ProbeWidget* b = Probe(panelKids, &panel, "b", 0, 0, 0);
    a->mAcceptFocus = true;
    b->mAcceptFocus = false;
    ProbeWidget stranger(nullptr, "stranger", &mLog);

    EXPECT_FALSE(panel.SetFocus(&stranger));
    EXPECT_FALSE(panel.SetFocus(b));
    EXPECT_EQ(panel.GetFocus(), nullptr);
    // Focus set inside the panel also travels up, so the root now names the panel as its own
    // focus.
    EXPECT_TRUE(panel.SetFocus(a));
    EXPECT_EQ(panel.GetFocus(), a);
    EXPECT_EQ(root.GetFocus(), &panel);
    // Setting the widget that already has the focus counts as success.
    EXPECT_TRUE(panel.SetFocus(a));

    // Removing the focus child clears the focus, never the capture.
    root.SetCapture(&panel);
    panel.RemoveChild(a);
    EXPECT_EQ(panel.GetFocus(), nullptr);
    panel.AddChild(a, 0, 0);
    // The capture outlives the removal and names a widget that is no longer a child, a state in
    // which the root swallows presses. Whoever removes a capturing child has to clear the capture
    // as well.
    root.RemoveChild(&panel);
    EXPECT_EQ(root.GetCapture(), &panel);
    root.SetCapture(nullptr);
    root.AddChild(&panel, 0, 0);
}

TEST_F(ContainerTest, RelativeSizesAndPositionsFollowTheParent)
{
    Container root(nullptr, false);
    // The odd width shows the rounding: 101 * 0.5 = 50.5 is cut to 50 for both size and position.
    root.SetSize(101, 200);
    Kids kids;
    ProbeWidget child(&root, "child", &mLog);
    child.SetRelativeSize(0.5f, 0.25f);
    root.SetChildRelativePosition(&child, 0.5f, 0.5f, 0);
    int w = 0, h = 0, x = 0, y = 0;
    child.GetSize(&w, &h);
    root.GetChildPosition(&child, &x, &y);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(x, 50);
    // The fractions are kept and applied again on each resize: 300 * 0.5 = 150 wide, 400 * 0.25 =
    // 100 high, and y = 400 * 0.5 = 200.
    root.SetSize(300, 400);
    child.GetSize(&w, &h);
    root.GetChildPosition(&child, &x, &y);
    EXPECT_EQ(w, 150);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 200);
}

TEST_F(ContainerTest, RootIsTheScreenSizeAndDrawsDeepestFirst)
{
    int w = 0, h = 0;
    gRootContainer->GetSize(&w, &h);
    EXPECT_EQ(w, ScreenWidth());
    EXPECT_EQ(h, ScreenHeight());

    VX::Widget back(gRootContainer);
    back.SetSize(10, 10);
    // The red values 1 and 2 serve as tags that tell the two quads apart in the recording.
    back.SetColor(VX::RenderColor(1, 0, 0, 255));
    gRootContainer->SetChildPosition(&back, 0, 0, 5);
    VX::Widget front(gRootContainer);
    front.SetSize(10, 10);
    front.SetColor(VX::RenderColor(2, 0, 0, 255));
    gRootContainer->SetChildPosition(&front, 0, 0, -5);
    Recording()->Clear();
    gRootContainer->Draw(0, 0);
    std::vector<const RendererNullCall*> draws = Recording()->Find("DrawTriangles");
    // Depth 5 is drawn first, so the nearer widget paints over it.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->mColours[0].r, 1);
    EXPECT_EQ(draws[1]->mColours[0].r, 2);
}

TEST_F(ContainerTest, ChildStartingBeyondTheEdgeIsNotDrawnUnlessRootOrScrollArea)
{
    struct Case
    {
        const char* what;
        int x;
        int y;
        bool drawn;
    };
    // The child's starting corner decides, not its extent: 250 + 100 reaches past the 300 pixel
    // panel and is still drawn, while a start at 300 is already outside.
    const Case cases[] = {
        {"inside", 10, 10, true},
        {"starts inside, reaches beyond", 250, 10, true},
        {"at the right edge", 300, 10, false},
        {"below the bottom edge", 10, 320, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Container panel(gRootContainer, false);
        panel.SetSize(300, 300);
        VX::Widget child(&panel);
        child.SetSize(100, 100);
        panel.SetChildPosition(&child, c.x, c.y, 0);
        Recording()->Clear();
        panel.Draw(0, 0);
        // The panel adds no triangles of its own, so the count is the child's alone.
        EXPECT_EQ(Recording()->Find("DrawTriangles").size(), c.drawn ? 1u : 0u);
        // The root draws wherever its children lie.
        gRootContainer->SetChildPosition(&panel, 0, 0, 0);
    }
    // The loop's panels are gone by now, so the single draw expected below can only be this
    // widget's.
    VX::Widget offscreen(gRootContainer);
    gRootContainer->SetChildPosition(&offscreen, ScreenWidth() + 10, 0, 0);
    Recording()->Clear();
    gRootContainer->Draw(0, 0);
    EXPECT_EQ(Recording()->Find("DrawTriangles").size(), 1u);
}

TEST_F(ContainerTest, QuadMapsTextureByMappingFlags)
{
    // Sized for the larger texture; the 32 x 8 one uses only the first half.
    std::vector<uint32_t> pixels(64 * 8, 0xFFFFFFFFu);
    VX::Texture* tex64 = VX::gTextureManager->CreateTexture(pixels.data(), VX::TDF_ARGB, 64, 8, "tex64");
    VX::Texture* tex32 = VX::gTextureManager->CreateTexture(pixels.data(), VX::TDF_ARGB, 32, 8, "tex32");
    ASSERT_NE(tex64, nullptr);
    ASSERT_NE(tex32, nullptr);
    struct Case
    {
        const char* what;
        VX::Texture* texture;
        int width;
        int flags;
        int quadWidth;
        float uR;
    };
    // With flags 0 the quad is never wider than the texture: 100 is cut to 64 with u ending at 1,
    // and 32 shows 32 / 64 = 0.5 of it. Repeating gives 128 / 32 = 4 copies, and stretching
    // spreads one copy over all 128 pixels.
    const Case cases[] = {
        {"one texel per pixel, wider widget", tex64, 100, 0, 64, 1.0f},
        {"one texel per pixel, narrower widget", tex64, 32, 0, 32, 0.5f},
        {"repeat", tex32, 128, 2 | 4, 128, 4.0f},
        {"stretch", tex32, 128, 1 | 4, 128, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VX::Widget w(nullptr);
        w.SetSize(c.width, 8);
        w.SetTexture(c.texture);
        w.SetTextureMode(c.flags);
        Recording()->Clear();
        w.Draw(0, 0);
        std::vector<const RendererNullCall*> draws = Recording()->Find("DrawTriangles");
        ASSERT_EQ(draws.size(), 1u);
        const RendererNullCall& d = *draws[0];
        // Two triangles make six vertices, with a u and a v for each.
        ASSERT_EQ(d.mPositions.size(), 6u);
        ASSERT_EQ(d.mTexCoords.size(), 12u);
        EXPECT_EQ(d.mTexture, c.texture);
        // Clip space is 2 wide, hence the half screen width. Vertex 2 lies on the right edge, and
        // its u is element 4 of the texture coordinates, the value compared below.
        const float pixels = (d.mPositions[2].x - d.mPositions[0].x) * float(ScreenWidth()) / 2.0f;
        EXPECT_NEAR(pixels, float(c.quadWidth), 0.01f);
        EXPECT_FLOAT_EQ(d.mTexCoords[4], c.uR);
    }
    VX::gTextureManager->DestroyTexture(tex64);
    VX::gTextureManager->DestroyTexture(tex32);
}

TEST_F(ContainerTest, SetTextureWhitensOnlyOpaqueBlack)
{
    std::vector<uint32_t> pixels(4, 0xFFFFFFFFu);
    VX::Texture* tex = VX::gTextureManager->CreateTexture(pixels.data(), VX::TDF_ARGB, 2, 2, "tiny");
    // A fresh widget turns white when it gets a texture, while the transparent black one below
    // keeps its colour, so alpha has to be part of the comparison.
    VX::Widget opaque(nullptr);
    opaque.SetTexture(tex);
    EXPECT_EQ(int(opaque.GetColor()), int(VX::RenderColor(255, 255, 255, 255)));
    VX::Widget clear(nullptr);
    clear.SetColor(VX::RenderColor(0, 0, 0, 0));
    clear.SetTexture(tex);
    EXPECT_EQ(int(clear.GetColor()), int(VX::RenderColor(0, 0, 0, 0)));

    // Without a texture the quad goes untextured.
    VX::Widget plain(nullptr);
    Recording()->Clear();
    plain.Draw(0, 0);
    ASSERT_EQ(Recording()->Find("DrawTriangles").size(), 1u);
    EXPECT_TRUE(Recording()->Find("DrawTriangles")[0]->mTexCoords.empty());
    VX::gTextureManager->DestroyTexture(tex);
}

} // namespace
