/*
 * Draws a map pin either as the standard pin picture or as a weather symbol with a temperature and
 * a wind text. Switching the weather on looks up the newest observation of the pin's search result
 * and starts listening for merges, which read the record again and redraw it. The image, tx_ and
 * ff_ hold what is drawn, and grown_ holds how far the frame was enlarged around the picture for
 * the texts. The growth has to be taken off before the picture changes and measured again once the
 * texts are set. Entering a superview, selection, reuse and removal decide whether the weather is
 * on.
 */
#include "Veltrano/maps/badges/OVWeatherAnnotationView.h"

#include <cmath>
#include <exception>

#include "Veltrano/maps/badges/ObservationLookup.h"
#include "Veltrano/maps/badges/SearchResultAnnotation.h"
#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/search/SearchResult.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/text/TextLayout.h"

namespace app {
namespace {

// The default shadow colour of a drawing context: black at a third.
const pf::Color kDefaultShadow{0, 0, 0, 1.0 / 3};

// Read at each redraw, so a changed unit setting shows with the next updateView.
int unitFor(const char* key) { return static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey(key)); }

// Where the two texts are drawn, and where their pale boxes start.
const pf::Rect kTemperatureText{10, 10, 50, 10};
const pf::Rect kWindText{10, 45, 70, 10};
// Each box starts one point up and left of its text, so the 2 points added by boxAt leave a margin
// all round.
const pf::Point kTemperatureBox{9, 9};
const pf::Point kWindBox{9, 44};

// Shared by measuring and drawing: a font set in only one of them would make the boxes miss the
// texts.
pf::TextAttributes textAttributes() {
    pf::TextAttributes attributes;
    attributes.font = pf::Font::boldSystemFontOfSize(OVWeatherAnnotationView::kTextSize);
    return attributes;
}

// A text's pale box: its measured size and 2 points more each way.
pf::Rect boxAt(const pf::Point& origin, const std::string& text) {
    // An empty text still gets a box of at least 2 by 2 points, which drawRect fills and
    // fitDrawing counts.
    const pf::Size size = pf::TextLayout::boundingRect(pf::AttributedString(text, textAttributes()), {}).size();
    return {origin.x, origin.y, size.width + 2, size.height + 2};
}

}  // namespace

OVWeatherAnnotationView::OVWeatherAnnotationView(std::shared_ptr<pf::ui::MapAnnotation> annotation,
                                                 std::string reuseIdentifier)
    : PinAnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    // The map has to show through around the symbol and between the pale boxes.
    setBackgroundColor(pf::Color::clearColor());
    setOpaque(false);
}

OVWeatherAnnotationView::~OVWeatherAnnotationView() {
    // The observer's closure holds a bare this, so listening ends before the members go.
    stopObserving();
    showWeather_ = false;
    obs_.reset();
}

bool OVWeatherAnnotationView::isRed() const { return pinTintColor() == redPinColor(); }

// The reverse of fitDrawing: the growth comes off the size and half of it off the centre offset.
// Clearing grown_ makes a second call do nothing.
void OVWeatherAnnotationView::shrinkToPicture() {
    if (grown_.width <= 0 && grown_.height <= 0) return;
    const pf::Rect whole = frame();
    setFrame({whole.x, whole.y, whole.width - grown_.width, whole.height - grown_.height});
    setCenterOffset({centerOffset().x - grown_.width / 2, centerOffset().y - grown_.height / 2});
    grown_ = {};
}

