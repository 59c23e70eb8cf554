/*
 * Sends simulated touches to buttons, switches, sliders and segmented controls and checks which
 * events they report, in what order and with what value. The fixture's listen adds a target for
 * each named event, and these write into a shared log that is compared with the expected sequence.
 * Tests clear the log or their own lists between steps and wait between touches that should count
 * as separate. Changes made in code are checked as well as those made by touch.
 */
#include "platform/ui/controls/Control.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::ui::Button;
using pf::ui::Control;
using pf::ui::SegmentedControl;
using pf::ui::Slider;
using pf::ui::Switch;
using pf::ui::Window;
using pf::ui::testing::TouchDriver;

class ControlTest : public ::testing::Test {
protected:
    // Listens for every event and writes down their names.
    void listen(Control& control) {
        const std::pair<unsigned, const char*> names[] = {
            {Control::TouchDown, "down"}, {Control::TouchDownRepeat, "repeat"}, {Control::TouchDragInside, "drag inside"},
            {Control::TouchDragOutside, "drag outside"}, {Control::TouchDragEnter, "enter"}, {Control::TouchDragExit, "exit"},
            {Control::TouchUpInside, "up inside"}, {Control::TouchUpOutside, "up outside"}, {Control::TouchCancel, "cancel"},
            {Control::ValueChanged, "value"},
        };
        for (const auto& [event, label] : names) {
            control.addTarget(event, [this, label = std::string(label)](Control&, const pf::ui::Event*) { log.push_back(label); });
        }
    }

    // The order of these members matters: env is built before the window and destroyed after it,
    // and driver refers to window, so window has to exist first.
    testsupport::TestEnvironment env;
    std::vector<std::string> log;
    Window window;
    TouchDriver driver{window};
};

TEST_F(ControlTest, ATouchIsTrackedFromDownToUpInsideOrOutside) {
    auto button = Button::buttonWithType(Button::Type::System);
    button->setFrame({100, 100, 80, 44});
    window.addSubview(button);
    listen(*button);
    std::vector<bool> highlighted;
    // The highlight is read inside the action. It is already on when the down action runs and
    // already off when the up action runs.
    button->addTarget(Control::AllTouchEvents, [&](Control& c, const pf::ui::Event*) { highlighted.push_back(c.isHighlighted()); });

    driver.tap({140, 120});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up inside"}));
    EXPECT_EQ(highlighted, (std::vector<bool>{true, false}));

    log.clear();
    driver.wait(1);
    // Out past the slop and back: exit, then enter again.
    driver.down({{140, 120}});
    // The button ends at y = 144, so tracking reaches to 144 plus the slop. This point is at 152
    // plus the slop, 8 points beyond. The drag event is reported before the exit or enter that the
    // same move causes.
    driver.move({{140, 120 + 22 + Control::kTrackingSlop + 10}});
    EXPECT_FALSE(button->isHighlighted());
    driver.move({{140, 130}});
    driver.move({{140, 400}});
    driver.up();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "drag outside", "exit", "drag inside", "enter", "drag outside", "exit", "up outside"}));

    // A recogniser above that takes the touch cancels the tracking.
    log.clear();
    window.addGestureRecognizer(std::make_shared<pf::ui::PanGestureRecognizer>());
    driver.drag({140, 120}, {140, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "drag inside", "cancel"})) << "a move short of a pan still reaches the button";
}

TEST_F(ControlTest, ADisabledControlTakesNoTouchesAndActionsMayRemoveTheirControl) {
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 100});
    window.addSubview(button);
    listen(*button);
    button->setEnabled(false);
    driver.tap({50, 50});
    EXPECT_TRUE(log.empty());

    button->setEnabled(true);
    std::weak_ptr<Button> weak = button;
    // The window and the local pointer are the two owners the test knows of, and the action drops
    // both while the control is still sending its event. Nothing may use the control after the
    // reset. listen's target was added earlier, so "down" is still logged, but no "up inside"
    // follows.
    button->addTarget(Control::TouchDown, [&button](Control& c, const pf::ui::Event*) {
        c.removeFromSuperview();
        button.reset();
    });
    driver.wait(1);
    driver.tap({50, 50});
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"down"})) << "the targets after the one that let it go are not called";
}

