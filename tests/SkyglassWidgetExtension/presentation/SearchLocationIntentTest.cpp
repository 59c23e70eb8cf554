/*
 * Checks the intent that carries a configured place, its response and its typed resolution
 * results. Most tests send an object through its archived bytes and compare what comes back, using
 * both fresh archives and stored fixtures. Bytes of another class or cut short must yield no
 * object. An archived response does not give its code back, which two of the tests pin down.
 */
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SkyglassWidgetExtension/presentation/intent/IntentLocationResolutionResult.h"
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentHandling.h"
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentResponse.h"
#include "platform/intents/PlacemarkObject.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::SearchLocationIntent;
using widget::SearchLocationIntentResponse;
using Code = widget::SearchLocationIntentResponseCode;

// A placemark with its fields filled and an accuracy of 25, so the round trip can show that nested
// location values survive too.
pf::Placemark potsdam() {
    return pf::Placemark{"Sanssouci", "Potsdam", "14469", "Brandenburg", "Germany", "DE",
                         pf::Location(pf::LocationCoordinate2D{52.4043, 13.0385}, 25)};
}

TEST(SearchLocationIntentTest, NewIntentHasNeitherParameter) {
    const SearchLocationIntent intent;
    EXPECT_FALSE(intent.location());
    EXPECT_FALSE(intent.followmylocation());
}

TEST(SearchLocationIntentTest, ArchiveRoundTripKeepsPlacemarkAndFlag) {
    SearchLocationIntent intent;
    intent.setLocation(potsdam());
    intent.setFollowmylocation(true);
    pf::Error error;
    auto data = intent.archived(&error);
    // The error text is streamed in so that a failed archive explains itself; ASSERT also keeps
    // the next line from dereferencing an empty result.
    ASSERT_TRUE(data) << error.description();
    auto back = SearchLocationIntent::unarchived(*data, &error);
    ASSERT_TRUE(back) << error.description();
    ASSERT_TRUE(back->location());
    const pf::Placemark placemark = *back->location();
    EXPECT_EQ(placemark.name, "Sanssouci");
    EXPECT_EQ(placemark.locality, "Potsdam");
    EXPECT_EQ(placemark.isoCountryCode, "DE");
    EXPECT_DOUBLE_EQ(placemark.location.coordinate().latitude, 52.4043);
    EXPECT_DOUBLE_EQ(placemark.location.horizontalAccuracy(), 25);
    EXPECT_EQ(back->followmylocation(), true);
    // The copy read back stays editable, and setting an empty value removes the place again.
    back->setLocation(std::nullopt);
    EXPECT_FALSE(back->location());
}

// Read in binary mode so no byte is translated. A file that can't be opened gives empty data,
// which then shows up as a failed unarchiving in the test.
pf::Data fixture(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture("widget/intents/" + name), std::ios::binary);
    return pf::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Archives as the intents host stores them: a configured place, and a response, which reads 0.
TEST(SearchLocationIntentTest, StoredArchivesReadBack) {
    pf::Error error;
    const auto intent = SearchLocationIntent::unarchived(fixture("sanssouci.archive"), &error);
    ASSERT_TRUE(intent) << error.description();
    ASSERT_TRUE(intent->location());
    EXPECT_EQ(intent->location()->name, "Sanssouci");
    EXPECT_DOUBLE_EQ(intent->location()->location.coordinate().longitude, 13.0385);
    EXPECT_EQ(intent->followmylocation(), false);
    const auto response = SearchLocationIntentResponse::unarchived(fixture("response-success.archive"), &error);
    ASSERT_TRUE(response) << error.description();
    // The fixture is read successfully, yet its code comes back as unspecified; see
    // ResponseCodesAndArchives for the same with a fresh archive.
    EXPECT_EQ(response->code(), Code::unspecified);
    // The same bytes are a valid archive, but of a response, so the intent reader must refuse
    // them.
    EXPECT_FALSE(SearchLocationIntent::unarchived(fixture("response-success.archive")));
}

TEST(SearchLocationIntentTest, ArchivesOfOtherClassesOrDamagedBytesAreRefused) {
    SearchLocationIntent intent;
    intent.setLocation(potsdam());
    auto data = intent.archived();
    ASSERT_TRUE(data);
    pf::Error error;
    // A response reader does not take an intent archive.
    EXPECT_FALSE(SearchLocationIntentResponse::unarchived(*data, &error));
    EXPECT_TRUE(error);
    // A bare placemark is no intent.
    auto placemarkOnly = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(std::make_shared<pf::PlacemarkObject>(potsdam())));
    ASSERT_TRUE(placemarkOnly);
    EXPECT_FALSE(SearchLocationIntent::unarchived(*placemarkOnly, &error));
    // Cuts to nothing, to half and to all but the last byte: an archive of 1001 bytes is tried at
    // 0, 500 and 1000. The last cut shows that even one lost byte is noticed.
    for (std::size_t cut : {std::size_t(0), data->size() / 2, data->size() - 1}) {
        pf::Data truncated(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(SearchLocationIntent::unarchived(truncated, &error)) << cut;
    }
}

TEST(SearchLocationIntentTest, ResponseCodesAndArchives) {
    // Checks the edges of the accepted range: 0 and 6 are codes, while -1 and 7 just outside give
    // none.
    for (std::int64_t raw : {0, 6}) EXPECT_TRUE(widget::searchLocationIntentResponseCode(raw)) << raw;
    for (std::int64_t raw : {-1, 7}) EXPECT_FALSE(widget::searchLocationIntentResponseCode(raw)) << raw;
    EXPECT_EQ(SearchLocationIntentResponse().code(), Code::unspecified);
    const SearchLocationIntentResponse done(Code::success, nullptr);
    EXPECT_EQ(done.code(), Code::success);
    EXPECT_FALSE(done.userActivity());
    auto data = done.archived();
    ASSERT_TRUE(data);
    auto back = SearchLocationIntentResponse::unarchived(*data);
    ASSERT_TRUE(back);
    // Success went in and unspecified comes out: the code is not restored from an archive, so a
    // reader can't learn the outcome from it.
    EXPECT_EQ(back->code(), Code::unspecified);
}

TEST(SearchLocationIntentTest, IntentLocationResultsAreTyped) {
    auto berlin = std::make_shared<widget::IntentLocation>("b", "Berlin");
    berlin->setLatitude(52.52);
    berlin->setLocationName(std::string("Berlin"));
    // Has no identifier and no coordinates, unlike the first, so the typed list is shown to keep
    // incomplete places as well.
    auto bonn = std::make_shared<widget::IntentLocation>(std::nullopt, "Bonn");
    const auto result = widget::IntentLocationResolutionResult::disambiguation({berlin, bonn});
    EXPECT_EQ(result.kind(), pf::ResolutionKind::disambiguation);
    // The size is asserted first because the next line indexes the second element.
    ASSERT_EQ(result.intentLocations().size(), 2u);
    EXPECT_EQ(result.intentLocations()[1]->displayString(), "Bonn");
    EXPECT_EQ(widget::IntentLocationResolutionResult::success(berlin).intentLocations()[0]->latitude(), 52.52);
    // A null place gives an empty list, not a list that holds one null.
    EXPECT_TRUE(widget::IntentLocationResolutionResult::confirmationRequired(nullptr).objects().empty());
    // A coordinate that was never set reads as missing rather than as zero.
    EXPECT_FALSE(bonn->longitude());
}

}  // namespace
