/*
 * Checks how a delegate, held as a weak reference to a plain object, is reached through the
 * protocols it adopts. The small hosts differ in which protocol classes they inherit, so
 * delegateAs can be seen to find a protocol that is there and to come back empty for one that is
 * not. sendToDelegate and askDelegate are then run against a live host and a released one, and
 * askDelegate against a host of the wrong kind. The remaining tests pin down TestServiceDelegate
 * itself: its default answers, its overrides for one class of service, and the log it keeps of the
 * messages it receives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "VeltranoBaseFramework/data/protocols/OVAlertDescriptorDelegate.h"
#include "VeltranoBaseFramework/data/protocols/OVImageDelegate.h"
#include "VeltranoBaseFramework/data/protocols/WeakDelegate.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace {

using testsupport::TestServiceDelegate;

// The fakes carry no data. A host is handed a service as a pf::Object, so the class of the object
// is the one thing that can tell these apart.
struct FakeWeatherService : pf::Object {};
struct FakeAlertService : pf::Object {};
struct FakeGeoService : pf::Object {};
// Stand-ins named like the services the application answers other paths for.
struct OVAlertService : pf::Object {};
struct OVAlertInfoProxy : pf::Object {};
struct OVLocationIDService : pf::Object {};
struct AddOnService : pf::Object {};

// A host that implements only what is required of each protocol it adopts.
class RequiredOnlyHost : public vbase::OVAlertServiceDelegate,
                         public vbase::AddOnServiceDelegate,
                         public vbase::MapServiceDelegate,
                         public vbase::WeatherServiceDelegate {
public:
    // One override serves every base that declares a virtual function of this signature, so a
    // single copy is enough however many of the adopted protocols ask for a server. The test asks
    // this host optional questions alone, so the answer is not read.
    std::optional<std::string> serverForService(const pf::Object&) override { return "http://127.0.0.1:1"; }
    std::optional<std::string> pathForService(const pf::Object&) override { return "/veltrano"; }
    // Neither OVServiceDelegate nor WeatherServiceDelegate requires this method: the two smaller
    // hosts below can be created without it.
    void didFinishDownloadWithResult(const pf::Object&, const pf::Array&) override {}
};

// A live host that adopts the service protocol and nothing else. It serves as the counterexample
// wherever a weather or map delegate is asked for.
class ServiceOnlyHost : public vbase::OVServiceDelegate {
public:
    std::optional<std::string> serverForService(const pf::Object&) override { return std::nullopt; }
    std::optional<std::string> pathForService(const pf::Object&) override { return std::nullopt; }
};

// Offers the same two methods as ServiceOnlyHost under a different base. Since the signatures are
// equal, a difference in what delegateAs finds can come from the inheritance alone.
class WeatherOnlyHost : public vbase::WeatherServiceDelegate {
public:
    std::optional<std::string> serverForService(const pf::Object&) override { return std::nullopt; }
    std::optional<std::string> pathForService(const pf::Object&) override { return std::nullopt; }
};

// Both bases are needed. The image protocol is not a pf::Object itself: if it were, Player would
// hold two Object bases and could not be converted to shared_ptr<pf::Object> as the test does.
// Nothing is overridden, so the class can be created only as long as the protocol has no pure
// virtual method.
class Player : public pf::Object, public vbase::OVImageDelegate {};

// Answers the descriptor question without adopting the protocol.
class LookAlike : public pf::Object {
public:
    // Overrides nothing, as no protocol is among the bases. The body is not run by the test; its
    // presence is what matters.
    pf::Dictionary configForDescriptor(const vbase::OVAlertDescriptor&) { return {{"title", "Storm"}}; }
};

// The host overrides none of the methods asked here, so the default bodies of the protocols
// answer. A new optional question needs a line here, or a default that returns something goes
// unnoticed.
TEST(DelegateProtocols, OptionalQuestionsOfARequiredOnlyHostAreNotImplemented) {
    RequiredOnlyHost host;
    FakeWeatherService service;

    // For an optional result EXPECT_FALSE looks at whether an answer is there, not at what it
    // holds. A default returning an empty text instead of nullopt would fail.
    EXPECT_FALSE(host.languageForService(service));
    EXPECT_FALSE(host.localeForService(service));
    EXPECT_FALSE(host.versionForService(service));
    EXPECT_FALSE(host.versionForGribService(service));
    EXPECT_FALSE(host.productIDForService(service));
    EXPECT_FALSE(host.configURLForService(service));
    EXPECT_FALSE(host.storageURLForGUIDs());
    EXPECT_FALSE(host.serverForMenuOfService(service));
    EXPECT_FALSE(host.isTileVisible(service, nullptr));
    EXPECT_FALSE(host.urlForMenuConfigCacheOfService(service));
    EXPECT_FALSE(host.urlForMenuCacheOfService(service));
    EXPECT_FALSE(host.urlForProductionCacheOfService(service));
    EXPECT_FALSE(host.urlForGribMenuCacheOfService(service));
    EXPECT_FALSE(host.urlForGribMenuConfigCacheOfService(service));
    EXPECT_FALSE(host.backgroundTimeRemaining());
    EXPECT_FALSE(host.persistentStorePathForService(service));
}

TEST(DelegateProtocols, WeatherDelegateConformanceIsSeparateFromServiceDelegate) {
    // The shared pointers have to live until the end of the test. The checks see weak references,
    // and an expired one would make the EXPECT_FALSE lines pass without showing anything about
    // conformance.
    std::shared_ptr<pf::Object> serviceOnly = std::make_shared<ServiceOnlyHost>();
    std::shared_ptr<pf::Object> weatherOnly = std::make_shared<WeatherOnlyHost>();
    std::shared_ptr<pf::Object> both = std::make_shared<TestServiceDelegate>("http://127.0.0.1:1");
    std::weak_ptr<pf::Object> serviceOnlyRef = serviceOnly, weatherOnlyRef = weatherOnly, bothRef = both;

    EXPECT_TRUE(vbase::delegateAs<vbase::OVServiceDelegate>(serviceOnlyRef));
    // Checked in both directions: a service host is no weather host and a weather host is no
    // service host. A caller therefore has to ask for the very protocol it wants to talk to, even
    // where the questions have the same names.
    EXPECT_FALSE(vbase::delegateAs<vbase::WeatherServiceDelegate>(serviceOnlyRef));
    EXPECT_TRUE(vbase::delegateAs<vbase::WeatherServiceDelegate>(weatherOnlyRef));
    EXPECT_FALSE(vbase::delegateAs<vbase::OVServiceDelegate>(weatherOnlyRef));
    EXPECT_TRUE(vbase::delegateAs<vbase::WeatherServiceDelegate>(bothRef));
    EXPECT_TRUE(vbase::delegateAs<vbase::MapServiceDelegate>(bothRef));
    EXPECT_FALSE(vbase::delegateAs<vbase::MapServiceDelegate>(serviceOnlyRef));
}

TEST(DelegateProtocols, ConformanceNeedsTheProtocolNotJustTheMessage) {
    std::shared_ptr<pf::Object> player = std::make_shared<Player>();
    std::shared_ptr<pf::Object> lookAlike = std::make_shared<LookAlike>();
    // Both references are typed as pf::Object, so what the object can do is found out at run time
    // and not by the compiler.
    std::weak_ptr<pf::Object> playerRef = player, lookAlikeRef = lookAlike;

    EXPECT_TRUE(vbase::delegateAs<vbase::OVImageDelegate>(playerRef));
    EXPECT_FALSE(vbase::delegateAs<vbase::OVImageDelegate>(lookAlikeRef));
    EXPECT_FALSE(vbase::delegateAs<vbase::OVAlertDescriptorDelegate>(lookAlikeRef));
}

TEST(DelegateProtocols, AReleasedDelegateDropsNoticesAndAnswersNothing) {
    testsupport::TestEnvironment environment;
    auto host = std::make_shared<TestServiceDelegate>("http://127.0.0.1:1");
    std::weak_ptr<vbase::OVServiceDelegate> delegate = host;
    FakeGeoService service;
    // A notice returns nothing and a question returns a value, which is why there are two ways to
    // call. Both lambdas take the protocol by reference and so can run only with a living
    // delegate.
    auto notice = [&](vbase::OVServiceDelegate& d) { d.downloadStartedForService(service); };
    auto question = [&](vbase::OVServiceDelegate& d) { return d.serverForService(service); };

    vbase::sendToDelegate<vbase::OVServiceDelegate>(delegate, notice);
    EXPECT_EQ(vbase::askDelegate<vbase::OVServiceDelegate>(delegate, question), "http://127.0.0.1:1");
    // Messages are counted under their full name with its colons. The form that also passes a
    // location has a name of its own, downloadStartedForService:locationID:, and would not be
    // counted here.
    EXPECT_EQ(host->count("downloadStartedForService:"), 1u);

    // Drops the sole owner, so the weak reference expires at once. The notice that follows has
    // nobody left to count it; what is checked is that the call returns normally. The question has
    // to come back empty.
    host.reset();
    vbase::sendToDelegate<vbase::OVServiceDelegate>(delegate, notice);
    EXPECT_FALSE(vbase::askDelegate<vbase::OVServiceDelegate>(delegate, question));
}

TEST(DelegateProtocols, AskingANonConformingDelegateAnswersNothing) {
    auto host = std::make_shared<ServiceOnlyHost>();
    // The delegate stays alive through the whole test, unlike the released one above. What is
    // missing this time is the protocol, so the lambda has no weather delegate to be called with.
    std::weak_ptr<pf::Object> delegate = host;
    FakeWeatherService service;

    auto answer = vbase::askDelegate<vbase::WeatherServiceDelegate>(
        delegate, [&](vbase::WeatherServiceDelegate& d) { return d.serverForService(service); });

    EXPECT_FALSE(answer);
}

TEST(TestServiceDelegate, TellsServicesApartByClass) {
    testsupport::TestEnvironment environment;
    TestServiceDelegate host("http://127.0.0.1:8080");
    // Server and path are set independently for each class. The alert service gets a path of its
    // own and keeps the common server, while the geo service loses its server and keeps the common
    // path.
    host.setPathFor<FakeAlertService>("/service");
    // nullopt is an answer in its own right here: it withdraws the server for this class and does
    // not fall back to the address given to the constructor.
    host.setServerFor<FakeGeoService>(std::nullopt);
    FakeWeatherService weather;
    FakeAlertService alerts;
    FakeGeoService geo;

    EXPECT_EQ(host.serverForService(weather), "http://127.0.0.1:8080");
    EXPECT_EQ(host.pathForService(weather), "/veltrano");
    EXPECT_EQ(host.serverForService(alerts), "http://127.0.0.1:8080");
    EXPECT_EQ(host.pathForService(alerts), "/service");
    EXPECT_FALSE(host.serverForService(geo));
    EXPECT_EQ(host.pathForService(geo), "/veltrano");
}

TEST(TestServiceDelegate, AnswersTheApplicationsPathsByClassName) {
    testsupport::TestEnvironment environment;
    TestServiceDelegate host("http://127.0.0.1:8080");
    struct Case {
        // Held by reference because a copy into a pf::Object would cut the object down to its base
        // and lose the class that the lookup depends on. The services are locals declared before
        // the table and so outlive it.
        const pf::Object& service;
        const char* path;
    };
    const OVAlertService alerts;
    const OVAlertInfoProxy proxy;
    const OVLocationIDService locationIDs;
    const AddOnService addOns;
    const FakeWeatherService weather;
    const Case cases[] = {
        {alerts, "/service"}, {proxy, "/service"}, {locationIDs, "/"}, {addOns, "/veltrano"}, {weather, "/veltrano"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.pathForService(c.service), c.path) << c.service.description();
        EXPECT_EQ(host.serverForService(c.service), "http://127.0.0.1:8080") << c.service.description();
    }

    // A path set explicitly wins over the one that goes with the class name.
    host.setPathFor<OVAlertService>("/other");
    EXPECT_EQ(host.pathForService(alerts), "/other");
}

TEST(TestServiceDelegate, RecordsMessagesWithArgumentsAndThread) {
    testsupport::TestEnvironment environment;
    TestServiceDelegate host("http://127.0.0.1:8080");
    FakeWeatherService service;
    const pf::Error error("de.orvenna.WeatherService", -9998);

    std::thread worker([&] { host.downloadStartedForService(service, std::int64_t{1234}); });
    // Joining before the next message fixes the order of the log: the worker's entry is number 0
    // and the main thread's is number 1. It also makes sure the worker has finished before the log
    // is read.
    worker.join();
    host.downloadFailedForService(service, error, 1234);

    auto messages = host.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].name, "downloadStartedForService:locationID:");
    // Compares addresses, so it shows that the log names this very object and not an equal one.
    EXPECT_EQ(messages[0].service, &service);
    EXPECT_EQ(messages[0].arguments, pf::Array{1234});
    EXPECT_NE(messages[0].thread, std::this_thread::get_id());
    EXPECT_EQ(messages[1].name, "downloadFailedForService:withError:locationID:");
    EXPECT_EQ(messages[1].error, error);
    EXPECT_EQ(messages[1].thread, std::this_thread::get_id());
}

TEST(TestServiceDelegate, AnswersTheCentralStoresOptionalQuestionsAndNoOthers) {
    testsupport::TestEnvironment environment;
    TestServiceDelegate host("http://127.0.0.1:8080");
    FakeAlertService service;

    EXPECT_EQ(host.languageForService(service), "en");
    EXPECT_EQ(host.localeForService(service)->identifier(), "en_US");
    // The expected path lies in the sandbox of the test environment, so the environment has to
    // exist before the host is asked.
    EXPECT_EQ(host.configURLForService(service), environment.sandbox() / "Documents" / "AlertConfig.plist");
    EXPECT_FALSE(host.versionForService(service));
    EXPECT_FALSE(host.persistentStorePathForService(service));
    // Five questions were asked and three are listed. The version and the store path had no
    // answer, and a question without an answer is left out of the log.
    EXPECT_EQ(host.names(), (std::vector<std::string>{"languageForService:", "localeForService:",
                                                      "configURLForService:"}));

    // This is a copy: changes to it reach the host through setAnswers. Afterwards the two cases
    // are swapped, with the language unanswered and the version answered.
    auto answers = host.answers();
    answers.language.reset();
    answers.version = "3.0";
    host.setAnswers(answers);
    EXPECT_FALSE(host.languageForService(service));
    EXPECT_EQ(host.versionForService(service), "3.0");
}

}  // namespace
