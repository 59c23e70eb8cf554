/*
 * Exercises the webcam provider, mostly against a local server: addresses, parsing, list requests,
 * picture downloads and the map pin. An ask for a place sends a list request, whose webcams
 * replace the earlier ones, and the listener is told when it ends. Pictures take two steps: a
 * webcam asked for a picture it lacks queues a request, and downloadWebCamImages sends what is
 * queued. Results arrive through the main run loop, so the tests must keep it turning, and they
 * mostly read the listener's count of calls to know how far the provider has come.
 */
#include "Veltrano/media/webcams/WebCamsTravel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/media/webcams/WebCamRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/net/URLSession.h"
#include "platform/ui/view/Device.h"
#include "tests/Veltrano/media/MediaWorld.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::WebCamRequest;
using app::WebCamsTravel;
using app::WebCamSettings;
using app::WebCamWCT;
using testsupport::FixtureServer;

// The path asked for at the point (13.405, 52.52) with radius 50 and limit 5. It must match the
// provider's formatting exactly, since the server's answers are set by path; the query is left out
// because the server records it apart.
constexpr const char* kListPath = "/webcams/list/nearby=52.520000,13.405000,50.000000/orderby=distance/limit=5";

// Encodes a one-coloured picture. The size is what matters to the tests: the width of a decoded
// picture tells which address it came from.
pf::Data jpeg(int width, int height) {
    const auto image = pf::ImageRenderer({static_cast<double>(width), static_cast<double>(height)}, 1, true)
                           .image([&](pf::GraphicsContext& context) {
                               context.setFillColor(pf::Color::colorWithHue(0.55, 0.5, 0.9));
                               context.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
                           });
    return *image->jpegData(80);
}

// Builds an accepted list answer with the ids 1 to count, so a test can predict the picture paths,
// such as /toenail/1.jpg. A count of 0 gives an empty list.
std::string listOf(int count) {
    std::string webcams;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) webcams += ",";
        webcams += "{\"id\":" + std::to_string(i) + ",\"title\":\"Cam " + std::to_string(i) +
                   "\",\"location\":{\"latitude\":52.5,\"longitude\":13.4}}";
    }
    return "{\"status\":\"ok\",\"result\":{\"webcams\":[" + webcams + "]}}";
}

class WebCamsTravelTest : public ::testing::Test {
protected:
    // The device idiom is shared by the whole process and decides which picture a webcam asks for,
    // so each test starts as a phone.
    void SetUp() override { pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone); }
    // Restores the idiom and the static tablet flag, which would otherwise carry over into later
    // tests.
    void TearDown() override {
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
        app::WebCamWCT::setTabletFlag(false);
    }

    // Every provider made here reports to the same listener, so a test that makes several must
    // reset or compare the call count itself.
    std::shared_ptr<WebCamsTravel> provider(const WebCamSettings& settings) {
        return WebCamsTravel::create(listener, settings);
    }
    // Sets what the server gives for kListPath from now on; a later call replaces the earlier
    // answer. Asks for another place, radius or limit do not reach it.
    void answerList(const std::string& body, int status = 200) {
        server.answer(kListPath, FixtureServer::Answer{.status = status, .body = body, .contentType = "application/json"});
    }
    // Turns the main run loop until the condition holds. Callers assert the result, so that a wait
    // that ends without it fails there and not in a later check.
    bool settle(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done); }
    // Lists the paths of the recorded requests, lists and pictures alike, so a test can check both
    // what was sent and what was not.
    std::vector<std::string> paths() const {
        std::vector<std::string> found;
        for (const auto& request : server.requests()) found.push_back(request.path);
        return found;
    }

    testsupport::TestEnvironment env;
    FixtureServer server;
    std::shared_ptr<mediatest::ProviderListener> listener = std::make_shared<mediatest::ProviderListener>();
};

