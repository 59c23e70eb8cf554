/*
 * Checks how a photo overlay is filled from an observation and the day records, and what it shows
 * when values are missing. The fixture fixes the clock and the place, builds records with known
 * numbers and lets the tagger screen write them into an overlay, whose labels are then compared as
 * text. Units come from the shared user defaults and the language from the current environment, so
 * both must be set before an overlay is filled. The last test lays the filled designs over a drawn
 * photo and writes the sheets out as gallery pictures.
 */
#include "Veltrano/media/photos/PhotoOverlayView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Veltrano/media/photos/PhotoOverlayDesigns.h"
#include "Veltrano/media/photos/PhotoTaggerViewController.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

namespace {

using app::PhotoOverlayDesigns;
using app::PhotoOverlayView;
using forecasttest::ForecastWorld;

constexpr int kCard = 1;    // place with the date in one text, wind number beside its unit, arrow
constexpr int kColumn = 2;  // a date label, the wind in one text, every value

class PhotoOverlayViewTest : public ::testing::Test {
protected:
    // Builds a complete observation whose values have known texts. Tests spoil single fields
    // afterwards, so a dash or an empty label can be traced to the field they changed.
    static std::shared_ptr<vbase::WSObs> obs() {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
        record->setDate(pf::Date(forecasttest::kMarch10 - 1800));
        record->setTt(6.0), record->setTd(2.0), record->setFf(14.0), record->setDd(250), record->setPpp(1013.0);
        record->setRrr(0.4), record->setN(4), record->setWw(0), record->setSymbol(1400000);
        record->setIsDaylight(true);
        return record;
    }
    // Gives a list with one day record, whose sunshine can be set to -9999 to stand for a missing
    // value. An empty list is a different case and leaves the label blank.
    static std::vector<std::shared_ptr<vbase::WSDay>> today(double sun = 5.0) {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
        record->setDate(pf::Date(forecasttest::kMarch10));
        record->setSun(sun);
        return {record};
    }
    static std::string shortDate(const char* zone) {
        pf::DateFormatter formatter;
        formatter.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::None);
        formatter.setTimeZone(*pf::TimeZone::named(zone));
        // The same moment can give different dates in different zones, so the zone has to be set
        // before formatting.
        return formatter.stringFromDate(pf::Date::now());
    }
    // The numbers select units as the tests below show: temperature 0 is °C and 1 is °F, and wind
    // runs from 0 for Bft to 4 for mph.
    static void setUnits(int temperature, int wind, int pressure, int precipitation) {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(temperature, vbase::kKeyTemperature);
        defaults.setInteger(wind, vbase::kKeyWind);
        defaults.setInteger(pressure, vbase::kKeyPressure);
        defaults.setInteger(precipitation, vbase::kKeyPrecipiration);
    }
    // Makes a new portrait overlay on each call, so no text from an earlier fill can hide a label
    // that was left unwritten.
    std::shared_ptr<PhotoOverlayView> filled(int design, const vbase::WSObs& record,
                                             const std::vector<std::shared_ptr<vbase::WSDay>>& days) {
        auto overlay = PhotoOverlayDesigns::portrait(design);
        tagger_->linkDataTo(*overlay, record, days);
        return overlay;
    }

    // The clock stands 22 hours after kMarch10, which is therefore 01:30 UTC. Berlin is one hour
    // ahead in early March, so it is 00:30 there on the next day, and a date formatted in UTC
    // would be wrong. The member comes first so that the world is set up before the location and
    // the screen.
    ForecastWorld world_{forecasttest::kMarch10 + 22 * 3600};  // 23:30 UTC: already the 11th in Berlin
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
    // The screen that fills the overlays, showing Berlin.
    std::shared_ptr<app::PhotoTaggerViewController> tagger_ = [this] {
        auto tagger = std::make_shared<app::PhotoTaggerViewController>();
        // Reads berlin_, which works because that member is declared above and so is already
        // initialized.
        tagger->setLocation(berlin_);
        return tagger;
    }();
};