TEST_F(ControlTest, ButtonsPickTitlesAndImagesByStateFallingBackToNormal) {
    Button button({0, 0, 120, 44}, Button::Type::System);
    button.setTitle("Normal");
    button.setTitle("Pressed", Control::Highlighted);
    button.setTitle("On", Control::Selected);
    EXPECT_EQ(button.currentTitle(), "Normal");
    EXPECT_EQ(button.titleForState(Control::Disabled), "Normal");
    // There is no title for the two states together, so one of the single states has to be chosen,
    // and Selected wins over Highlighted.
    EXPECT_EQ(button.titleForState(Control::Selected | Control::Highlighted), "On");
    button.setHighlighted(true);
    EXPECT_EQ(button.currentTitle(), "Pressed");
    EXPECT_EQ(button.titleLabel().text(), "Pressed");
    EXPECT_DOUBLE_EQ(button.titleLabel().alpha(), Button::kHighlightedAlpha);
    button.setHighlighted(false);
    button.setSelected(true);
    EXPECT_EQ(button.titleLabel().text(), "On");

    // System titles follow the tint unless given a colour.
    button.setTintColor(pf::Color{1, 0, 0});
    EXPECT_EQ(button.titleLabel().textColor(), (pf::Color{1, 0, 0}));
    button.setTitleColor(pf::Color{0, 1, 0}, Control::Selected);
    EXPECT_EQ(button.titleLabel().textColor(), (pf::Color{0, 1, 0}));

    // A row of 20 pixels at 4 bytes takes 80 bytes, and 10 rows take 800.
    auto image = std::make_shared<const pf::Image>(*pf::Image::fromPixels(20, 10, pf::Image::PixelLayout::RGBA8, 80, std::vector<std::uint8_t>(800, 255)));
    button.setImage(image);
    EXPECT_EQ(button.currentImage()->renderingMode(), pf::Image::RenderingMode::AlwaysTemplate);
    // Selected is taken off first because its own title "On" would otherwise still be measured.
    // With the normal title removed the image alone counts: 20 + 4 + 4 = 28 wide and 10 + 2 + 2 =
    // 14 high.
    button.setSelected(false);
    button.setTitle(std::nullopt, Control::Normal);
    button.setContentEdgeInsets({2, 4, 2, 4});
    EXPECT_EQ(button.sizeThatFits({}), (pf::Size{28, 14}));

    const auto add = Button::buttonWithType(Button::Type::ContactAdd);
    EXPECT_EQ(add->frame().width, Button::kSignDiameter);
    EXPECT_EQ(add->sizeThatFits({}), (pf::Size{Button::kSignDiameter, Button::kSignDiameter}));
}

TEST_F(ControlTest, ASwitchFlipsOnATapAndNotWhenSetInCode) {
    // The rectangle gives no size, so the switch has to supply its own.
    auto toggle = std::make_shared<Switch>(Rect{10, 10, 0, 0});
    EXPECT_EQ(toggle->frame().width, Switch::kSize.width);
    window.addSubview(toggle);
    listen(*toggle);
    // The listeners are already attached, so an event sent for a change in code would show in the
    // log. The tap then turns the switch off, with the value event between down and up.
    toggle->setOn(true);
    EXPECT_TRUE(log.empty());
    driver.tap({30, 25});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"down", "value", "up inside"}));
}

