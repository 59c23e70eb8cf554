#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/controls/Label.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Screen.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::Rect;
using pf::Size;
using pf::ui::Label;
using pf::ui::View;
using testsupport::kRedPixel;
using testsupport::kWhitePixel;
using testsupport::pixelNear;

// A count badge as the shared views build it from the view layer's parts: a layer rounded to
// half its height that masks to its bounds and is rasterised, a red background layer as its first
// sublayer, and a label sized to fit plus 12 by 4 points of padding, never narrower than high.
class CountBadge : public View {
public:
    explicit CountBadge(const std::string& text) : View(Rect{}), label_(std::make_shared<Label>()) {
        setBackgroundColor(Color::clearColor());
        layer().setMasksToBounds(true);
        layer().setShouldRasterize(true);
        layer().setRasterizationScale(pf::ui::Screen::mainScreen().scale());
        background_->setAnchorPoint({0, 0});
        background_->setBackgroundColor(Color{1, 0, 0});
        background_->setShouldRasterize(true);
        layer().insertSublayer(background_, 0);
        label_->setText(text);
        label_->setTextColor(Color::whiteColor());
        label_->setTextAlignment(pf::TextAlignment::Center);
        addSubview(label_);
        sizeToFit();
    }

    Size sizeThatFits(const Size&) const override {
        const Size text = label_->sizeThatFits({});
        const double height = text.height + 4;
        return {std::max(text.width + 12, height), height};
    }

    void layoutSubviews() override {
        layer().setCornerRadius(bounds().height / 2);
        for (const auto& sublayer : layer().sublayers()) sublayer->setBounds(bounds());
        background_->setPosition({0, 0});
        label_->setFrame(bounds());
    }

private:
    std::shared_ptr<pf::ui::Layer> background_ = std::make_shared<pf::ui::Layer>();
    std::shared_ptr<Label> label_;
};

// The badge on white, 10 points in, at scale 2.
struct Drawn {
    Rect frame;
    pf::Image picture;
};

Drawn draw(const std::string& text) {
    auto badge = std::make_shared<CountBadge>(text);
    badge->layoutIfNeeded();
    auto canvas = std::make_shared<View>(Rect{0, 0, badge->bounds().width + 20, badge->bounds().height + 20});
    canvas->setBackgroundColor(Color::whiteColor());
    badge->setFrame({10, 10, badge->bounds().width, badge->bounds().height});
    canvas->addSubview(badge);
    canvas->layoutIfNeeded();
    const std::optional<pf::Image> picture = pf::ui::snapshot(*canvas, 2);
    EXPECT_TRUE(picture);
    return {badge->frame(), picture ? *picture : *pf::Image::fromPixels(1, 1, pf::Image::PixelLayout::Grey8, 1, {0})};
}

int px(double points) { return static_cast<int>(std::floor(points * 2)); }

TEST(BadgeDrawingTest, SevenIsACircleAnd128ACapsule) {
    testsupport::TestEnvironment env;
    const Drawn seven = draw("7");
    const Rect s = seven.frame;
    ASSERT_EQ(s.width, s.height);
    const double r = s.height / 2;
    const double cx = s.x + r, cy = s.y + r;
    // Round all the way: red just inside the circle at 45°, white just outside, and on all four sides.
    const double in = (r - 1.5) / std::sqrt(2.0), out = (r + 1.5) / std::sqrt(2.0);
    EXPECT_TRUE(pixelNear(seven.picture, px(cx - in), px(cy - in), kRedPixel));
    EXPECT_TRUE(pixelNear(seven.picture, px(cx - out), px(cy - out), kWhitePixel));
    EXPECT_TRUE(pixelNear(seven.picture, px(cx + in), px(cy + in), kRedPixel));
    EXPECT_TRUE(pixelNear(seven.picture, px(cx), px(s.y + 0.5), kRedPixel));
    EXPECT_TRUE(pixelNear(seven.picture, px(s.x + 0.5), px(cy), kRedPixel));
    EXPECT_TRUE(pixelNear(seven.picture, px(s.x + s.width - 1), px(cy), kRedPixel));

    const Drawn many = draw("128");
    const Rect m = many.frame;
    ASSERT_GT(m.width, m.height);
    EXPECT_EQ(m.height, s.height);
    const double mr = m.height / 2;
    // A straight top and bottom between two half circles.
    for (const double x : {m.x + mr + 0.5, m.x + m.width / 2, m.x + m.width - mr - 0.5}) {
        EXPECT_TRUE(pixelNear(many.picture, px(x), px(m.y + 0.5), kRedPixel)) << x;
        EXPECT_TRUE(pixelNear(many.picture, px(x), px(m.y + m.height - 0.5), kRedPixel)) << x;
    }
    const double ends[] = {m.x + mr, m.x + m.width - mr};
    for (const double ex : ends) {
        const double sign = ex < m.x + m.width / 2 ? -1 : 1;
        EXPECT_TRUE(pixelNear(many.picture, px(ex + sign * in), px(m.y + mr - in), kRedPixel));
        EXPECT_TRUE(pixelNear(many.picture, px(ex + sign * out), px(m.y + mr - out), kWhitePixel));
    }
    EXPECT_TRUE(pixelNear(many.picture, px(m.x + 1), px(m.y + 1), kWhitePixel)) << "the corners are cut";
}

}  // namespace