TEST_F(PhotoOverlayViewTest, FillsEveryPartInTheUsersUnits) {
    setUnits(0, 2, 0, 0);
    const auto record = obs();
    const auto card = filled(kCard, *record, today());
    const auto column = filled(kColumn, *record, today());

    // Confirms the fixed clock and the zone first: a failure here explains wrong dates in the
    // labels below, where UTC would give 3/10/26.
    EXPECT_EQ(shortDate("Europe/Berlin"), "3/11/26");
    // This design has no date label of its own, so the date is appended to the city. The other
    // design keeps the two apart.
    EXPECT_EQ(card->cityLabel->text(), "Berlin, 3/11/26");
    EXPECT_EQ(column->cityLabel->text(), "Berlin");
    EXPECT_EQ(column->dateLabel->text(), "3/11/26");
    EXPECT_EQ(column->temperatureLabel->text(), "6°C");
    EXPECT_EQ(column->weatherLabel->text(), "Partly Cloudy");
    // The wind of 14 is in knots: 14 * 1.852 = 25.9, which is shown as 26.
    EXPECT_EQ(column->windLabel->text(), "26 km/h");
    EXPECT_EQ(card->windLabel->text(), "26");
    EXPECT_EQ(card->windUnitLabel->text(), "km/h");
    EXPECT_EQ(column->humidityLabel->text(), "75%");
    EXPECT_EQ(column->pressureLabel->text(), "1013hPa");
    EXPECT_EQ(column->precipitationLabel->text(), "0.4mm");
    EXPECT_EQ(column->sunHoursLabel->text(), "5h");
    ASSERT_TRUE(card->symbolImageView->image());
    // The arrow takes the unconverted 14, although the label beside it reads 26 in km/h.
    EXPECT_EQ(card->windArrow->numSpeed(), 14.0);
    EXPECT_EQ(card->windArrow->direction(), 250.0);

    // Units are read at every fill.
    const std::pair<int, const char*> units[] = {{0, "Bft"}, {1, "kn"}, {2, "km/h"}, {3, "m/s"}, {4, "mph"}};
    for (const auto& [unit, text] : units) {
        SCOPED_TRACE(unit);
        setUnits(1, unit, 0, 0);
        // The same two overlays are filled again, so each pass must replace the earlier text and
        // not add to it.
        tagger_->linkDataTo(*card, *record, today());
        tagger_->linkDataTo(*column, *record, today());
        EXPECT_EQ(card->windUnitLabel->text(), text);
        // Ties the two layouts together: the single text must be the bare number, a space and the
        // unit.
        EXPECT_EQ(column->windLabel->text(), card->windLabel->text() + " " + text);
    }
    // Temperature unit 1 was set in the loop: 6 * 9 / 5 + 32 = 42.8, shown as 43.
    EXPECT_EQ(column->temperatureLabel->text(), "43°F");
}

TEST_F(PhotoOverlayViewTest, AnObservationWithoutSymbolChangesNothing) {
    // A symbol code of 0 and an absent code count alike as having no symbol.
    for (const std::optional<double> code : {std::optional<double>(0), std::optional<double>()}) {
        const auto record = obs();
        record->setSymbol(code ? std::optional<vbase::Number>(*code) : std::nullopt);
        auto overlay = PhotoOverlayDesigns::portrait(kColumn);
        // A marker text placed before the fill. If it survives, the label was not written at all,
        // which an empty label could not prove.
        overlay->temperatureLabel->setText("before");
        tagger_->linkDataTo(*overlay, *record, today());
        EXPECT_EQ(overlay->temperatureLabel->text(), "before");
        EXPECT_EQ(overlay->cityLabel->text(), "");
        EXPECT_FALSE(overlay->symbolImageView->image());
    }
}

TEST_F(PhotoOverlayViewTest, MissingValuesShowADashAndNoDayLeavesTheSunshineEmpty) {
    setUnits(0, 1, 0, 0);
    const auto record = obs();
    // The number -9999 stands for a missing value. The direction keeps its 250, so the arrow's
    // absent speed below comes from the missing wind speed alone.
    record->setTt(-9999), record->setTd(-9999), record->setFf(-9999), record->setPpp(-9999), record->setRrr(-9999);
    const auto card = filled(kCard, *record, today(-9999));
    const auto column = filled(kColumn, *record, {});
    for (const auto& label : {column->temperatureLabel, column->windLabel, card->windLabel, column->humidityLabel,
                              column->pressureLabel, column->precipitationLabel}) {
        EXPECT_EQ(label->text(), "-");
    }
    // With no day record the sunshine label stays empty, whereas a day record whose sunshine is
    // missing gives a dash, as the last check shows.
    EXPECT_EQ(column->sunHoursLabel->text(), "");
    EXPECT_FALSE(card->windArrow->numSpeed());
    const auto withDay = filled(kColumn, *record, today(-9999));
    EXPECT_EQ(withDay->sunHoursLabel->text(), "-");
}

