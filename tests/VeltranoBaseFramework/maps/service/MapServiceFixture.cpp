/*
 * Sets up a map service that talks to a local test server and gives tests the means to change and
 * observe the exchange. A request reaches answer, which picks a reply by the method named in the
 * query: first an answer set for that method, then the menu or frame bodies, else status 400. The
 * setters and answer share one mutex, so a test can swap a body while requests are under way. The
 * waiting helpers run the main loop, without which messages posted there would not reach the
 * delegate.
 */
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"

#include <fstream>
#include <sstream>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/URLSession.h"

namespace testsupport {

namespace {

constexpr const char* kServicePath = "//MapService.php";

// The value of `name` in a raw query; empty when absent.
std::string queryValue(const std::string& query, const std::string& name) {
    // The equals sign belongs to the key, so that a longer parameter name with the same beginning
    // does not match. In "a=1&method=getParameters" the first pair ends at index 3, the search
    // goes on at 4, and "getParameters" is returned. Values are returned raw, without
    // percent-decoding.
    const std::string key = name + "=";
    std::size_t at = 0;
    while (at < query.size()) {
        const std::size_t end = query.find('&', at);
        const std::string pair = query.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (pair.rfind(key, 0) == 0) return pair.substr(key.size());
        // Without this break, npos + 1 would wrap to 0 and the loop would start over for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {};
}

// As the frame-list feed writes its times.
std::string feedTime(pf::Date date) {
    // Fixed locale and time zone keep the text the same whatever the settings of the machine.
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::utc());
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZ");
    return formatter.stringFromDate(date);
}

}  // namespace

MapServiceFixture::MapServiceFixture()
    : menuBody_(fixtureText("map-menu.xml")),
      gribMenuBody_(fixtureText("pressure-levels.xml")),
      framesBody_([](const std::string& parameter, const std::string& level) {
          return frameList(parameter, 3, pf::Date(1767225600), level);
      }),
      delegate(std::make_shared<TestServiceDelegate>(server.baseURL(), "")),
      service(std::make_shared<vbase::MapService>()) {
    auto answers = delegate->answers();
    answers.language = "en";
    answers.locale = pf::Locale("en_US");
    answers.productID = "de.orvenna.veltrano";
    answers.version = "3.0";
    delegate->setAnswers(answers);
    service->setServiceDelegate(delegate);
    // The handler holds a bare pointer to this fixture, so requests must not outlive it; the
    // destructor waits for that reason.
    server.answer(kServicePath, FixtureServer::Handler([this](const FixtureServer::Request& r) { return answer(r); }));
}

MapServiceFixture::~MapServiceFixture() {
    // Requests still under way finish before the server goes.
    service->productionLoadingQueue().waitUntilAllOperationsAreFinished();
    pf::RunLoop::main().runUntilIdle();
}

FixtureServer::Answer MapServiceFixture::answer(const FixtureServer::Request& request) {
    const std::string method = queryValue(request.query, "method");
    std::lock_guard lock(mutex_);
    // Checked first, so an answer set for a method hides the bodies, and stays in force until it
    // is replaced.
    if (const auto set = methodAnswers_.find(method); set != methodAnswers_.end()) return set->second;
    if (method == "getParameters") return {.body = menuBody_, .contentType = "text/xml"};
    if (method == "getGribParameters") return {.body = gribMenuBody_, .contentType = "text/xml"};
    if (method == "getDtgsForParameter" || method == "getDtgsForGribParameter") {
        // The body function runs while mutex_ is held, so a function given to setFramesBody must
        // not call the setters. A query without a pressure level passes an empty string, and
        // frameList then leaves out the height.
        return {.body = framesBody_(queryValue(request.query, "parameter"), queryValue(request.query, "pressurelevel")),
                .contentType = "text/xml"};
    }
    return {.status = 400, .body = "unknown method"};
}

void MapServiceFixture::setMenuBody(std::string body) {
    std::lock_guard lock(mutex_);
    menuBody_ = std::move(body);
}

void MapServiceFixture::setGribMenuBody(std::string body) {
    std::lock_guard lock(mutex_);
    gribMenuBody_ = std::move(body);
}

void MapServiceFixture::setFramesBody(FramesBody body) {
    std::lock_guard lock(mutex_);
    framesBody_ = std::move(body);
}

void MapServiceFixture::setMethodAnswer(const std::string& method, FixtureServer::Answer answer) {
    std::lock_guard lock(mutex_);
    methodAnswers_[method] = std::move(answer);
}

std::vector<FixtureServer::Request> MapServiceFixture::requestsFor(const std::string& method) const {
    std::vector<FixtureServer::Request> found;
    // Counts whatever the server received since its start, including requests answered with an
    // error.
    for (auto& request : server.requests()) {
        if (queryValue(request.query, "method") == method) found.push_back(request);
    }
    return found;
}

bool MapServiceFixture::waitFor(const std::string& name, std::size_t count) {
    // Gives up after 15 seconds and returns false. The count is a minimum over all messages the
    // delegate holds, so a message from an earlier request can satisfy it.
    return pf::RunLoop::main().runUntil([&] { return delegate->count(name) >= count; }, 15.0);
}

bool MapServiceFixture::waitForRequests(const std::string& method, std::size_t count) {
    const bool arrived = pf::RunLoop::main().runUntil([&] { return requestsFor(method).size() >= count; }, 15.0);
    // The request's arrival does not mean its answer was handled; this runs what is already queued
    // on the main loop before the test goes on.
    pf::RunLoop::main().runUntilIdle();
    return arrived;
}

std::vector<TestServiceDelegate::Message> MapServiceFixture::messagesNamed(const std::string& name) const {
    std::vector<Message> found;
    for (auto& message : delegate->messages()) {
        if (message.name == name) found.push_back(message);
    }
    return found;
}

std::string MapServiceFixture::frameList(const std::string& parameter, std::size_t count, pf::Date first,
                                         const std::string& height) {
    std::ostringstream xml;
    xml << "<MapService><MapParameterProductionFeed parameter=\"" << parameter << "\"";
    if (!height.empty()) xml << " height=\"" << height << "\"";
    xml << ">";
    // Newest first, as servers tend to list them: the service sorts.
    for (std::size_t i = count; i-- > 0;) {
        // Times are 300 seconds apart. With a count of 3, i runs 2, 1, 0 and gives first + 600,
        // first + 300 and first; a count of 0 gives a feed without times.
        const pf::Date time(first.timeIntervalSince1970() + 300.0 * static_cast<double>(i));
        xml << "<Time dtg=\"" << feedTime(time) << "\" mtime=\"" << feedTime(time) << "\"/>";
    }
    xml << "</MapParameterProductionFeed></MapService>";
    return xml.str();
}

std::string MapServiceFixture::fixtureText(const std::string& name) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an
    // empty string here, not an error.
    std::ifstream in(TestEnvironment::fixture("maps/" + name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace testsupport