TEST_F(WebCamsTravelTest, AddressesCarryLatitudeFirstWithSixDecimals) {
    const WebCamSettings settings = mediatest::webcamSettings("https://api.cams.example");
    struct Case {
        pf::Point location;
        float radius;
        int limit;
        const char* path;
    };
    // A point holds longitude in x and latitude in y, while the address wants latitude first:
    // {-70.25, -33.5} becomes -33.500000,-70.250000. The radius is written with six decimals too,
    // the limit as a plain whole number.
    const Case cases[] = {
        {{13.405, 52.52}, 50, 5, "/webcams/list/nearby=52.520000,13.405000,50.000000/orderby=distance/limit=5"},
        {{13.405, 52.52}, 0.5f, 10, "/webcams/list/nearby=52.520000,13.405000,0.500000/orderby=distance/limit=10"},
        {{-70.25, -33.5}, 50, 7, "/webcams/list/nearby=-33.500000,-70.250000,50.000000/orderby=distance/limit=7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebCamRequest::listAddress(settings, c.location, c.radius, c.limit),
                  std::string("https://api.cams.example") + c.path + "?show=webcams:location,image");
    }
    // The picture host ends in a slash, yet the addresses must hold just one before the folder
    // name. The icon is a png, the other three are jpg, and the number 4 names no picture type.
    WebCamWCT cam(1234, "Tower", 13.4, 52.5, {"https://img.cams.example/", nullptr});
    EXPECT_EQ(cam.imageAddress(WebCamWCT::kIcon), "https://img.cams.example/icon/1234.png");
    EXPECT_EQ(cam.imageAddress(WebCamWCT::kThumbnail), "https://img.cams.example/thumbnail/1234.jpg");
    EXPECT_EQ(cam.imageAddress(WebCamWCT::kToenail), "https://img.cams.example/toenail/1234.jpg");
    EXPECT_EQ(cam.imageAddress(WebCamWCT::kPreview), "https://img.cams.example/preview/1234.jpg");
    EXPECT_EQ(cam.imageAddress(4), std::nullopt);

    struct Host {
        const char* host;
        bool usable;
    };
    for (const Host& h : {Host{"https://api.cams.example", true}, Host{"http://127.0.0.1:8080/", true},
                          Host{"http://api.cams.example", false}, Host{"", false}, Host{"ftp://127.0.0.1", false},
                          Host{"https://api.cams.example/v2?x=1", false}}) {
        EXPECT_EQ(WebCamSettings::isAcceptableHost(h.host), h.usable) << h.host;
    }
}

TEST_F(WebCamsTravelTest, AnswersAreReadEntryByEntry) {
    const WebCamSettings settings = mediatest::webcamSettings("https://pages.cams.example");
    // Parsing needs no server: the bytes go in directly. The settings matter because a webcam's
    // page address is built from their host, as the check of url() below shows.
    const auto list = WebCamsTravel::parseAnswer(mediatest::fixtureBytes("list.json"), settings);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);  // the bad id, and the entries without id or location, are left out
    const auto& first = *(*list)[0];
    EXPECT_EQ(first.webcamId(), 1010101u);
    EXPECT_EQ(first.title(), "Harbour");
    EXPECT_DOUBLE_EQ(first.latitude(), 52.51);
    EXPECT_DOUBLE_EQ(first.longitude(), 13.41);
    EXPECT_EQ(first.lastUpdate(), pf::Date(1782036000));
    const auto& text = *(*list)[1];
    EXPECT_EQ(text.webcamId(), 1234u);
    EXPECT_EQ(text.url(), "https://pages.cams.example/webcam/1234");
    // Missing optional fields do not cost the entry its place in the list: the title and the
    // update time stay unset and the latitude reads as 0.
    const auto& bare = *(*list)[2];
    EXPECT_EQ(bare.webcamId(), 77u);
    EXPECT_EQ(bare.title(), std::nullopt);
    EXPECT_EQ(bare.latitude(), 0);
    EXPECT_EQ(bare.lastUpdate(), std::nullopt);

    // An empty list is a valid answer and differs from a failed one, which yields no list at all.
    // The provider needs the difference: the first clears its webcams, the second keeps them.
    const auto empty = WebCamsTravel::parseAnswer(mediatest::fixtureBytes("empty.json"), settings);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    for (const char* failing : {"refused.json", "error.html"}) {
        EXPECT_FALSE(WebCamsTravel::parseAnswer(mediatest::fixtureBytes(failing), settings)) << failing;
    }
    // The status must be the text ok, and the result must be an object that holds the webcams. The
    // data ends at strlen, so the closing zero byte is not part of the JSON.
    for (const char* body : {"", "[]", "{}", "null", "{\"status\":\"ok\"}", "{\"status\":\"ok\",\"result\":[]}",
                             "{\"status\":7,\"result\":{\"webcams\":[]}}"}) {
        EXPECT_FALSE(WebCamsTravel::parseAnswer(pf::Data(body, body + std::strlen(body)), settings)) << body;
    }
    // Elements, places or picture records of another shape make another answer; an element
    // without "id" or "location", or with an id that names no webcam, is only skipped.
    EXPECT_FALSE(WebCamsTravel::parseAnswer(mediatest::fixtureBytes("shapes.json"), settings));
    for (const char* body : {R"({"status":"ok","result":{"webcams":[{"id":5,"location":[]}]}})",
                             R"({"status":"ok","result":{"webcams":[{"id":5,"location":{},"image":7}]}})",
                             R"({"status":"ok","result":{"webcams":[{"id":5,"location":{},"image":{"update":"x"}}]}})"}) {
        EXPECT_FALSE(WebCamsTravel::parseAnswer(pf::Data(body, body + std::strlen(body)), settings)) << body;
    }
    // Of four entries one survives. The first id is an object, the second is missing, and the
    // third is 2^64 - 1 written as a number, which is refused although the same digits as text are
    // accepted. The last gives its latitude as text, and that is read as 52.5.
    const char* skipped = R"({"status":"ok","result":{"webcams":[{"id":{"n":1},"location":{}},{"location":{}},)"
                          R"({"id":18446744073709551615,"location":{}},{"id":9,"location":{"latitude":"52.5"}}]}})";
    const auto kept = WebCamsTravel::parseAnswer(pf::Data(skipped, skipped + std::strlen(skipped)), settings);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ((*kept)[0]->webcamId(), 9u);
    EXPECT_DOUBLE_EQ((*kept)[0]->latitude(), 52.5);
}

