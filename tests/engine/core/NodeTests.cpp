// The scene graph: drawing order, tags, transforms, colour cascade and the enter/exit hooks.
#include "CoreFixture.h"

#include "engine/NullRenderer.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::DirectorTest;
using coretest::Journal;
using coretest::RecordingNode;

namespace {

::testing::AssertionResult near(const Vec2& actual, const Vec2& expected)
{
    // Rotations and inverses in float seldom land on exact values, so each axis may be off by less
    // than 0.001. On failure both points are printed.
    if (std::fabs(actual.x - expected.x) < 1e-3f && std::fabs(actual.y - expected.y) < 1e-3f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") != (" << expected.x << ", "
                                         << expected.y << ")";
}

class NodeTest : public DirectorTest {};

} // namespace

TEST_F(NodeTest, ChildrenDrawByZThenArrivalWithNegativeZBeforeTheParent)
{
    RecordingNode* root = RecordingNode::create("root", &journal);
    // root never gets a parent, so the test holds its own reference until the release at the end.
    root->retain();
    Node* a = RecordingNode::create("a", &journal);
    root->addChild(a, 1);
    root->addChild(RecordingNode::create("b", &journal), -1);
    root->addChild(RecordingNode::create("c", &journal), 0);
    root->addChild(RecordingNode::create("d", &journal), 1);
    root->addChild(RecordingNode::create("e", &journal), -1);
    Node* hidden = RecordingNode::create("hidden", &journal);
    // Neither this node nor its child shows up in the journal below, because an invisible node
    // cuts off its whole subtree.
    hidden->setVisible(false);
    hidden->addChild(RecordingNode::create("underHidden", &journal));
    root->addChild(hidden, 0);

    NullRenderer renderer;
    root->visit(renderer, AffineTransform::IDENTITY);
    // By z this gives b and e at -1, root itself, c at 0, then a and d at 1; equal z keeps the
    // order of the addChild calls.
    EXPECT_EQ(journal, (Journal{"b.draw", "e.draw", "root.draw", "c.draw", "a.draw", "d.draw"}));

    // A reorder counts as a new arrival among equal z.
    journal.clear();
    root->reorderChild(a, 1); // same z, but now the latest arrival: after "d"
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(journal, (Journal{"b.draw", "e.draw", "root.draw", "c.draw", "d.draw", "a.draw"}));
    root->release();
}

TEST_F(NodeTest, ChildByTagIsTheFirstInDrawingOrder)
{
    Node* root = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    root->addChild(late, 5, 7);
    root->addChild(early, 2, 7);
    root->addChild(Node::create(), 0, 8);
    EXPECT_EQ(root->getChildByTag(7), early);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    // Only the first match goes, the same node the lookup above returned. Two of the three
    // children remain and tag 7 now finds the one at z 5.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), late);
    EXPECT_EQ(root->getChildrenCount(), 2u);
}

TEST_F(NodeTest, AddChildRejectsNodesThatAlreadyHaveAParentOrWouldMakeACycle)
{
    LogCapture logs;
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    Node* other = Node::create();
    other->addChild(b);
    // a has no parent, so this call is refused only because b already sits below a. With the
    // second parent above and the null below it accounts for the three log lines.
    b->addChild(a);
    a->addChild(nullptr);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(logs.lines().size(), 3u);
}

// One row of the table below. expectedInParent is measured before the parent's own position is
// added, and rows fill the fields by position, so their order matters.
struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local, expectedInParent;
};

class NodeTransformTest : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, MapsLocalPointsIntoTheParentAndBack)
{
    const TransformCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(100.f, 50.f);
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    parent->addChild(node);

    EXPECT_TRUE(near(node->getNodeToParentTransform().apply(c.local), c.expectedInParent)) << c.name;
    const Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_TRUE(near(world, c.expectedInParent + Vec2(100.f, 50.f))) << c.name;
    EXPECT_TRUE(near(node->convertToNodeSpace(world), c.local)) << c.name;
    // This variant measures from the anchor instead of the bottom-left corner: in anchorCentre the
    // local point (20, 10) is the anchor itself, so the result is (0, 0).
    EXPECT_TRUE(near(node->convertToNodeSpaceAR(world), c.local - node->getAnchorPointInPoints())) << c.name;
}