// Starts from the bare picture, so repeated calls do not add growth to growth. With a 32 by 32
// picture, both texts set and boxes reaching no further than the text rectangles, the drawing ends
// at 80, 55: the pin grows by 48 and 23, and its centre offset moves by 24 and 11.5.
void OVWeatherAnnotationView::fitDrawing() {
    shrinkToPicture();
    if (!showWeather_) return;
    const pf::Rect picture = frame();
    pf::Rect drawing{0, 0, picture.width, picture.height};
    drawing = drawing.unionWith(boxAt(kTemperatureBox, tx_)).unionWith(boxAt(kWindBox, ff_));
    if (!tx_.empty()) drawing = drawing.unionWith(kTemperatureText);
    if (!ff_.empty()) drawing = drawing.unionWith(kWindText);
    grown_ = {std::ceil(drawing.maxX()) - picture.width, std::ceil(drawing.maxY()) - picture.height};
    if (grown_.width <= 0 && grown_.height <= 0) return;
    setFrame({picture.x, picture.y, picture.width + grown_.width, picture.height + grown_.height});
    // A map places the pin by its centre: the picture stays over the same point.
    setCenterOffset({centerOffset().x + grown_.width / 2, centerOffset().y + grown_.height / 2});
}

// Growth only extends the right and bottom edges, so the picture stays at the origin.
pf::Rect OVWeatherAnnotationView::pictureRect() const {
    return {0, 0, bounds().width - grown_.width, bounds().height - grown_.height};
}

void OVWeatherAnnotationView::showImage(std::shared_ptr<const pf::Image> image) {
    // grown_ was measured around the old picture, so it is taken off before the new one is set.
    shrinkToPicture();
    setImage(std::move(image));
    // Our layers keep no drawing of their own: the picture is drawn by drawRect alone.
    layer().setContents(nullptr);
    setNeedsDisplay();
}

void OVWeatherAnnotationView::setShowWeather(bool show) {
    showWeather_ = show;
    if (show) {
        auto* place = dynamic_cast<SearchResultAnnotation*>(annotation().get());
        // Other annotations have no location to look up; the pin is only sized for the texts it
        // already holds.
        if (!place || !place->result()) return fitDrawing();
        auto& service = vbase::WeatherService::sharedManager();
        observer_ = pf::NotificationCenter::defaultCenter().addObserver(
            vbase::OVMeteoContextDidMergeNotification, nullptr, [this](const pf::Notification& n) { update(n); });
        // Has to come before setObs, which finds the record through this context.
        moc_ = service.moc();
        try {
            const auto newest = service.weatherLastObsForLocation(place->result(), true);
            setObs(newest.empty() ? nullptr : newest.front());
        } catch (const std::exception& e) {
            crashReportLog(std::string("no observation for the pin: ") + e.what());
        }
        // Needed when there was no observation or the lookup failed, as updateView has then not
        // sized the pin. After a successful update it measures the same drawing again.
        return fitDrawing();
    }
    if (!genAnnotation_) genAnnotation_ = std::make_shared<pf::ui::PinAnnotationView>(annotation(), kStandardPinIdentifier);
    // The standard pin is kept between calls, so its colour is copied each time before its picture
    // is taken.
    genAnnotation_->setPinTintColor(pinTintColor());
    showImage(genAnnotation_->image());
}

void OVWeatherAnnotationView::setObs(const std::shared_ptr<vbase::WSObs>& obs) {
    if (!obs) {
        obs_.reset();
        return;
    }
    // Becomes null when the context is gone or the lookup fails; updateView then returns at once
    // and the old drawing stays.
    obs_ = ObservationLookup::inContext(obs, moc());
    updateView();
}

void OVWeatherAnnotationView::updateView() {
    if (!obs_ || !showWeather_) return;
    const auto code = obs_->symbol();
    vui::OVCompoundSymbol painter;
    painter.setUseCache(true);
    // A missing symbol code goes to the painter as -9999. If the painter returns no picture, the
    // pin's image is cleared.
    auto picture = painter.symbolForCode(code ? code->integerValue() : -9999, {kSymbolSide, kSymbolSide}, obs_->date());
    showImage(picture ? std::make_shared<const pf::Image>(std::move(*picture)) : nullptr);
    // A missing temperature or wind keeps the earlier text.
    if (const auto temperature = obs_->tt()) tx_ = vbase::MeteoMapping::formattedTempString(*temperature, unitFor("temperature"));
    if (const auto wind = obs_->ff()) ff_ = vbase::MeteoMapping::formattedWindString(*wind, unitFor("wind"));
    // Comes after both texts are set, because the boxes are measured from them.
    fitDrawing();
    setNeedsDisplay();
}

