/*
 * Draws a location's name, and an optional second name after it, straight into the view's graphics
 * context, and leaves the line with date and time to a DateTimeView subview. The city label is not
 * added as a subview: it holds the text and the rectangle from which font size and baseline are
 * worked out. Setting the zone or the moment runs showDateTime, which gives both formatters the
 * zone and then passes their strings to the subview.
 */
#include "Veltrano/shell/interface/TitleView.h"

#include "Veltrano/shell/interface/TextFitting.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

std::optional<std::string> currentLocationZone(const DataStore& store) {
    const auto location = store.cityObject();
    return location ? location->timezone() : std::nullopt;
}

}  // namespace

TitleView::TitleView(const pf::Rect& frame, const DataStore& store) : View(frame) { doInit(currentLocationZone(store)); }

TitleView::TitleView(const pf::Rect& frame) : View(frame) { doInit(currentLocationZone(DataStore::sharedManager())); }

TitleView::~TitleView() = default;

void TitleView::doInit(std::optional<std::string> zone) {
    if (pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Phone) {
        pf::Rect f = frame();
        // On a phone the title takes the main screen's width, whatever width the caller gave. This
        // has to come first, because the label and the date line are sized from bounds() below.
        f.width = pf::ui::Screen::mainScreen().bounds().width;
        setFrame(f);
    }
    setBackgroundColor(std::nullopt);
    setAutoresizesSubviews(true);
    setContentMode(ContentMode::Redraw);
    setClipsToBounds(false);
    timezone_ = std::move(zone);
    timeFormatter_.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    dateFormatter_.setStyles(pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::None);

    const double width = bounds().width;
    // drawRect reads this label's text, bounds and frame, so a change to its rectangle moves or
    // resizes the drawn name. A view 320 wide gives a label from x 10 to x 320.
    cityLabel_ = std::make_shared<pf::ui::Label>(pf::Rect{kInset, 0, width - kInset, 22});
    cityLabel_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    cityLabel_->setText("");
    cityLabel_->setBackgroundColor(std::nullopt);
    cityLabel_->setTextColor(pf::Color::whiteColor());
    cityLabel_->setFont(pf::Font::boldSystemFontOfSize(kFontSize));
    cityLabel_->setAdjustsFontSizeToFitWidth(true);
    cityLabel_->setMinimumScaleFactor(0.5);

    dtv_ = std::make_shared<DateTimeView>(pf::Rect{kInset, 20, width - kInset, 17});
    dtv_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    dtv_->setContentMode(ContentMode::Redraw);
    addSubview(dtv_);
}

void TitleView::setCityName(const std::string& name) {
    if (name == cityName_) return;
    cityName_ = name;
    // The font size is fitted to the label's text while cityName_ is what gets drawn, so the two
    // must be kept equal.
    cityLabel_->setText(name);
    setNeedsDisplay();
}

void TitleView::setCity2Name(const std::string& name) {
    if (name == city2Name_) return;
    city2Name_ = name;
    setNeedsDisplay();
}

void TitleView::setTimezone(const std::optional<std::string>& zone) {
    if (zone != timezone_) timezone_ = zone;
    // Runs even when the zone is unchanged, so setting the same zone again formats the line
    // afresh.
    showDateTime();
}

void TitleView::setDateUTC(const std::optional<pf::Date>& date) {
    if (date != dateUTC_) dateUTC_ = date;
    showDateTime();
}

void TitleView::setDateName(const std::string& text) {
    if (text == dateName_) return;
    dateName_ = text;
    dtv_->setDate(text);
}

void TitleView::setTimeName(const std::string& text) {
    if (text == timeName_) return;
    timeName_ = text;
    dtv_->setTime(text);
}

pf::TimeZone TitleView::zoneToFormatIn() const {
    if (!timezone_) return pf::TimeZone::defaultTimeZone();
    // A name that cannot be resolved is logged and then treated like no name, so the formatters
    // get a usable zone in either case.
    if (auto zone = pf::TimeZone::named(*timezone_)) return *zone;
    pf::Log::write("TitleView: unknown time zone \"" + *timezone_ + "\"; the device's zone is used");
    return pf::TimeZone::defaultTimeZone();
}

void TitleView::showDateTime() {
    if (!dateUTC_) return;
    const pf::TimeZone zone = zoneToFormatIn();
    timeFormatter_.setTimeZone(zone);
    dateFormatter_.setTimeZone(zone);
    // With preformatted text the line belongs to setDateName and setTimeName, and formatting here
    // would overwrite it. The formatters have taken the zone by now all the same.
    if (preFormatted_) return;
    dtv_->setTime(timeFormatter_.stringFromDate(*dateUTC_));
    dtv_->setDate(dateFormatter_.stringFromDate(*dateUTC_));
}

double TitleView::fontForText(const std::string& text, const pf::Rect& rect) {
    return TextFitting::fontSizeForText(text, rect, kFontSize, pf::Font::Weight::Bold);
}

void TitleView::drawRect(const pf::Rect& rect) {
    (void)rect;
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    // The renderer draws every layer straight into one picture: clearing here would erase what
    // lies under the view, so the rectangle starts clear by itself.
    context->setTextMatrix(pf::AffineTransform::scale(1, -1));
    // Only the first name is fitted to the label's bounds; the second one is drawn in the size
    // found for the first.
    const pf::Font font = pf::Font::boldSystemFontOfSize(fontForText(cityLabel_->text(), cityLabel_->bounds()));
    context->setFont(font);
    // The line's top sits on the label's top edge.
    const double baseline = cityLabel_->frame().y + TextFitting::baselineOf(font);
    context->setFillColor(pf::Color::whiteColor());
    context->setTextPosition(kInset, baseline);
    context->showText(cityName_);
    if (city2Name_.empty()) return;
    // showText has moved the text position to the end of the first name, and one space in the same
    // font makes the gap. A name ending at x 110 with a space 5 wide puts the second name at 115.
    const double secondX = context->textPosition().x + TextFitting::sizeOfText(" ", font).width;
    context->setFillColor(pf::Color::whiteColor().colorWithAlphaComponent(0.7));
    context->setTextPosition(secondX, baseline);
    context->showText(city2Name_);
}

}  // namespace app