TEST_F(WebCamsTravelTest, OnlyWholeNumbersNameAWebcam) {
    struct Case {
        pf::Value id;
        std::optional<std::uint64_t> read;
    };
    // Text must be digits and nothing else, so signs, spaces and path pieces fail; that matters
    // because the id becomes part of picture and page addresses. Zero names no webcam. As text the
    // largest id is 2^64 - 1, and one more overflows and is refused. Reals count when they are
    // whole, up to 2^53.
    const Case cases[] = {
        {pf::Value(1234), 1234},
        {pf::Value("1234"), 1234},
        {pf::Value("18446744073709551615"), 18446744073709551615ull},
        {pf::Value("18446744073709551616"), std::nullopt},
        {pf::Value("0"), std::nullopt},
        {pf::Value(0), std::nullopt},
        {pf::Value(-5), std::nullopt},
        {pf::Value("-5"), std::nullopt},
        {pf::Value("+5"), std::nullopt},
        {pf::Value("12 "), std::nullopt},
        {pf::Value("../1"), std::nullopt},
        {pf::Value(1.5), std::nullopt},
        {pf::Value(42.0), 42},
        {pf::Value(9007199254740992.0), 9007199254740992ull},
        {pf::Value(9223372036854775808.0), std::nullopt},  // past 2^53 a real may be another number
        {pf::Value(true), std::nullopt},
        {pf::Value(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WebCamsTravel::webcamIdOf(c.id), c.read) << c.id.description();
}

TEST_F(WebCamsTravelTest, AListIsDeliveredOnTheMainThreadAndReplacesTheOldOne) {
    answerList(mediatest::fixtureText("list.json"));
    auto travel = provider(mediatest::webcamSettings(server.baseURL(), "Secret50"));
    // Before the first ask the status is neither connected nor failed.
    EXPECT_EQ(travel->getConnectionStatus(), WebCamsTravel::kUnknown);
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    // Loading is set within the call itself, before the run loop has turned.
    EXPECT_TRUE(travel->isLoading());
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    EXPECT_FALSE(listener->offMain);
    EXPECT_FALSE(travel->isLoading());
    EXPECT_EQ(travel->getConnectionStatus(), WebCamsTravel::kConnected);
    ASSERT_EQ(travel->getWebCams().size(), 3u);
    // The lookup by id returns the very object that is in the list, not a copy, and null for an id
    // the list does not hold.
    EXPECT_EQ(travel->getWebCamForId(1234), travel->getWebCams()[1]);
    EXPECT_EQ(travel->getWebCamForId(99), nullptr);
    // No picture has been asked for yet, so the traffic is exactly the size of the list's body.
    EXPECT_EQ(travel->traffic(), mediatest::fixtureBytes("list.json").size());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "show=webcams:location,image");
    // The key travels in a header and stays out of the address, whose whole query is checked just
    // above.
    ASSERT_EQ(requests[0].headers.count("X-Mashape-Key"), 1u);
    EXPECT_EQ(requests[0].headers.at("X-Mashape-Key"), "Secret50");

    // The next list brings new objects: pictures of the old ones are not carried over.
    const auto old = travel->webCams()[0];
    old->setImageForType(WebCamWCT::kToenail, std::make_shared<const pf::Image>(*pf::Image::decode(jpeg(4, 4))));
    answerList(mediatest::fixtureText("empty.json"));
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    ASSERT_TRUE(settle([&] { return listener->calls == 2; }));
    // An empty answer counts as success and clears the list, unlike the failures in the next test.
    EXPECT_TRUE(travel->getWebCams().empty());
}

TEST_F(WebCamsTravelTest, AFailedRequestEndsTheLoadingAndKeepsTheList) {
    answerList(mediatest::fixtureText("list.json"));
    auto travel = provider(mediatest::webcamSettings(server.baseURL()));
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    // A copy of the list taken before the failures. Its elements are shared pointers, so the
    // comparison in the loop demands the same webcam objects and not merely equal ones.
    const auto kept = travel->getWebCams();
    ASSERT_EQ(kept.size(), 3u);
    struct Case {
        const char* name;
        FixtureServer::Answer answer;
    };
    // An answer left at its defaults is a 200 with an empty body. The cut off case announces 4096
    // bytes but sends 14, so the transfer itself breaks; the other cases arrive whole and are
    // refused for their status or their content.
    const Case cases[] = {
        {"500 with HTML", {.status = 500, .body = mediatest::fixtureText("error.html"), .contentType = "text/html"}},
        // An error answer is no list, however well its body reads as one.
        {"500 that reads as a list", {.status = 500, .body = listOf(1), .contentType = "application/json"}},
        {"404 page", {.status = 404, .body = mediatest::fixtureText("error.html"), .contentType = "text/html"}},
        {"garbage", {.body = "\x01\x02 no json {"}},
        {"empty 200", {}},
        {"status error", {.body = mediatest::fixtureText("refused.json")}},
        {"cut off", {.body = "{\"status\":\"ok\"", .announcedLength = 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One provider and one listener serve all cases, so each case counts from where the last
        // one ended.
        const int before = listener->calls;
        server.answer(kListPath, c.answer);
        travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
        ASSERT_TRUE(settle([&] { return listener->calls == before + 1; }));
        // Lets work still waiting on the main loop run, so that a second report for the same
        // failure would be counted.
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(listener->calls, before + 1);
        EXPECT_EQ(travel->getConnectionStatus(), WebCamsTravel::kFailed);
        EXPECT_FALSE(travel->isLoading());
        EXPECT_EQ(travel->getWebCams(), kept);
    }
}

TEST_F(WebCamsTravelTest, NothingIsAskedWithoutAPlaceOrAUsableService) {
    answerList(mediatest::fixtureText("list.json"));
    auto travel = provider(mediatest::webcamSettings(server.baseURL()));
    // The point (0, 0) stands for no known place: the ask ends at once, without loading and
    // without a request.
    travel->updateWebCamsForLocation({0, 0}, 50, 5);
    EXPECT_FALSE(travel->isLoading());
    EXPECT_FALSE(travel->isRequestRunning());

    struct Case {
        const char* name;
        WebCamSettings settings;
    };
    const Case cases[] = {
        {"no key", mediatest::webcamSettings(server.baseURL(), "")},
        {"plain http elsewhere", mediatest::webcamSettings("http://localhost:" + std::to_string(server.port()))},
        {"unset", WebCamSettings{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener->calls = 0;
        auto unusable = provider(c.settings);
        unusable->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
        // Unlike an ask without a place, an unusable service is reported: the listener hears of it
        // once and the status becomes failed.
        ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
        EXPECT_EQ(unusable->getConnectionStatus(), WebCamsTravel::kFailed);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebCamsTravelTest, AnAskWhileOneRunsWaitsForItsEnd) {
    // The path of the third place asked for below, (11.575, 48.137). Its list has four webcams and
    // the first place's has two, so the size tells whose answer was kept.
    const std::string otherPath = "/webcams/list/nearby=48.137000,11.575000,50.000000/orderby=distance/limit=5";
    answerList(listOf(2));
    server.answer(otherPath, FixtureServer::Answer{.body = listOf(4)});
    auto travel = provider(mediatest::webcamSettings(server.baseURL()));

    // The same place again while it runs sends nothing more.
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    // The second ask equals the running one and is absorbed by it: one request, one report.
    EXPECT_EQ(paths(), (std::vector<std::string>{kListPath}));

    // Another place: the running answer is dropped and only the latest ask goes out after it.
    listener->calls = 0;
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    travel->updateWebCamsForLocation({2.35, 48.85}, 50, 5);
    travel->updateWebCamsForLocation({11.575, 48.137}, 50, 5);
    // Three asks give one report. The first request is already out, so its answer arrives but is
    // not reported; the second ask is replaced while it waits; the third is sent and brings the
    // four webcams.
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(travel->getWebCams().size(), 4u);
    // The place at (2.35, 48.85) is missing here, which shows that a replaced ask does not reach
    // the server.
    EXPECT_EQ(paths(), (std::vector<std::string>{kListPath, kListPath, otherPath}));

    // No place at last: the ask still waiting is dropped, nothing more goes out.
    listener->calls = 0;
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    travel->updateWebCamsForLocation({2.35, 48.85}, 50, 5);
    travel->updateWebCamsForLocation({0, 0}, 50, 5);
    // The request already running still ends with one report, although the last ask named no
    // place.
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    pf::RunLoop::main().runUntilIdle();
    // Three paths from before and one more for the first ask of this round.
    EXPECT_EQ(paths().size(), 4u);
}

TEST_F(WebCamsTravelTest, APhoneAsksForToenailsATabletForPreviewsOnly) {
    answerList(listOf(1));
    // The answer's body is a string, so the picture bytes are copied over. The small function
    // keeps them in one variable, because both iterators must come from the same data. The two
    // widths, 200 and 400, tell the pictures apart later.
    server.answer("/toenail/1.jpg", FixtureServer::Answer{.body = [] { auto d = jpeg(200, 112); return std::string(d.begin(), d.end()); }()});
    server.answer("/preview/1.jpg", FixtureServer::Answer{.body = [] { auto d = jpeg(400, 224); return std::string(d.begin(), d.end()); }()});
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        // Must come before the provider is made: the tablet flag that picks the picture type is
        // expected to match the idiom as soon as the provider exists.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(tablet ? pf::ui::Device::UserInterfaceIdiom::Pad
                                                                     : pf::ui::Device::UserInterfaceIdiom::Phone);
        listener->calls = 0;
        auto travel = provider(mediatest::webcamSettings(server.baseURL()));
        EXPECT_EQ(WebCamWCT::tabletFlag(), tablet);
        travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
        ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
        auto cam = travel->webCams()[0];
        // Asking for a picture that is not there returns null and queues a request for it; asking
        // again must not queue another.
        EXPECT_EQ(cam->getPreviewImage(), nullptr);
        EXPECT_EQ(cam->getPreviewImage(), nullptr);
        EXPECT_EQ(cam->loadingRequests().size(), 1u);  // queued once
        // Queued requests wait until this call sends them. The second report to the listener is
        // then the picture's arrival.
        travel->downloadWebCamImages();
        ASSERT_TRUE(settle([&] { return listener->calls == 2; }));
        const auto shown = cam->getPreviewImage();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->width(), tablet ? 400 : 200);
        // A picture that has arrived takes its request out of the queue, so a later download call
        // does not fetch it again.
        EXPECT_FALSE(cam->hasLoadingRequest());
    }
    std::vector<std::string> pictures;
    for (const auto& path : paths())
        if (path != kListPath) pictures.push_back(path);
    // One picture per round, in the order phone then tablet: neither kind of device fetches the
    // other's size as well.
    EXPECT_EQ(pictures, (std::vector<std::string>{"/toenail/1.jpg", "/preview/1.jpg"}));
}

TEST_F(WebCamsTravelTest, TwentyRowsFetchAtMostFiveAtATime) {
    answerList(listOf(20));
    const pf::Data picture = jpeg(200, 112);
    for (int i = 1; i <= 20; ++i) {
        // The delay keeps the transfers open long enough to overlap, without which the limit would
        // hardly be put to the test.
        server.answer("/toenail/" + std::to_string(i) + ".jpg",
                      FixtureServer::Answer{.body = std::string(picture.begin(), picture.end()), .delay = 0.02});
    }
    auto travel = provider(mediatest::webcamSettings(server.baseURL()));
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    // As the list screen does: every row shown asks for its picture, each arrival asks again.
    auto showRows = [&] {
        for (const auto& cam : travel->webCams()) cam->getPreviewImage();
        travel->downloadWebCamImages();
        // Checked after each call, since every call finds more rows waiting than it may send until
        // the queue runs low.
        EXPECT_LE(travel->downloadsInFlight(), WebCamsTravel::kMaxDownloads);
    };
    showRows();
    // Twenty rows have queued a request, but five are sent and fifteen wait for a later call.
    EXPECT_EQ(travel->downloadsInFlight(), 5);
    int seen = listener->calls;
    // The condition does work as well as waiting: whenever the count has changed it asks for the
    // rows again, which sends the next waiting requests. The end is 21 calls, one for the list and
    // one for each of the 20 pictures.
    ASSERT_TRUE(settle([&] {
        if (listener->calls != seen) {
            seen = listener->calls;
            showRows();
        }
        return listener->calls == 21;
    }));
    // The server's own count confirms the limit independently of what the provider says about
    // itself.
    EXPECT_LE(server.peakConcurrentRequests(), 5u);
    for (const auto& cam : travel->webCams()) EXPECT_TRUE(cam->image(WebCamWCT::kToenail)) << cam->webcamId();
    // The key goes to the list service only, never to the picture host.
    for (const auto& request : server.requests())
        EXPECT_EQ(request.headers.count("X-Mashape-Key"), request.path == kListPath ? 1u : 0u) << request.path;
}

TEST_F(WebCamsTravelTest, AFailedTransferIsRetriedAnUndecodablePictureIsNot) {
    answerList(listOf(2));
    const pf::Data picture = jpeg(200, 112);
    // Two bytes of an announced 5000 make a broken transfer. The next answer arrives whole but is
    // no picture, and the two must be treated differently.
    server.answer("/toenail/1.jpg", FixtureServer::Answer{.body = "xx", .announcedLength = 5000});
    server.answer("/toenail/2.jpg", FixtureServer::Answer{.body = "<html>not a picture</html>"});
    auto travel = provider(mediatest::webcamSettings(server.baseURL()));
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    auto first = travel->webCams()[0];
    auto second = travel->webCams()[1];
    first->getPreviewImage();
    second->getPreviewImage();
    travel->downloadWebCamImages();
    // Waits on the downloads and not on the listener, because the failed transfer makes no call
    // that could be counted.
    ASSERT_TRUE(settle([&] { return travel->downloadsInFlight() == 0; }));
    // The broken picture tells the delegate; the failed transfer does not.
    EXPECT_EQ(listener->calls, 2);
    // The failed transfer keeps its request in the queue; the undecodable picture loses its own.
    EXPECT_EQ(first->loadingRequests().size(), 1u);
    EXPECT_FALSE(second->hasLoadingRequest());
    EXPECT_EQ(second->getPreviewImage(), nullptr);
    EXPECT_FALSE(second->hasLoadingRequest());  // not queued again for this webcam

    server.answer("/toenail/1.jpg", FixtureServer::Answer{.body = std::string(picture.begin(), picture.end())});
    // The first webcam is not asked for its picture again: the request left in its queue is enough
    // for a second try.
    travel->downloadWebCamImages();
    ASSERT_TRUE(settle([&] { return listener->calls == 3; }));
    EXPECT_TRUE(first->getPreviewImage());
    std::size_t secondAsked = 0;
    // Each comparison adds 0 or 1, so the sum is how often the broken picture was fetched. It
    // stays at 1 although downloads were started twice.
    for (const auto& path : paths()) secondAsked += path == "/toenail/2.jpg";
    EXPECT_EQ(secondAsked, 1u);

    // A new list brings new webcams, which try again.
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    ASSERT_TRUE(settle([&] { return listener->calls == 4; }));
    // The mark against a second try belongs to the webcam object, so the new object with the same
    // id queues its picture again.
    travel->webCams()[1]->getPreviewImage();
    EXPECT_TRUE(travel->webCams()[1]->hasLoadingRequest());
}

TEST_F(WebCamsTravelTest, HttpsWithTheSessionItIsGiven) {
    // A second server beside the fixture's own, whose certificate the session has to be told to
    // trust. The provider is therefore made directly, with a session of its own, and not through
    // the helper.
    FixtureServer secure({}, FixtureServer::Scheme::Https);
    secure.answer(kListPath, FixtureServer::Answer{.body = mediatest::fixtureText("list.json")});
    pf::URLSessionConfiguration configuration = pf::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.setTrustedCertificatesFile(FixtureServer::certificateFile());
    auto session = pf::URLSession::sessionWithConfiguration(configuration);
    auto travel = WebCamsTravel::create(listener, mediatest::webcamSettings(secure.baseURL()), session);
    travel->updateWebCamsForLocation({13.405, 52.52}, 50, 5);
    ASSERT_TRUE(settle([&] { return listener->calls == 1; }));
    EXPECT_EQ(travel->getConnectionStatus(), WebCamsTravel::kConnected);
    EXPECT_EQ(travel->getWebCams().size(), 3u);
    // The page address follows the host in the settings, here the secure server's.
    EXPECT_EQ(travel->webCams()[1]->url(), secure.baseURL() + "/webcam/1234");

    // The test request sets only the status.
    travel->connect();
    EXPECT_EQ(travel->getConnectionStatus(), WebCamsTravel::kConnecting);
    // Waits for the status to change, because this request makes no call to the listener.
    ASSERT_TRUE(settle([&] { return travel->getConnectionStatus() != WebCamsTravel::kConnecting; }));
    EXPECT_EQ(travel->getConnectionStatus(), WebCamsTravel::kFailed);  // nothing lies at (0, 0)
    // The failed test request leaves the three webcams and the listener's count as they were.
    EXPECT_EQ(travel->getWebCams().size(), 3u);
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(WebCamsTravelTest, TheMapPinRingsThePictureOverATip) {
    // 40 × 30 of red: the circle's radius is 15, the pin's r 22, the canvas 44 × 64.
    const auto red = pf::ImageRenderer({40, 30}, 1, true).image([](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color(1, 0, 0, 1));
        context.fillRect({0, 0, 40, 30});
    });
    ASSERT_TRUE(red);
    // The circle takes half the picture's shorter side, 30 / 2 = 15. The pin's radius of 22 gives
    // the width 2 × 22 = 44, and the tip reaches 20 below the ring to make 64.
    const auto pin = WebCamsTravel::createpickerImage(*red);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->width(), 44);
    EXPECT_EQ(pin->height(), 64);
    const testsupport::Pixel grey{26, 26, 26, 255};
    // Distances from the centre (22, 22) explain the points: (22, 3) and (3, 22) are 19 away,
    // between 15 and 22, so they lie on the ring. (2, 2) is about 28 away and outside it. (22, 55)
    // is 33 below the centre, past the ring and in the tip.
    EXPECT_TRUE(testsupport::pixelNear(*pin, 22, 22, testsupport::kRedPixel, 2));   // the picture's middle
    EXPECT_TRUE(testsupport::pixelNear(*pin, 22, 3, grey, 2));                       // the ring above it
    EXPECT_TRUE(testsupport::pixelNear(*pin, 3, 22, grey, 2));                       // and beside it
    EXPECT_TRUE(testsupport::pixelNear(*pin, 22, 55, grey, 2));                      // the tip
    EXPECT_TRUE(testsupport::pixelNear(*pin, 2, 2, testsupport::kClearPixel, 2));    // outside the ring
    EXPECT_TRUE(testsupport::pixelNear(*pin, 4, 60, testsupport::kClearPixel, 2));   // beside the tip
}

}  // namespace
