/*
 * Puts text fields, a search bar, a text view and a picker into a window, works them with
 * simulated touches or direct text insertion, and compares what they report with an expected list.
 * The probes are delegates that append to the log vector owned by the fixture, so one comparison
 * covers both which calls came and in what order. Tests clear that log between phases, so each
 * expected list holds just the calls since the last clear. Text positions and lengths are counted
 * in UTF-16 units although the strings are UTF-8, which is why the samples contain umlauts and a
 * character outside the basic plane.
 */
#include "platform/ui/controls/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::ui::Control;
using pf::ui::PickerView;
using pf::ui::SearchBar;
using pf::ui::TextField;
using pf::ui::TextRange;
using pf::ui::TextView;
using pf::ui::Window;
using pf::ui::testing::TouchDriver;

// Member order matters: the driver is built from the window, so the window must come first, and
// reverse destruction then takes the driver down before the window it was given. The environment
// is set up before both and outlives them.
class TextInputTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
    std::vector<std::string> log;
    Window window;
    TouchDriver driver{window};
};

// Writes down what the field tells and refuses what it is told to.
struct FieldProbe : pf::ui::TextFieldDelegate {
    explicit FieldProbe(std::vector<std::string>& log) : log(log) {}
    std::optional<bool> textFieldShouldBeginEditing(TextField&) override { return mayBegin; }
    void textFieldDidBeginEditing(TextField&) override { log.push_back("began"); }
    std::optional<bool> textFieldShouldEndEditing(TextField&) override { return mayEnd; }
    void textFieldDidEndEditing(TextField&) override { log.push_back("ended"); }
    // Logged before the verdict, so a refused change shows up in the log as well; a refusal is
    // recognised by the missing "event" after it.
    std::optional<bool> shouldChangeCharacters(TextField& f, TextRange range, const std::string& text) override {
        log.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + text + "'");
        // Length after the change: old minus replaced plus new, in UTF-16 units. With "Köln",
        // inserting the cloud gives 4 - 0 + 2 = 6, over the limit of 5, so it is refused; deleting
        // one character gives 4 - 1 + 0 = 3 and passes. The arithmetic is unsigned, so the range
        // must not be longer than the text.
        return TextRange::lengthOf(f.text()) - range.length + TextRange::lengthOf(text) <= maxLength;
    }
    std::optional<bool> textFieldShouldReturn(TextField&) override {
        log.push_back("return");
        return true;
    }

    std::vector<std::string>& log;
    bool mayBegin = true;
    bool mayEnd = true;
    std::size_t maxLength = 5;
};