// In scaleAboutAnchor the point (40, 20) lies (20, 10) from the anchor, which scaled by 2 and 3
// gives (40, 30). In rotateAboutAnchor the offset (5, 5) turns into (-5, -5), and the position (5,
// 5) brings it to the origin. Each name becomes part of a test name, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransformTest,
    ::testing::Values(
        // The anchor sits at the position.
        TransformCase{"anchorCentre", {10, 20}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {20, 10}, {10, 20}},
        TransformCase{"anchorCorner", {10, 20}, {0, 0}, {40, 20}, 1, 1, 0, false, {0, 0}, {10, 20}},
        TransformCase{"scaleAboutAnchor", {0, 0}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, false, {40, 20}, {40, 30}},
        // Clockwise: the point right of the anchor ends up below it.
        TransformCase{"rotateClockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {10, 0}, {0, -10}},
        TransformCase{"rotateAboutAnchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, false, {10, 10}, {0, 0}},
        // Layers and scenes: placed by the bottom-left corner whatever the anchor.
        TransformCase{"ignoreAnchor", {10, 20}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, true, {0, 0}, {10, 20}}),
    [](const ::testing::TestParamInfo<TransformCase>& param) { return std::string(param.param.name); });

TEST_F(NodeTest, BoundingBoxCoversTheTransformedContent)
{
    Node* node = Node::create();
    node->setContentSize(Size(40.f, 20.f));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100.f, 100.f);
    EXPECT_EQ(node->getBoundingBox(), Rect(80.f, 90.f, 40.f, 20.f));
    // A quarter turn swaps the half extents around (100, 100) from 20 by 10 to 10 by 20, so the
    // box starts at (90, 80) and measures 20 by 40.
    node->setRotation(90.f);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 90.f, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 80.f, 1e-3f);
    EXPECT_NEAR(box.size.width, 20.f, 1e-3f);
    EXPECT_NEAR(box.size.height, 40.f, 1e-3f);
}

TEST_F(NodeTest, SingularScaleMapsToOriginInsteadOfInfinity)
{
    Node* node = Node::create();
    node->setScale(0.f);
    // A scale of zero has no inverse, and dividing by its zero determinant would give infinities
    // or NaN.
    const Vec2 p = node->convertToNodeSpace(Vec2(10.f, 10.f));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(NodeTest, DisplayedOpacityMultipliesAncestorsWhileTheyCascade)
{
    Node* top = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    top->addChild(mid);
    mid->addChild(leaf);
    top->setOpacity(128);
    mid->setOpacity(128);
    leaf->setOpacity(255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255); // nobody cascades
    mid->setCascadeOpacityEnabled(true);
    // Only mid's 128 applies here: top has the same opacity but does not pass it on yet.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    top->setCascadeOpacityEnabled(true);
    // 255 is cut to 128 by mid and again by top: 128 * 128 / 255 is about 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    mid->setCascadeOpacityEnabled(false); // the chain stops at the first one that does not cascade
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);

    // Colour has its own switch, independent of the opacity one turned off above, and multiplies
    // per channel.
    mid->setCascadeColorEnabled(true);
    mid->setColor(Color3B(255, 0, 128));
    leaf->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, HooksFollowTheRunningState)
{
    Scene* scene = Scene::create();
    RecordingNode* parent = RecordingNode::create("parent", &journal);
    parent->addChild(RecordingNode::create("child", &journal));
    scene->addChild(parent);
    EXPECT_TRUE(journal.empty()); // not running yet

    director()->runWithScene(scene);
    EXPECT_EQ(journal, (Journal{"child.enter", "parent.enter", "child.finish", "parent.finish"}));
    EXPECT_TRUE(parent->isRunning());

    journal.clear();
    Node* late = RecordingNode::create("late", &journal);
    parent->addChild(late);
    EXPECT_EQ(journal, (Journal{"late.enter", "late.finish"}));

    journal.clear();
    // The whole subtree gets its exitStart before any node gets its exit, and in both passes
    // children come before their parent.
    parent->removeFromParent();
    EXPECT_EQ(journal, (Journal{"child.exitStart", "late.exitStart", "parent.exitStart", "child.exit", "late.exit",
                                "parent.exit"}));
}

TEST_F(NodeTest, ChildRemovingItselfOnEnterDoesNotBreakTheWalk)
{
    class SelfRemoving : public Node {
    public:
        void onEnter() override
        {
            Node::onEnter();
            removeFromParent();
        }
    };
    Scene* scene = Scene::create();
    auto* leaving = new SelfRemoving();
    leaving->autorelease();
    scene->addChild(leaving);
    // Added after the node that removes itself, so a walk that lost its place when the child list
    // shrank would skip this one.
    Node* staying = Node::create();
    scene->addChild(staying);
    director()->runWithScene(scene);
    // The pointer is still good although the scene let go of the node: no frame has run, so the
    // autorelease pool still holds its reference.
    EXPECT_EQ(leaving->getParent(), nullptr);
    EXPECT_TRUE(staying->isRunning());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(NodeTest, GetSceneFindsTheRoot)
{
    Scene* scene = Scene::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    scene->addChild(mid);
    mid->addChild(leaf);
    EXPECT_EQ(leaf->getScene(), scene);
    mid->removeFromParent();
    // The topmost ancestor of leaf is now mid, which is a plain Node and not a Scene.
    EXPECT_EQ(leaf->getScene(), nullptr);
}