TEST_F(PhotoOverlayViewTest, HumidityBelowOnePercentIsADashAndSmallValuesArePadded) {
    const auto record = obs();
    record->setTt(30.0);
    // The search climbs from a very dry dew point in steps of 0.05 until the humidity reaches 7,
    // which avoids tying the test to a dew point worked out by hand.
    double dewPoint = -40;
    while (vbase::MeteoMapping::relHumForTemperature(30.0, dewPoint) < 7) dewPoint += 0.05;
    // Makes sure that the last step landed on 7 and did not jump past it, since the padded text
    // below depends on that value.
    ASSERT_EQ(vbase::MeteoMapping::relHumForTemperature(30.0, dewPoint), 7);
    record->setTd(dewPoint);
    // One-digit values get a leading space so that they take up as many characters as two-digit
    // ones.
    EXPECT_EQ(filled(kColumn, *record, today())->humidityLabel->text(), " 7%");
    record->setTd(-9999);
    // The temperature is still a valid 30.0, so one missing input is enough to give a dash.
    EXPECT_EQ(filled(kColumn, *record, today())->humidityLabel->text(), "-");
}

TEST_F(PhotoOverlayViewTest, TextsFollowTheFirstPreferredLanguage) {
    // Has to come before the fill, because the texts are chosen while the labels are written and
    // do not change later.
    pf::Environment::current().setPreferredLocalization("de");
    const auto column = filled(kColumn, *obs(), today());
    EXPECT_EQ(column->weatherLabel->text(), "Wolkig");
    EXPECT_EQ(column->sunHoursLabel->text(), "5h");
    const auto record = obs();
    record->setIsDaylight(false);
    record->setN(0);
    const auto night = filled(kColumn, *record, today());
    // Checks only that a clear night reads differently from the cloudy day, without fixing the
    // wording.
    EXPECT_NE(night->weatherLabel->text(), column->weatherLabel->text());
}

TEST_F(PhotoOverlayViewTest, TheEightDesignsCarryEveryPartBetweenThem) {
    // Each pair of flags records whether some design has a feature and another lacks it. Without
    // both kinds, one of the two ways of filling the date or the wind unit would go untested.
    bool date = false, noDate = false, unit = false, noUnit = false, width = false, height = false;
    int parts = 0;
    for (int index = 0; index < PhotoOverlayDesigns::kCount; ++index) {
        for (const auto& overlay : {PhotoOverlayDesigns::portrait(index), PhotoOverlayDesigns::landscape(index)}) {
            (overlay->dateLabel ? date : noDate) = true;
            (overlay->windUnitLabel ? unit : noUnit) = true;
            // The mask is compared as a whole number, so an overlay with any other combination of
            // bits sets neither flag.
            width |= overlay->autoresizingMask() == 47;
            height |= overlay->autoresizingMask() == 61;
            // Each part owns one bit, and the bits are gathered over all overlays. Ten parts use
            // the bits 1 to 512, which add up to the 1023 expected below, so a part that no design
            // carries shows up as a missing bit.
            parts |= (overlay->symbolImageView ? 1 : 0) | (overlay->cityLabel ? 2 : 0) | (overlay->weatherLabel ? 4 : 0) |
                     (overlay->temperatureLabel ? 8 : 0) | (overlay->windLabel ? 16 : 0) | (overlay->humidityLabel ? 32 : 0) |
                     (overlay->sunHoursLabel ? 64 : 0) | (overlay->precipitationLabel ? 128 : 0) |
                     (overlay->pressureLabel ? 256 : 0) | (overlay->windArrow ? 512 : 0);
        }
    }
    EXPECT_TRUE(date && noDate && unit && noUnit && width && height);
    EXPECT_EQ(parts, 1023);
}

// A photo-like backdrop: sky over a meadow.
std::shared_ptr<const pf::Image> landscapePhoto(int width, int height) {
    pf::Data pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 in the top row to just under 1 in the bottom row. The colour formulas
            // below rely on that range to stay within 0 to 255 before the cast.
            const double t = static_cast<double>(y) / height;
            // The sine makes the horizon wavy: it lies between 0.57 and 0.67 of the height.
            const bool sky = t < 0.62 + 0.05 * std::sin(x / 40.0);
            // Rows follow one another without padding, which must agree with the row length of
            // width * 3 passed to fromPixels.
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(sky ? 90 + 80 * t : 60 + 40 * t);
            p[1] = static_cast<std::uint8_t>(sky ? 150 + 70 * t : 130 - 30 * t);
            p[2] = static_cast<std::uint8_t>(sky ? 230 : 50);
        }
    }
    return std::make_shared<pf::Image>(
        *pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGB8, static_cast<std::size_t>(width) * 3, pixels));
}