TEST_F(TextInputTest, ATextFieldEditsThroughItsDelegateAndCountsInUTF16) {
    auto field = std::make_shared<TextField>(Rect{10, 10, 200, 36});
    auto probe = std::make_shared<FieldProbe>(log);
    field->setDelegate(probe);
    field->setPlaceholder("City");
    window.addSubview(field);
    // Control events go into the same log as the delegate calls, which lets the test check how the
    // two interleave.
    field->addTarget(Control::AllEditingEvents, [this](Control&, const pf::ui::Event*) { log.push_back("event"); });

    field->insertText("x");
    EXPECT_TRUE(field->text().empty()) << "typing reaches only a field that edits";
    probe->mayBegin = false;
    driver.tap({50, 25});
    EXPECT_FALSE(field->isEditing());
    probe->mayBegin = true;
    // Keeps the second tap from counting as a quick follow-up to the refused one.
    driver.wait(1);
    driver.tap({50, 25});
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(window.firstResponder(), field.get());

    // Drops what gaining the focus has logged, so the list below starts with the first insertion.
    log.clear();
    field->insertText("Kö");
    // "Kö" takes three bytes but two UTF-16 units, hence the expected location 2 for this
    // insertion.
    field->insertText("ln");
    field->insertText("\xF0\x9F\x8C\xA7");  // a cloud: two UTF-16 units, one too many
    // Deleting asks the delegate as well, as a replacement of the last character by empty text:
    // "change 3+1 ''".
    field->deleteBackward();
    EXPECT_EQ(field->text(), "Köl");
    EXPECT_EQ(log, (std::vector<std::string>{"change 0+0 'Kö'", "event", "change 2+0 'ln'", "event",
                                             "change 4+0 '\xF0\x9F\x8C\xA7'", "change 3+1 ''", "event"}));

    log.clear();
    // A line break is a press of return here: the delegate hears "return", and no "change" is
    // logged because nothing is to be inserted.
    field->insertText("\n");
    probe->mayEnd = false;
    // The delegate's refusal keeps the focus and logs no "ended". The forced endEditing that
    // follows overrides the same refusal, and only then does "ended" appear.
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(window.endEditing(true));
    EXPECT_EQ(log, (std::vector<std::string>{"return", "event", "ended", "event"}));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextInputTest, ATextFieldsLeftViewShowsAsItsModeSaysAndTheTextStartsAfterIt) {
    struct Case {
        TextField::ViewMode mode;
        bool editing;
        bool shown;
    };
    // WhileEditing is tried in both states, since its result depends on the focus; the other modes
    // are tried in one state each.
    const std::vector<Case> cases = {{TextField::ViewMode::Always, false, true},   {TextField::ViewMode::Never, false, false},
                                     {TextField::ViewMode::WhileEditing, false, false}, {TextField::ViewMode::WhileEditing, true, true},
                                     {TextField::ViewMode::UnlessEditing, true, false}};
    for (const Case& c : cases) {
        auto field = std::make_shared<TextField>(Rect{0, 0, 200, 40});
        window.addSubview(field);
        window.makeKeyAndVisible();
        field->setLeftView(std::make_shared<pf::ui::View>(Rect{0, 0, 5, 20}));
        field->setLeftViewMode(c.mode);
        if (c.editing) field->becomeFirstResponder();
        field->layoutIfNeeded();
        EXPECT_EQ(field->isLeftViewShown(), c.shown);
        EXPECT_EQ(field->leftView()->isHidden(), !c.shown);
        // The text starts at the left view's right edge, x = 5, when the view is shown, and at 0
        // when it is not, so a hidden view takes no room.
        EXPECT_EQ(field->textRectForBounds(field->bounds()).x, c.shown ? 5 : 0);
        // Centred vertically: (40 - 20) / 2 = 10. The frame is expected even in the cases where
        // the view stays hidden.
        EXPECT_EQ(field->leftView()->frame(), (Rect{0, 10, 5, 20}));
        // Gives up the focus and leaves the window, so the next case begins without an editing
        // field from this one.
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
    TextField plain;
    EXPECT_EQ(plain.returnKeyType(), TextField::ReturnKeyType::Default);
}

// "Zürich" is 7 bytes but 6 units. The cloud is 4 bytes and a surrogate pair, so "a" plus the
// cloud makes 3 units, and its last character is the range at 1 with length 2: a deletion must
// take both halves together. Empty text yields the default range instead of a position before the
// start.
TEST(TextRangeTest, CountsUTF16UnitsOfUTF8Text) {
    EXPECT_EQ(TextRange::lengthOf("Zürich"), 6u);
    EXPECT_EQ(TextRange::lengthOf("a\xF0\x9F\x8C\xA7"), 3u);
    EXPECT_EQ(TextRange::lastCharacter("a\xF0\x9F\x8C\xA7"), (TextRange{1, 2}));
    EXPECT_EQ(TextRange::withoutLastCharacter("Zü"), "Z");
    EXPECT_EQ(TextRange::lastCharacter(""), (TextRange{}));
}

struct BarProbe : pf::ui::SearchBarDelegate {
    explicit BarProbe(std::vector<std::string>& log) : log(log) {}
    void textDidBeginEditing(SearchBar&) override { log.push_back("began"); }
    void textDidEndEditing(SearchBar&) override { log.push_back("ended"); }
    void textDidChange(SearchBar&, const std::string& text) override { log.push_back("text " + text); }
    void searchButtonClicked(SearchBar& bar) override {
        log.push_back("search " + bar.text());
        // Resigning inside the callback makes the bar report "ended" before this call returns, so
        // the search entry has to be logged first to give the expected order.
        bar.resignFirstResponder();
    }
    void cancelButtonClicked(SearchBar&) override { log.push_back("cancel"); }
    std::vector<std::string>& log;
};

TEST_F(TextInputTest, ASearchBarsFocusIsItsFieldsAndItsDelegateHearsTheEditing) {
    auto bar = std::make_shared<SearchBar>(Rect{0, 0, 320, SearchBar::kHeight});
    auto probe = std::make_shared<BarProbe>(log);
    bar->setDelegate(probe);
    bar->setShowsCancelButton(true);
    window.addSubview(bar);
    bar->layoutIfNeeded();

    // The bar itself is asked for the focus, yet the text goes into its inner field: becoming
    // first responder is handed on to that field, which the accepted insertions below confirm.
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(bar->isEditing());
    bar->searchField().insertText("Bern");
    // In the search field a line break triggers the search button's callback, whose resignation
    // then ends the editing.
    bar->searchField().insertText("\n");
    EXPECT_FALSE(bar->isEditing());
    // The button's frame is relative to the bar. It can be used as a window position only because
    // the bar sits at the window's origin.
    const pf::Rect cancel = bar->cancelButton().frame();
    driver.tap({cancel.x + cancel.width / 2, cancel.y + cancel.height / 2});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "text Bern", "search Bern", "ended", "cancel"}));
    EXPECT_LT(bar->searchField().frame().x + bar->searchField().frame().width, cancel.x);
}

