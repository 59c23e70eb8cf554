/*
 * Lays out the hourly and daily widget bodies at the medium size and checks the resulting view
 * tree: texts, frames, image names and colours. Most tests build an entry, pass the body through
 * layout, and pick views out of the tree by kind, relying on their depth-first order. Several also
 * leave a PNG and a JSON dump in a gallery directory for viewing. The last test renders to pixels
 * and samples the colours themselves. The fixture fixes the zone and the clock, on which labels
 * such as \"Today\" depend.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/presentation/provider/WidgetDailyView.h"
#include "SkyglassWidgetExtension/presentation/provider/WidgetView.h"
#include "platform/foundation/Environment.h"
#include "platform/widgetui/ViewLayout.h"
#include "platform/widgetui/ViewRenderer.h"
#include "platform/widgetui/ViewTreeDump.h"
#include "SkyglassWidgetExtension/presentation/resources/WidgetResources.h"
#include "SkyglassWidgetExtension/presentation/views/LayoutFunctions.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::DateHelpers;
using widget::Entry;

constexpr double kWidth = pf::WidgetFamilySize::kMediumWidth;
constexpr double kHeight = pf::WidgetFamilySize::kMediumHeight;

// Every laid-out view, depth first, with the chain of its ancestors' kinds.
void visit(const pf::LaidOutView& v, const std::function<void(const pf::LaidOutView&)>& f) {
    // The parent is reported before its children, and siblings in order. Tests that index into the
    // results, such as texts[6] or bars[2], depend on this.
    f(v);
    for (const auto& c : v.children) visit(c, f);
}

// The pointers refer to nodes inside root, so the tree must outlive the result and must not be
// changed meanwhile. The root itself is tested too, which matters when a single column is passed
// in.
std::vector<const pf::LaidOutView*> all(const pf::LaidOutView& root, const std::function<bool(const pf::LaidOutView&)>& keep) {
    std::vector<const pf::LaidOutView*> out;
    visit(root, [&](const pf::LaidOutView& v) {
        if (keep(v)) out.push_back(&v);
    });
    return out;
}

class MediumLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
        // The day, 14 March 2026, is the one the daily test expects to be labelled \"Today\";
        // moving it means changing the dates and weekdays in the tests as well.
        environment.clock().set(*DateHelpers::make(2026, 3, 14, 10, 20));
    }

    // Lays out, renders and writes the PNG and JSON of one widget entry to the gallery.
    pf::LaidOutView show(const pf::ViewPtr& body, const std::string& name) {
        pf::LaidOutView laid = pf::ViewLayout::layOut(body, {kWidth, kHeight});
        const std::filesystem::path gallery = VELTRANO_GALLERY;
        std::filesystem::create_directories(gallery);
        auto image = pf::ViewRenderer::render(laid, 2);
        // A failed render is recorded but does not end the test: the JSON is still written and the
        // layout still returned for the caller's checks. An ASSERT would not compile here, because
        // it needs a function that returns void.
        EXPECT_TRUE(image);
        if (image) {
            auto png = image->pngData();
            std::ofstream(gallery / (name + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                                            static_cast<std::streamsize>(png->size()));
        }
        std::ofstream(gallery / (name + ".json")) << pf::ViewTreeDump::json(laid);
        return laid;
    }

    // Starts from the placeholder so that fields not set here still hold usable values. The
    // probability is passed as the wrapped type, so a test can give either a number (left) or the
    // placeholder symbol (right).
    static widget::Hourly hour(int h, widget::DoubleValue probability, double temperature = 12) {
        widget::Hourly out = widget::Hourly::placeholder();
        out.from = *DateHelpers::make(2026, 3, 14, h);
        out.precipitationProbability = probability;
        out.airTemperature = widget::TemperatureValue::left({temperature, pf::UnitTemperature::celsius()});
        // Codes are stored 8 above the forecast code, so 61 becomes 69. The symbols test adds the
        // same 8.
        out.weatherCode = widget::IntegerValue::left(8 + 61);
        out.cloudCoverInOcta = widget::DoubleValue::left(5);
        return out;
    }

    Entry entry() {
        Entry e{pf::Date::now(), {}, "Köpenick", widget::Now::placeholder(), {}, {}};
        // Shown as \"22\" in the header, since 21.5 rounds to the even neighbour.
        e.now->airTemperature = widget::TemperatureValue::left({21.5, pf::UnitTemperature::celsius()});
        return e;
    }

    testsupport::TestEnvironment environment;
};

TEST_F(MediumLayoutTest, HourlyColumnsBarsAndCurrentBlock) {
    Entry e = entry();
    // The three hours cover an empty, a half and a full bar. The temperatures -5 and 45 sit
    // exactly on bounds of the colour scale, which the last checks of this test use.
    e.nextHours = {hour(0, widget::DoubleValue::left(0)), hour(12, widget::DoubleValue::left(0.5), -5),
                   hour(13, widget::DoubleValue::left(1.0), 45)};
    const auto laid = show(widget::WidgetView{e, ""}.body(), "widget-hourly-bars");
    const auto texts = all(laid, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::text; });
    std::vector<std::string> shown;
    for (auto* t : texts) shown.push_back(t->text);
    // The first three texts are the header; after them each column adds its hour and then its
    // temperature. The positions used for the colour checks below follow from this order.
    EXPECT_EQ(shown, (std::vector<std::string>{"Köpenick", "22", "°C", "12am", "12°", "12pm", "-5°", "1pm", "45°"}));
    // Bars: the 108-point tracks, and fills of 0, 50 and 100 points, on the column's bottom edge.
    const auto bars = all(laid, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::roundedRectangle; });
    ASSERT_EQ(bars.size(), 6u);
    std::vector<double> heights;
    for (auto* b : bars) heights.push_back(b->frame.height);
    // Each column lists its fill before its track. The fill is the probability times 100 points,
    // not times the track's 108, so a probability of 1.0 still leaves 8 points of track above it.
    // A probability of 0 keeps a fill view of height 0 instead of leaving it out.
    EXPECT_EQ(heights, (std::vector<double>{0, 108, 50, 108, 100, 108}));
    EXPECT_DOUBLE_EQ(bars[2]->frame.maxY(), bars[3]->frame.maxY());
    // The current block is a third of the content width.
    const auto geometry = all(laid, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::geometry; });
    ASSERT_EQ(geometry.size(), 1u);
    const auto& row = geometry[0]->children.front();
    EXPECT_NEAR(row.children.front().frame.width, geometry[0]->frame.width / 3, 1e-9);
    // Columns reach 10 points above the content area.
    EXPECT_NEAR(row.children[1].children.front().frame.y, geometry[0]->frame.y - 10, 1e-9);
    // The cloud layer is framed to 30 by 30.
    const auto clouds = all(laid, [](const pf::LaidOutView& v) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        return v.view->kind_ == pf::View::Kind::image && v.view->imageName_.rfind("cloud_", 0) == 0;
    });
    ASSERT_EQ(clouds.size(), 3u);
    // An upper bound and not an equality, as a picture may come out smaller than the frame around
    // it.
    EXPECT_LE(clouds[0]->frame.width, 30);
    EXPECT_LE(clouds[0]->frame.height, 30);
    // The temperature colours.
    EXPECT_EQ(*texts[6]->view->foreground_, widget::LayoutFunctions::withHexRGB(0xEEF6F9));
    // Index 8 is \"45°\", the last column's temperature, and index 6 above is \"-5°\". Both values
    // are the lowest of their colour row.
    EXPECT_EQ(*texts[8]->view->foreground_, widget::LayoutFunctions::withHexRGB(0xB547A6));
}

TEST_F(MediumLayoutTest, PlaceholderProbabilityDrawsTheTrackAlone) {
    Entry e = entry();
    // Without a current reading the body must still lay out and render.
    e.now.reset();
    e.nextHours = {hour(9, widget::DoubleValue::right(widget::StringPlaceholder::symbol()))};
    const auto laid = show(widget::WidgetView{e, ""}.body(), "widget-hourly-no-now");
    const auto bars = all(laid, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::roundedRectangle; });
    // An unknown probability gives no fill view at all, unlike a probability of 0, which gives one
    // of height 0. The single shape left is therefore the track.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->frame.height, 108);
}

TEST_F(MediumLayoutTest, DailyLabelsGapAndHiddenWarning) {
    Entry e = entry();
    e.daily = {widget::Daily::placeholder(), widget::Daily::placeholder1(), widget::Daily::placeholder2()};
    // The dates are set by hand to the clock's day and the two after it, so the labels do not
    // depend on the placeholders' own dates.
    e.daily[0].from = *DateHelpers::make(2026, 3, 14);
    e.daily[1].from = *DateHelpers::make(2026, 3, 15);
    e.daily[2].from = *DateHelpers::make(2026, 3, 16);
    // A placeholder in place of the maximum must appear as \"--\"; the search for that text below
    // relies on this line.
    e.daily[1].airTemperature.max = widget::TemperatureValue::right(widget::StringPlaceholder::symbol());
    const auto laid = show(widget::WidgetDailyView{e}.body(), "widget-daily-labels");
    const auto texts = all(laid, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::text; });
    std::vector<std::string> shown;
    for (auto* t : texts) shown.push_back(t->text);
    // Stops the test before shown[3] is read from a list that is too short. Index 3 is the first
    // text after the three of the header.
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(shown[3], "Today");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Sun"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "--"), shown.end());
    const auto gaps = all(laid, [](const pf::LaidOutView& v) {
        return v.view->kind_ == pf::View::Kind::frame && v.view->frameWidth_ == 0.0 && v.view->frameHeight_ == 2.0;
    });
    // One spacer per column: a frame of no width that still takes 2 points of height.
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_EQ(gaps[0]->frame.width, 0);
    EXPECT_EQ(gaps[0]->frame.height, 2);
    const auto warning = all(laid, [](const pf::LaidOutView& v) {
        return v.view->kind_ == pf::View::Kind::image && v.view->imageName_ == "exclamationmark.triangle.fill";
    });
    ASSERT_EQ(warning.size(), 1u);
    // The warning symbol stays in the tree and is hidden by an alpha of 0, so a check for its
    // absence would fail.
    EXPECT_EQ(warning[0]->view->foreground_->alpha(), 0);
}

TEST_F(MediumLayoutTest, PlaceholderEntriesOfBothWidgets) {
    const Entry sample{pf::Date::now(), {}, "Sydney", widget::Now::placeholder(),
                       {widget::Hourly::placeholder(), widget::Hourly::placeholder1(), widget::Hourly::placeholder3()},
                       {widget::Daily::placeholder(), widget::Daily::placeholder1(), widget::Daily::placeholder2()}};
    // Both pairs must deduce to the same type for the braced list to compile, which is why each
    // holds a body and a plain string literal.
    for (const auto& [body, name] : {std::pair{widget::WidgetView{sample, ""}.body(), "widget-hourly-placeholder"},
                                     std::pair{widget::WidgetDailyView{sample}.body(), "widget-daily-placeholder"}}) {
        const auto laid = show(body, name);
        const auto conditions = all(laid, [](const pf::LaidOutView& v) {
            return v.view->kind_ == pf::View::Kind::image && v.view->imageName_.rfind("ic_weathercode_", 0) == 0;
        });
        EXPECT_EQ(conditions.size(), 3u) << name;
        // The placeholders' stored code goes into the image name as it is, so all three columns of
        // either widget show the same symbol.
        for (auto* c : conditions) EXPECT_EQ(c->view->imageName_, "ic_weathercode_8") << name;
        // Nothing runs past the widget's right edge.
        visit(laid, [&, name = name](const pf::LaidOutView& v) { EXPECT_LE(v.frame.maxX(), kWidth + 0.5) << name; });
    }
}

// Each column, kept with its day's or hour's start, holds its label, symbol and temperatures inside
// its track, and both widgets' tracks stand on the same bottom edge.
TEST_F(MediumLayoutTest, ColumnsStayInsideTheirTracks) {
    const Entry sample{pf::Date::now(), {}, "Sydney", widget::Now::placeholder(),
                       {widget::Hourly::placeholder(), widget::Hourly::placeholder1(), widget::Hourly::placeholder3()},
                       {widget::Daily::placeholder(), widget::Daily::placeholder1(), widget::Daily::placeholder2()}};
    // Collects the bottom edges across both passes of the loop, three from the hourly widget and
    // then three from the daily one, so that they can be compared after it.
    std::vector<double> bottoms;
    const std::vector<pf::Date> hourStarts{sample.nextHours[0].from, sample.nextHours[1].from, sample.nextHours[2].from};
    const std::vector<pf::Date> dayStarts{sample.daily[0].from, sample.daily[1].from, sample.daily[2].from};
    for (const auto& [body, starts] : {std::pair{widget::WidgetView{sample, ""}.body(), hourStarts},
                                       std::pair{widget::WidgetDailyView{sample}.body(), dayStarts}}) {
        const auto laid = pf::ViewLayout::layOut(body, {kWidth, kHeight});
        // Columns are recognised by having an id; no other view in either tree may carry one, or
        // the count of three fails.
        const auto columns = all(laid, [](const pf::LaidOutView& v) { return !v.view->id_.empty(); });
        ASSERT_EQ(columns.size(), 3u);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // The id is the ISO 8601 text of the column's own start, not its position, so a column
            // can be matched to its hour or day when the list moves on.
            EXPECT_EQ(columns[i]->view->id_, DateHelpers::formattedToISO8601(starts[i]));
        }
        for (const auto* column : columns) {
            const auto tracks = all(*column, [](const pf::LaidOutView& v) {
                // The exact height tells the track from the fill, which reaches 100 points at
                // most.
                return v.view->kind_ == pf::View::Kind::roundedRectangle && v.frame.height == 108;
            });
            ASSERT_EQ(tracks.size(), 1u);
            const pf::Rect track = tracks[0]->frame;
            bottoms.push_back(track.maxY());
            for (const auto* text : all(*column, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::text; })) {
                // The 0.01 allows for floating-point error in the summed offsets; the text goes
                // into the message to show which label left its track.
                EXPECT_GE(text->frame.y, track.y - 0.01) << text->text;
                EXPECT_LE(text->frame.maxY(), track.maxY() + 0.01) << text->text;
            }
        }
    }
    // The footnote header of the hourly widget is a little taller than the daily one's.
    for (const double bottom : bottoms) EXPECT_NEAR(bottom, bottoms.front(), 0.5);
    // The tracks must also end above the bottom padding, which agreement among themselves would
    // not show.
    for (const double bottom : bottoms) EXPECT_LE(bottom, kHeight - pf::ViewMetrics::kDefaultPadding + 0.5);
}

// The symbols of a clear and a cloudy night and a thunderstorm, and of snow, sleet and haze by day,
// drawn from the built catalogue for a person to look at.
TEST_F(MediumLayoutTest, NightAndWeatherSymbols) {
    Entry e = entry();
    struct Symbol {
        // The code before the offset of 8 is added, so it may be negative: -4 is stored as 4.
        int forecastCode;
        double cover;
        bool night;
    };
    const std::vector<Symbol> hours{{0, 1, true}, {2, 4, true}, {45, 8, false}};
    const std::vector<Symbol> days{{30, 7, false}, {25, 5, false}, {-4, 3, false}};
    for (std::size_t i = 0; i < hours.size(); ++i) {
        // Gives the hours 21, 22 and 23 with probabilities 0, 0.2 and 0.4, so the bars differ in
        // the picture too.
        widget::Hourly h = hour(21 + static_cast<int>(i), widget::DoubleValue::left(0.2 * static_cast<double>(i)));
        h.weatherCode = widget::IntegerValue::left(hours[i].forecastCode + 8);
        h.cloudCoverInOcta = widget::DoubleValue::left(hours[i].cover);
        h.isNight = hours[i].night;
        e.nextHours.push_back(h);
    }
    e.daily = {widget::Daily::placeholder(), widget::Daily::placeholder1(), widget::Daily::placeholder2()};
    for (std::size_t i = 0; i < days.size(); ++i) {
        e.daily[i].weatherCode = widget::IntegerValue::left(days[i].forecastCode + 8);
        e.daily[i].cloudCoverInOcta = widget::DoubleValue::left(days[i].cover);
    }
    std::vector<std::string> names;
    for (const auto& [body, name] : {std::pair{widget::WidgetView{e, ""}.body(), "widget-hourly-symbols"},
                                     std::pair{widget::WidgetDailyView{e}.body(), "widget-daily-symbols"}}) {
        const auto laid = show(body, name);
        for (const auto* image : all(laid, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::image; })) {
            // Every image must have either a loaded picture or be marked as a symbol; the name in
            // the message tells which one has neither.
            EXPECT_TRUE(image->view->picture_ || image->view->isSymbol_) << image->view->imageName_;
            names.push_back(image->view->imageName_);
        }
    }
    // The names of both widgets are searched together and others may be present. The numbered ones
    // follow the offset: 45, 30, 25 and -4 become 53, 38, 33 and 4.
    for (const char* expected : {"moon_6_c", "moon_6_b", "ic_weathercode_53", "ic_weathercode_38", "ic_weathercode_33",
                                 "ic_weathercode_4"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
}

TEST_F(MediumLayoutTest, GradientEndsAndABarInPixels) {
    Entry e = entry();
    e.nextHours = {hour(9, widget::DoubleValue::left(1.0))};
    const auto laid = pf::ViewLayout::layOut(widget::WidgetView{e, ""}.body(), {kWidth, kHeight});
    // At scale 1 one point is one pixel, so frame coordinates can be used below as pixel
    // positions. The gallery's scale of 2 would need them doubled.
    auto image = pf::ViewRenderer::render(laid, 1);
    ASSERT_TRUE(image);
    // Reads the first three bytes of a pixel as red, green and blue. The position is not checked,
    // so callers must stay inside the image.
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = image->row(y) + static_cast<std::size_t>(x) * image->bytesPerPixel();
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto& assets = widget::WidgetResources::assets();
    // Both colours are dereferenced just below, so a missing one has to end the test here.
    ASSERT_TRUE(assets.color("Blue3") && assets.color("Blue4"));
    const pf::Color top = *assets.color("Blue3");
    const pf::Color bottom = *assets.color("Blue4");
    // Sampled in the first row and, next, the last, where the gradient should be close to its end
    // colours. The tolerance of a few steps in 255 covers the remaining blend and rounding.
    const auto corner = pixel(2, 0);
    const auto end = pixel(2, image->height() - 1);
    EXPECT_NEAR(corner[0], top.red() * 255, 3);
    EXPECT_NEAR(corner[2], top.blue() * 255, 3);
    EXPECT_NEAR(end[0], bottom.red() * 255, 4);
    EXPECT_NEAR(end[2], bottom.blue() * 255, 4);
    // Inside the filled bar the soft-light white brightens the gradient.
    const auto bars = all(laid, [](const pf::LaidOutView& v) { return v.view->kind_ == pf::View::Kind::roundedRectangle; });
    // The first shape is the fill, which comes before its track. With a probability of 1.0 it is
    // 100 points tall, so a point 20 above its bottom lies well inside.
    const pf::Rect bar = bars[0]->frame;
    const auto inside = pixel(static_cast<int>(bar.midX()), static_cast<int>(bar.maxY() - 20));
    // Taken from the same row as the other sample, 12 points left of the bar, so a change of the
    // gradient with height cannot account for the difference.
    const auto beside = pixel(static_cast<int>(bar.x - 12), static_cast<int>(bar.maxY() - 20));
    EXPECT_GT(inside[2], beside[2] + 5);
}

}  // namespace