// Four photos side by side, each with one design in its own corner.
std::shared_ptr<pf::ui::View> sheet(const std::vector<std::shared_ptr<PhotoOverlayView>>& overlays, double w, double h) {
    constexpr double kGap = 8;
    // Two photos and three gaps in each direction: for 375 by 500 the board measures 2 * 375 + 24
    // = 774 by 2 * 500 + 24 = 1024.
    auto board = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 2 * w + 3 * kGap, 2 * h + 3 * kGap});
    board->setBackgroundColor(pf::Color::colorWithWhite(0.15));
    const auto photo = landscapePhoto(static_cast<int>(w), static_cast<int>(h));
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        // The remainder picks the column and the quotient the row. With photos of 375 by 500,
        // index 3 starts at x = 8 + 383 = 391 and y = 8 + 508 = 516. The board has room for
        // indexes 0 to 3, and a fifth overlay would fall below its edge.
        const double x = kGap + static_cast<double>(i % 2) * (w + kGap);
        const double y = kGap + static_cast<double>(i / 2) * (h + kGap);
        auto picture = std::make_shared<pf::ui::ImageView>(pf::Rect{x, y, w, h});
        picture->setImage(photo);
        picture->setClipsToBounds(true);
        board->addSubview(picture);
        PhotoOverlayView& overlay = *overlays[i];
        pf::Rect frame = overlay.frame();
        // The stretching is done before the position is worked out, because the next lines compare
        // the final width and height with those of the photo.
        if (overlay.autoresizingMask() == PhotoOverlayView::kSpanWidth) frame.width = w;
        if (overlay.autoresizingMask() == PhotoOverlayView::kSpanHeight) frame.height = h;
        // An overlay as wide as the photo starts at 0. A narrower one keeps a margin of 12, on the
        // left for even indexes and on the right for odd ones: a width of 200 on a photo of 375
        // gives x = 375 - 200 - 12 = 163. The next line does the same for top and bottom.
        frame.x = i % 2 == 1 && frame.width < w ? w - frame.width - 12 : (frame.width < w ? 12 : 0);
        frame.y = i >= 2 && frame.height < h ? h - frame.height - 12 : (frame.height < h ? 12 : 0);
        overlay.setFrame(frame);
        picture->addSubview(overlays[i]);
    }
    return board;
}

TEST_F(PhotoOverlayViewTest, Gallery) {
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    setUnits(0, 2, 0, 0);
    const auto record = obs();
    for (const bool portrait : {true, false}) {
        std::vector<std::shared_ptr<PhotoOverlayView>> overlays;
        for (int index = 0; index < PhotoOverlayDesigns::kCount; ++index) {
            auto overlay = portrait ? PhotoOverlayDesigns::portrait(index) : PhotoOverlayDesigns::landscape(index);
            // Filled before the sheet is laid out, so the pictures show real texts in the frames
            // that the designs define.
            tagger_->linkDataTo(*overlay, *record, today());
            overlays.push_back(overlay);
        }
        auto board = portrait ? sheet(overlays, 375, 500) : sheet(overlays, 500, 375);
        // The write gives back something that is true on failure, so EXPECT_FALSE stands for a
        // picture that was written.
        EXPECT_FALSE(gallery.write(*board, portrait ? "photo-overlays-portrait" : "photo-overlays-landscape", 1));
    }
    // Here the wind direction is missing too, unlike in the dash test above. The symbol code
    // stays, because without it the fill would leave the overlays untouched.
    record->setTt(-9999), record->setTd(-9999), record->setFf(-9999), record->setDd(-9999), record->setPpp(-9999);
    record->setRrr(-9999);
    std::vector<std::shared_ptr<PhotoOverlayView>> missing;
    for (int index = 0; index < PhotoOverlayDesigns::kCount; ++index) {
        auto overlay = PhotoOverlayDesigns::portrait(index);
        // The empty day list adds the blank sunshine label to the same sheet as the dashes.
        tagger_->linkDataTo(*overlay, *record, {});
        missing.push_back(overlay);
    }
    EXPECT_FALSE(gallery.write(*sheet(missing, 375, 500), "photo-overlay-missing", 1));
}

}  // namespace
