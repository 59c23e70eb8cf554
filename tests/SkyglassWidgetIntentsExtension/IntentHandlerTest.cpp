#include "SkyglassWidgetIntentsExtension/IntentHandler.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"
#include "SkyglassWidgetIntentsExtension/SkyglassWidgetIntentHandler.h"
#include "SkyglassWidgetIntentsExtension/WeatherPlacemark.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/intents/PlacemarkObject.h"
#include "tests/support/TestEnvironment.h"

namespace {

class OtherIntent : public pf::Intent {
public:
    std::string className() const override { return "OtherIntent"; }
};

// Adds nothing to its base, so it shows that a subclass of the search intent is served like the
// intent itself.
class RefinedSearchIntent : public widget::SearchLocationIntent {};

std::vector<std::string> logLines() { return pf::CrashReporter::shared().lines(); }

TEST(IntentHandlerTest, LocationIntentsGetANewHandlerEach) {
    testsupport::TestEnvironment environment;
    pf::CrashReporter::shared().clear();
    intents::IntentHandler principal;
    const auto first = principal.handlerFor(widget::SearchLocationIntent());
    const auto second = principal.handlerFor(RefinedSearchIntent());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Both pointers are still held here, so different addresses prove two objects; had the first
    // been released, its address could have been reused.
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::dynamic_pointer_cast<widget::SearchLocationIntentHandling>(first));
    EXPECT_TRUE(std::dynamic_pointer_cast<intents::SkyglassWidgetIntentHandler>(second));
    EXPECT_TRUE(logLines().empty());
}

TEST(IntentHandlerTest, OtherIntentGetsNoHandlerAndOneLogLine) {
    testsupport::TestEnvironment environment;
    pf::CrashReporter::shared().clear();
    intents::IntentHandler principal;
    const OtherIntent other;
    EXPECT_EQ(principal.handlerFor(other), nullptr);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string expected = "Unhandled intent type: " + other.description();
    // Only the end of the line is compared, which leaves whatever the logger puts before the " $ "
    // separator free to vary.
    EXPECT_TRUE(lines[0].ends_with(" $ " + expected)) << lines[0];
    EXPECT_NE(lines[0].find("OtherIntent"), std::string::npos);
}

// An object that names itself as the withdrawn place class in an archive.
class ForgedWeatherPlacemark : public virtual pf::Object, public pf::Coding {
public:
    std::string className() const override { return "WeatherPlacemark"; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override {
        coder.encodeObject(pf::Value("Potsdam"), "displayString");
    }
};

TEST(WeatherPlacemarkTest, CannotBeMadeAndAnArchiveNamingItFails) {
    // Checked at compile time: making either constructor callable from outside stops this file
    // from building, before any test runs.
    static_assert(!std::is_constructible_v<intents::WeatherPlacemark, std::optional<std::string>, std::string,
                                           std::optional<std::string>>);
    static_assert(!std::is_constructible_v<intents::WeatherPlacemark, pf::KeyedUnarchiver&>);
    testsupport::TestEnvironment environment;

    widget::SearchLocationIntent intent;
    // The forged object sits inside the intent as its location, so the outer archive is a proper
    // intent and only the nested object can make decoding fail.
    intent.parameters().setValue("location", pf::Value(std::make_shared<ForgedWeatherPlacemark>()));
    const auto archive = intent.archived();
    ASSERT_TRUE(archive);
    pf::Error error;
    EXPECT_FALSE(widget::SearchLocationIntent::unarchived(*archive, &error));
    EXPECT_TRUE(error);

    // Here the forged object is the root itself, where an intent is expected.
    const auto bare = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(std::make_shared<ForgedWeatherPlacemark>()));
    ASSERT_TRUE(bare);
    pf::Error bareError;
    EXPECT_FALSE(widget::SearchLocationIntent::unarchived(*bare, &bareError));
    EXPECT_TRUE(bareError);
}

}  // namespace