TEST_F(TextInputTest, ATextViewWrapsGrowsAndEditsWhenEditable) {
    auto view = std::make_shared<TextView>(Rect{0, 0, 120, 200});
    window.addSubview(view);
    view->setText("One line");
    // Measured rather than fixed, so the comparison below follows the font in use. If one line
    // gave 36, the long text would have to exceed 2 * (36 - 16) = 40.
    const double one = view->contentSize().height;
    view->setText("Many words that will not fit on one line of this narrow view");
    EXPECT_GT(view->contentSize().height, 2 * (one - 16));
    view->setEditable(false);
    driver.tap({60, 60});
    EXPECT_FALSE(view->isFirstResponder());
    view->setEditable(true);
    driver.wait(1);
    driver.tap({60, 60});
    EXPECT_TRUE(view->isFirstResponder());
    view->setText("");
    // Unlike the single-line field, a text view keeps the line break as part of its text.
    view->insertText("a\n");
    view->insertText("b");
    EXPECT_EQ(view->text(), "a\nb");
}

// Serves as data source and delegate at once. Rows index names directly, so the picker must ask
// only for rows below the count reported here; a test that changes names has to reload the picker
// afterwards.
struct Units : pf::ui::PickerViewDataSource, pf::ui::PickerViewDelegate {
    explicit Units(std::vector<std::string>& log) : log(log) {}
    int numberOfComponents(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return static_cast<int>(names.size()); }
    std::optional<std::string> titleForRow(PickerView&, int row, int) override { return names[static_cast<std::size_t>(row)]; }
    void didSelectRow(PickerView&, int row, int) override { log.push_back("selected " + names[static_cast<std::size_t>(row)]); }
    std::vector<std::string> names{"°C", "°F", "K", "°R"};
    std::vector<std::string>& log;
};

TEST_F(TextInputTest, APickerTurnsByDragAndTapAndTellsOnlyTheUsersChoice) {
    auto picker = std::make_shared<PickerView>(Rect{0, 0, 320, 0});
    auto units = std::make_shared<Units>(log);
    picker->setDataSource(units);
    picker->setDelegate(units);
    window.addSubview(picker);
    EXPECT_EQ(picker->frame().height, PickerView::kHeight);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // With four rows the index 9 is clamped to 3. Selections made by code are not told to the
    // delegate, so the log is still empty after both calls.
    picker->selectRow(9, 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3) << "past the end stops at the last row";
    picker->selectRow(0, 0);
    EXPECT_TRUE(log.empty());

    const double middle = PickerView::kHeight / 2;
    // Dragging up by two row heights moves the wheel from row 0 to row 2, "K". The tap one row
    // height above the middle then picks the row before it, row 1, "°F".
    driver.drag({160, middle}, {160, middle - 2 * PickerView::kRowHeight});
    driver.wait(1);
    driver.tap({160, middle - PickerView::kRowHeight});
    driver.wait(1);
    driver.tap({160, middle});  // the chosen row again: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"selected K", "selected °F"}));

    // Two names remain, so row 1 is still valid and stays selected after the reload. Asking for
    // component 3, which does not exist, gives -1.
    units->names.pop_back();
    units->names.pop_back();
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    EXPECT_EQ(picker->selectedRowInComponent(3), -1);
}

}  // namespace