TEST_F(ControlTest, ASliderChangesWhileMovingAndCommitsOnRelease) {
    auto slider = std::make_shared<Slider>(Rect{0, 100, 228, Slider::kHeight});
    slider->setMinimumValue(1);
    slider->setMaximumValue(11);
    slider->setValue(1);
    window.addSubview(slider);
    std::vector<double> values;
    double committed = 0;
    slider->addTarget(Control::ValueChanged, [&](Control& c, const pf::ui::Event*) { values.push_back(static_cast<Slider&>(c).value()); });
    slider->addTarget(Control::TouchUpInside | Control::TouchUpOutside, [&](Control& c, const pf::ui::Event*) {
        auto& s = static_cast<Slider&>(c);
        // The drag ends at 1 + 95 / 20 = 5.75, which is rounded to 6 on release. Setting it in
        // code sends no further value event.
        committed = std::round(s.value());
        s.setValue(committed, true);
    });
    // The thumb's travel is 200 points for 10 steps: 20 points a step.
    driver.drag({14, 115}, {14 + 95, 115}, 0.25, 5);
    ASSERT_EQ(values.size(), 5u);
    // The 95 points are covered in 5 moves of 19, so the first value is 1 + 19 / 20 = 1.95.
    EXPECT_DOUBLE_EQ(values.front(), 1 + 19.0 / 20);
    EXPECT_DOUBLE_EQ(values.back(), 1 + 95.0 / 20);
    EXPECT_EQ(committed, 6);
    EXPECT_EQ(slider->value(), 6);

    // Past the end it stops at the maximum; a non-continuous slider tells once, on release.
    values.clear();
    slider->setContinuous(false);
    // At value 6 the thumb is 5 steps from the minimum, so its centre is at 14 + 100 = 114. The
    // drag has to start there to take hold of it.
    const double thumbX = 14 + 5 * 20.0;
    driver.drag({thumbX, 115}, {thumbX + 500, 115}, 0.25, 5);
    EXPECT_EQ(values, (std::vector<double>{11}));
    // A touch off the thumb does not move it.
    values.clear();
    // At the maximum the thumb's centre is at 14 + 200 = 214, far from this touch at 20.
    driver.drag({20, 115}, {120, 115});
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(slider->value(), 11);
}

TEST_F(ControlTest, SegmentsSelectOnReleaseAndMomentaryOnesShowOnlyWhileTouched) {
    auto segments = std::make_shared<SegmentedControl>(std::vector<SegmentedControl::Item>{{"Map", nullptr}, {"Satellite", nullptr}, {"Hybrid", nullptr}});
    segments->setFrame({0, 0, 300, SegmentedControl::kHeight});
    window.addSubview(segments);
    std::vector<int> chosen;
    segments->addTarget(Control::ValueChanged, [&](Control& c, const pf::ui::Event*) {
        chosen.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex());
    });
    EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    // Three segments share 300 points, so x = 50, 150 and 250 fall in segments 0, 1 and 2. Of
    // these three taps just the first is reported: the second changes nothing and the third hits a
    // disabled segment.
    driver.tap({150, 10});
    driver.wait(1);
    driver.tap({150, 10});  // the same again: no change
    driver.wait(1);
    segments->setEnabledForSegment(false, 2);
    driver.tap({250, 10});
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);

    segments->setMomentary(true);
    driver.wait(1);
    driver.tap({50, 10});
    driver.wait(1);
    driver.tap({50, 10});
    EXPECT_EQ(chosen, (std::vector<int>{1, 0, 0})) << "each momentary tap tells";
    // An index past the last segment clears the selection instead of raising.
    segments->setSelectedSegmentIndex(7);
    EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(ControlTest, TheChosenSegmentsTitleStaysReadableOnALightTint) {
    auto segments = std::make_shared<SegmentedControl>(std::vector<SegmentedControl::Item>{{"List", nullptr}, {"Map", nullptr}});
    segments->setFrame({0, 0, 200, SegmentedControl::kHeight});
    window.addSubview(segments);
    segments->setSelectedSegmentIndex(0);
    // Searches the view tree for a label with this text and returns its colour, or nothing if
    // there is no such label. look is a std::function because it calls itself.
    const auto ink = [&](const std::string& title) {
        std::optional<pf::Color> found;
        std::function<void(const pf::ui::View&)> look = [&](const pf::ui::View& view) {
            if (auto* label = dynamic_cast<const pf::ui::Label*>(&view); label && label->text() == title)
                found = label->textColor();
            for (const auto& sub : view.subviews()) look(*sub);
        };
        look(*segments);
        return found;
    };
    segments->setTintColor(pf::Color{0, 0.3, 0.7});
    EXPECT_EQ(ink("List"), pf::Color::whiteColor());
    segments->setTintColor(pf::Color::whiteColor());
    // Without this a missing label would pass the next check, since an empty optional also differs
    // from white.
    ASSERT_TRUE(ink("List"));
    EXPECT_NE(ink("List"), pf::Color::whiteColor()) << "white on white";
    // The segment that is not chosen has no fill behind its title, which therefore keeps the tint
    // itself.
    EXPECT_EQ(ink("Map"), pf::Color::whiteColor());
}

}  // namespace