void OVWeatherAnnotationView::update(const pf::Notification& notification) {
    if (!obs_) return;
    try {
        if (!ObservationLookup::isFor(notification, *obs_)) return;
        // The record is read again first, since updateView draws from its fields.
        ObservationLookup::refresh(obs_);
        updateView();
    } catch (const std::exception& e) {
        crashReportLog(std::string("pin kept its drawing: ") + e.what());
    }
}

void OVWeatherAnnotationView::drawRect(const pf::Rect& rect) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    // Each rendering starts from an empty layer, so there is nothing of an earlier drawing to clear.
    if (!showWeather_) {
        if (image()) context->drawImageInRect(*image(), rect);
        return;
    }
    context->saveGState();
    // Painted from back to front: the boxes with a white glow, the picture with a dark shadow,
    // then the texts without any shadow.
    context->setShadow({0.5, 0.5}, 3, pf::Color::whiteColor());
    pf::TextAttributes attributes = textAttributes();
    context->setFillColor(pf::Color{1, 1, 1, 0.5});
    context->fillRect(boxAt(kTemperatureBox, tx_));
    context->fillRect(boxAt(kWindBox, ff_));
    context->setShadow({2, 2}, 3, kDefaultShadow);
    // The picture at its own size: the pin grew around it for the texts.
    if (image()) context->drawImageInRect(*image(), grown_.width > 0 || grown_.height > 0 ? pictureRect() : rect);
    context->setShadow({0, 0}, 0, std::nullopt);
    attributes.foregroundColor = pf::Color{1, 0, 0, 1};
    context->drawText(pf::AttributedString(tx_, attributes), kTemperatureText);
    attributes.foregroundColor = pf::Color{0, 0, 1, 1};
    context->drawText(pf::AttributedString(ff_, attributes), kWindText);
    context->restoreGState();
}

void OVWeatherAnnotationView::willMoveToSuperview(pf::ui::View* newSuperview) {
    PinAnnotationView::willMoveToSuperview(newSuperview);
    // Leaving its superview: the removal steps have already switched the weather off.
    if (!newSuperview) return;
    if (!isRed()) {
        setShowWeather(false);
        return;
    }
    // Switched on before the subviews are checked, so a hit only has to switch it off, which
    // brings the standard picture back.
    setShowWeather(true);
    for (const auto& subview : newSuperview->subviews()) {
        if (subview->pointInside(center(), nullptr)) {
            setShowWeather(false);
            break;
        }
    }
}

void OVWeatherAnnotationView::setSelected(bool selected, bool animated) {
    if (!isRed()) {
        setShowWeather(false);
        return;
    }
    bool covered = false;
    if (pf::ui::View* parent = superview()) {
        for (const auto& subview : parent->subviews()) {
            // The pin itself is among its parent's subviews and would otherwise always count as
            // covering itself. The frame compared includes any growth for the texts.
            if (subview.get() != this && subview->frame().intersects(frame())) covered = true;
        }
    }
    setShowWeather(!covered);
    PinAnnotationView::setSelected(selected, animated);
}

void OVWeatherAnnotationView::prepareForReuse() {
    PinAnnotationView::prepareForReuse();
    // updateView keeps an old text when a value is missing, so without this a reused pin could
    // show the temperature or wind of its former place.
    tx_.clear();
    ff_.clear();
    showImage(nullptr);
    obs_.reset();
    moc_.reset();
    setShowWeather(false);
    // setShowWeather(false) does not end the listening, so it is done here.
    stopObserving();
}

void OVWeatherAnnotationView::removeFromSuperview() {
    // All of this precedes the base call, because willMoveToSuperview does nothing for a null
    // superview and counts on the weather being off.
    showWeather_ = false;
    obs_.reset();
    stopObserving();
    PinAnnotationView::removeFromSuperview();
}

}  // namespace app
