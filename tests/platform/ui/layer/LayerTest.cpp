/*
 * Checks the geometry, tree and action lookup of Layer through its public calls, with no window or
 * run loop involved. The geometry tests set bounds, position, anchor and transform and read back
 * the frame derived from them, or send points and rectangles up and down a small tree. The tree
 * tests move layers about and then read the order and the superlayer links. The last test pairs a
 * recording action with a delegate and looks at which changes reached the action.
 */
#include "platform/ui/layer/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"

namespace {

using pf::AffineTransform;
using pf::Point;
using pf::Rect;
using pf::ui::Layer;
using pf::ui::LayerAction;

std::shared_ptr<Layer> layerWithFrame(const Rect& frame) {
    auto layer = std::make_shared<Layer>();
    layer->setFrame(frame);
    return layer;
}

void expectPoint(const Point& actual, const Point& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(LayerTest, FrameFollowsPositionAnchorAndTransform) {
    Layer layer;
    layer.setBounds({0, 0, 40, 20});
    layer.setPosition({100, 50});
    // The anchor starts in the middle, so the origin is the position less half the size: 100 - 20
    // = 80 and 50 - 10 = 40.
    EXPECT_EQ(layer.frame(), (Rect{80, 40, 40, 20}));
    layer.setAnchorPoint({0, 0});
    EXPECT_EQ(layer.frame(), (Rect{100, 50, 40, 20}));
    layer.setAffineTransform(AffineTransform::scale(2, 3));
    // Scaling works about the anchor, now the top-left corner, so the origin stays while 40 x 20
    // grows to 80 x 60.
    EXPECT_EQ(layer.frame(), (Rect{100, 50, 80, 60}));
    layer.setAffineTransform({});
    layer.setFrame({10, 10, -4, 8});  // standardised
    EXPECT_EQ(layer.frame(), (Rect{6, 10, 4, 8}));
    EXPECT_EQ(layer.position(), (Point{6, 10}));
}

TEST(LayerTest, NonFiniteGeometryRaisesAndLeavesTheLayerAsItWas) {
    Layer layer;
    layer.setFrame({1, 2, 3, 4});
    // The reason of the exception raised, empty when none was.
    const auto reason = [](auto&& change) -> std::string {
        try {
            change();
        } catch (const pf::Exception& e) {
            // The name tells the layer's own complaint from other exceptions; a wrong one comes
            // back as a text that no expected prefix matches.
            return e.name() == Layer::kInvalidGeometryException ? e.reason() : "another exception";
        }
        return {};
    };
    EXPECT_TRUE(reason([&] { layer.setFrame({NAN, 0, 1, 1}); }).starts_with("layer frame [nan"));
    EXPECT_TRUE(reason([&] { layer.setPosition({0, INFINITY}); }).starts_with("layer position [0"));
    EXPECT_TRUE(reason([&] { layer.setBounds({0, 0, NAN, 1}); }).starts_with("layer bounds"));
    EXPECT_TRUE(reason([&] { layer.setAnchorPoint({NAN, 0.5}); }).starts_with("layer anchor point"));
    EXPECT_TRUE(reason([&] { layer.setAffineTransform(AffineTransform::scale(NAN, 1)); }).starts_with("layer transform"));
    EXPECT_EQ(layer.frame(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(reason([&] { layer.setFrame({5, 6, 7, 8}); }), "");
    EXPECT_EQ(layer.frame(), (Rect{5, 6, 7, 8}));
    EXPECT_TRUE(layer.affineTransform().isIdentity());
    EXPECT_EQ(layer.anchorPoint(), (pf::Point{0.5, 0.5}));
}

TEST(LayerTest, SublayersGoWhereTheyAreToldAndLeaveTheirOldPlace) {
    Layer root;
    auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>(), c = std::make_shared<Layer>();
    a->setName("a");
    b->setName("b");
    c->setName("c");
    root.addSublayer(a);
    root.insertSublayer(b, 0);
    root.insertSublayerAbove(c, b.get());
    const auto names = [&] {
        std::string out;
        for (const auto& l : root.sublayers()) out += l->name();
        return out;
    };
    EXPECT_EQ(names(), "bca");
    // Moving a layer within its parent takes it out first: "bca" becomes "ca", and the index 99,
    // past the end, then means the end.
    root.insertSublayer(b, 99);
    EXPECT_EQ(names(), "cab");
    root.insertSublayerBelow(b, c.get());
    EXPECT_EQ(names(), "bca");
    auto d = std::make_shared<Layer>();
    d->setName("d");
    root.replaceSublayer(c.get(), d);
    EXPECT_EQ(names(), "bda");
    EXPECT_EQ(c->superlayer(), nullptr);
    Layer other;
    // A layer has one superlayer at most, so adding a here takes it out of root without a separate
    // removal.
    other.addSublayer(a);
    EXPECT_EQ(names(), "bd");
    EXPECT_EQ(a->superlayer(), &other);
    a->removeFromSuperlayer();
    EXPECT_TRUE(other.sublayers().empty());
}

TEST(LayerTest, ALayerCannotHoldItselfOrAnAncestor) {
    auto root = std::make_shared<Layer>();
    auto child = std::make_shared<Layer>();
    root->addSublayer(child);
    // Either call would close a loop in the tree; both are ignored without an exception and the
    // tree stays as it was.
    child->addSublayer(root);
    child->addSublayer(child);
    EXPECT_TRUE(child->sublayers().empty());
    EXPECT_EQ(root->superlayer(), nullptr);
}

TEST(LayerTest, ConvertsPointsAndRectsThroughTransformedAncestors) {
    auto root = layerWithFrame({0, 0, 400, 400});
    auto turned = layerWithFrame({100, 100, 100, 50});  // centre (150, 125)
    auto inner = layerWithFrame({10, 10, 20, 20});
    root->addSublayer(turned);
    turned->addSublayer(inner);
    turned->setAffineTransform(AffineTransform::rotation(std::numbers::pi / 2));

    // The bounds' top-left corner is 50 left and 25 above the centre; turned a quarter clockwise
    // it lands 25 right and 50 above it.
    expectPoint(turned->convertPointToLayer({0, 0}, root.get()), {175, 75});
    // With no layer named the point goes up to the topmost one. Inner's corner is (-40, -15) from
    // the centre, turned to (15, -40), which gives (165, 85).
    expectPoint(inner->convertPointToLayer({0, 0}, nullptr), {165, 85});
    expectPoint(root->convertPointToLayer({165, 85}, inner.get()), {0, 0});
    expectPoint(inner->convertPointFromLayer({175, 75}, root.get()), {-10, -10});
    // The far corner (20, 20) lands at (145, 105), so the box around both corners starts at (145,
    // 85) and is 20 wide.
    const Rect box = inner->convertRectToLayer({0, 0, 20, 20}, root.get());
    EXPECT_NEAR(box.x, 145, 1e-9);
    EXPECT_NEAR(box.y, 85, 1e-9);
    EXPECT_NEAR(box.width, 20, 1e-9);
    const Rect back = inner->convertRectFromLayer(box, root.get());
    EXPECT_NEAR(back.width, 20, 1e-9);
    EXPECT_NEAR(back.x, 0, 1e-9);
}

// Records which keys ran.
struct Recorder : LayerAction {
    std::vector<std::string> keys;
    void runActionForKey(const std::string& key, Layer&) override { keys.push_back(key); }
};

// The answer has three forms: an empty optional leaves the key to the layer's own map, a null
// pointer inside it means no action, and a pointer gives the action to run.
struct Answering : pf::ui::LayerDelegate {
    std::shared_ptr<LayerAction> answer;
    std::optional<std::shared_ptr<LayerAction>> actionForLayer(const Layer&, const std::string& key) override {
        if (key == "position") return answer;
        return std::nullopt;
    }
};

TEST(LayerTest, ActionsComeFromTheDelegateThenTheLayersMapWhereANullEntryTurnsAKeyOff) {
    auto recorder = std::make_shared<Recorder>();
    auto parent = std::make_shared<Layer>();
    auto layer = std::make_shared<Layer>();
    layer->setActions({{"opacity", recorder}, {"bounds", nullptr}, {"position", recorder}, {"onOrderIn", recorder}});
    Answering delegate;  // answers "no action" for position
    layer->setDelegate(&delegate);

    layer->setOpacity(0.5);
    layer->setBounds({0, 0, 5, 5});
    layer->setPosition({1, 1});
    parent->addSublayer(layer);
    // The bounds change is stopped by its null entry and the position change by the delegate,
    // though the map holds a recorder for it; joining the parent looked up onOrderIn.
    EXPECT_EQ(recorder->keys, (std::vector<std::string>{"opacity", "onOrderIn"}));
    EXPECT_EQ(layer->actionForKey("bounds"), nullptr);
    EXPECT_EQ(layer->actionForKey("opacity"), recorder);
    layer->setDelegate(nullptr);
    EXPECT_EQ(layer->actionForKey("position"), recorder);
}

}  // namespace
