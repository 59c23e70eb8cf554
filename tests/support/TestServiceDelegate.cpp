/*
 * Plays the delegate of the services under test: it answers their questions from values a test can
 * set and logs what they tell it. Plain notices go straight to record, while most questions go
 * through answered, which logs a question only if there is an answer to give. Server and path
 * questions are logged in either case and look at a per-class entry before the fallbacks. One
 * mutex guards the answers, the per-class maps and the log, and it is released before another
 * locking method is called, since those take it again.
 */
#include "tests/support/TestServiceDelegate.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"

namespace testsupport {

namespace {

// The asking object's class name without its namespaces, so that a test's stand-in in an
// anonymous namespace is answered like the service it stands in for.
std::string classNameOf(const pf::Object& object) {
    // The typeid of a reference to a polymorphic object names its dynamic class, not pf::Object.
    // The demangled text is allocated with malloc, hence std::free, and the mangled name is used
    // if demangling fails.
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), &std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : typeid(object).name();
    // rfind gives the start of the last "::", so two characters are skipped:
    // "testsupport::(anonymous namespace)::OVAlertService" becomes "OVAlertService". A name
    // without "::" is returned whole.
    const std::size_t lastColon = name.rfind("::");
    return lastColon == std::string::npos ? name : name.substr(lastColon + 2);
}

// The application's central store answers "/service" for the warning service and its text
// proxy; its delegate of the location-identifier service answers "/".
std::optional<std::string> applicationPathFor(const pf::Object& service) {
    // Compared by name rather than by type, so a class derived from one of these under another
    // name gets none here and falls through to the delegate's own path.
    const std::string name = classNameOf(service);
    if (name == "OVAlertService" || name == "OVAlertInfoProxy") {
        return "/service";
    }
    if (name == "OVLocationIDService") {
        return "/";
    }
    return std::nullopt;
}

// Reads the environment at the moment of the call, which is the delegate's construction. A
// TestEnvironment must therefore exist before the delegate, or the two file paths point into
// another sandbox; later changes to the environment do not reach these answers. Fields not set
// here keep the defaults of Answers.
TestServiceDelegate::Answers centralStoreAnswers() {
    const pf::Environment& env = pf::Environment::current();
    TestServiceDelegate::Answers answers;
    answers.language = env.preferredLocalization();
    answers.locale = pf::Locale(env.localeIdentifier());
    answers.configURL = env.sandboxRoot() / "Documents" / "AlertConfig.plist";
    answers.storageURLForGUIDs = env.sandboxRoot() / "Library" / "Caches" / "guidstore.plist";
    return answers;
}

}  // namespace

TestServiceDelegate::TestServiceDelegate(std::string server, std::string path)
    : server_(std::move(server)), path_(std::move(path)), answers_(centralStoreAnswers()) {}

// Returns a copy, so editing it changes nothing by itself. To change one answer, take the copy,
// edit the field and pass the whole set to setAnswers.
TestServiceDelegate::Answers TestServiceDelegate::answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
}

// Replaces every field at once: a freshly made Answers would also drop the language, locale and
// file paths filled in at construction.
void TestServiceDelegate::setAnswers(Answers answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
}

// A snapshot, which messages arriving later from other threads do not disturb.
std::vector<TestServiceDelegate::Message> TestServiceDelegate::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

// Names in the order they were logged, repeats included, so a test can compare a whole sequence.
std::vector<std::string> TestServiceDelegate::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(messages_.size());
    for (const Message& message : messages_) {
        names.push_back(message.name);
    }
    return names;
}

// The full name must match: "downloadStartedForService:" does not count
// "downloadStartedForService:locationID:", which is logged as a message of its own.
std::size_t TestServiceDelegate::count(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(messages_.begin(), messages_.end(), [name](const Message& m) { return m.name == name; }));
}

// Empties only the log; the answers and the per-class entries stay as set.
void TestServiceDelegate::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

// An answer of none is stored as an entry too. It means that the class gets no answer, which
// differs from having no entry and so getting the fallback.
void TestServiceDelegate::setAnswerFor(AnswerMap& map, std::type_index serviceClass,
                                       std::optional<std::string> answer) {
    std::lock_guard lock(mutex_);
    map.insert_or_assign(serviceClass, std::move(answer));
}

// The outer optional says whether the test made an entry for the class, the inner one is the
// answer itself, which may be none. Callers must keep the two apart.
std::optional<std::optional<std::string>> TestServiceDelegate::answerFor(const AnswerMap& map,
                                                                         const pf::Object& service) const {
    std::lock_guard lock(mutex_);
    // Looks up the exact dynamic class, so an entry for a base class does not serve its
    // subclasses.
    auto found = map.find(std::type_index(typeid(service)));
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

void TestServiceDelegate::record(Message message) {
    // Taken on the calling thread, whatever the caller put in that field, so a test can tell on
    // which thread a message arrived.
    message.thread = std::this_thread::get_id();
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

// For messages without an error or a descriptor. The service is null for those that name no
// sender.
void TestServiceDelegate::record(std::string name, const pf::Object* service, pf::Array arguments) {
    record(Message{std::move(name), service, std::move(arguments), {}, nullptr, {}});
}

// The member pointer selects the field: &Answers::version reads answers_.version, and T follows
// from that field's type.
template <class T>
std::optional<T> TestServiceDelegate::answered(std::string name, const pf::Object* service,
                                               std::optional<T> Answers::*member) {
    std::optional<T> answer;
    {
        // The lock ends with this block because record takes the same mutex.
        std::lock_guard lock(mutex_);
        answer = answers_.*member;
    }
    // A question that has no answer leaves no trace in the log, so a test cannot count it.
    if (answer) {
        record(std::move(name), service);
    }
    return answer;
}

// OVServiceDelegate and WeatherServiceDelegate

std::optional<std::string> TestServiceDelegate::serverForService(const pf::Object& service) {
    record("serverForService:", &service);
    // value_or replaces only a missing entry. With no entry the result is server_; with an entry
    // of none the result stays none.
    return answerFor(servers_, service).value_or(server_);
}

std::optional<std::string> TestServiceDelegate::pathForService(const pf::Object& service) {
    record("pathForService:", &service);
    // The entry set by the test wins, even when it is none. Next comes the path the application
    // gives for the class name, and path_ is last: without an entry, OVLocationIDService gets "/"
    // whatever path_ holds.
    if (auto set = answerFor(paths_, service)) {
        return *set;
    }
    return applicationPathFor(service).value_or(path_);
}

void TestServiceDelegate::downloadStartedForService(const pf::Object& service) {
    record("downloadStartedForService:", &service);
}

void TestServiceDelegate::downloadCompleteForService(const pf::Object& service) {
    record("downloadCompleteForService:", &service);
}

void TestServiceDelegate::downloadNotNeededForService(const pf::Object& service) {
    record("downloadNotNeededForService:", &service);
}

void TestServiceDelegate::downloadFailedForService(const pf::Object& service, const pf::Error& error) {
    // The error travels in the message's own field, and the arguments stay empty.
    record(Message{"downloadFailedForService:withError:", &service, {}, error, nullptr, {}});
}

std::optional<std::string> TestServiceDelegate::languageForService(const pf::Object& service) {
    return answered("languageForService:", &service, &Answers::language);
}

std::optional<pf::Locale> TestServiceDelegate::localeForService(const pf::Object& service) {
    return answered("localeForService:", &service, &Answers::locale);
}

std::optional<std::string> TestServiceDelegate::versionForService(const pf::Object& service) {
    return answered("versionForService:", &service, &Answers::version);
}

std::optional<std::string> TestServiceDelegate::versionForGribService(const pf::Object& service) {
    return answered("versionForGribService:", &service, &Answers::gribVersion);
}

std::optional<std::string> TestServiceDelegate::productIDForService(const pf::Object& service) {
    return answered("productIDForService:", &service, &Answers::productID);
}

// GeoServiceDelegate

void TestServiceDelegate::searchReceivedForService(const pf::Object& service, const pf::Dictionary& result) {
    // The dictionary is wrapped as one value, so the arguments hold a single element and not the
    // dictionary's entries.
    record("searchReceivedForService:result:", &service, {pf::Value(result)});
}

// OVAlertServiceDelegate

std::optional<std::filesystem::path> TestServiceDelegate::configURLForService(const pf::Object& service) {
    return answered("configURLForService:", &service, &Answers::configURL);
}

// AddOnServiceDelegate

std::optional<std::filesystem::path> TestServiceDelegate::storageURLForGUIDs() {
    // This question carries no service, so it is logged with a null one.
    return answered("storageURLForGUIDs", nullptr, &Answers::storageURLForGUIDs);
}

void TestServiceDelegate::didCompleteDownload(const pf::Object& service, const pf::Value& result) {
    record("service:didCompleteDownload:", &service, {result});
}

// MapServiceDelegate

void TestServiceDelegate::didFinishDownloadWithResult(const pf::Object& service, const pf::Array& groups) {
    record("service:didFinishDownloadWithResult:", &service, {pf::Value(groups)});
}

std::optional<std::string> TestServiceDelegate::serverForMenuOfService(const pf::Object& service) {
    return answered("serverForMenuOfService:", &service, &Answers::menuServer);
}

void TestServiceDelegate::didFinishGribMenuDownloadWithResult(const pf::Object& service, const pf::Array& entries) {
    record("service:didFinishGribMenuDownloadWithResult:", &service, {pf::Value(entries)});
}

void TestServiceDelegate::didFinishGribProductionDownloadWithResult(const pf::Object& service,
                                                                    const pf::Value& result,
                                                                    const std::string& parameter,
                                                                    std::int32_t pressureLevel) {
    // The arguments keep the order of the name's parts: the result at 0, the parameter at 1 and
    // the pressure level at 2.
    record("service:didFinishGribProductionDownloadWithResult:parameter:pressureLevel:", &service,
           {result, pf::Value(parameter), pf::Value(pressureLevel)});
}

void TestServiceDelegate::didFinishProductionDownloadWithResult(const pf::Object& service,
                                                                const pf::Array& frameTimes,
                                                                const std::string& parameter) {
    record("service:didFinishProductionDownloadWithResult:parameter:", &service,
           {pf::Value(frameTimes), pf::Value(parameter)});
}

void TestServiceDelegate::didFinishProductionDownloadWithDicts(const pf::Object& service, const pf::Array& frames,
                                                               const std::string& parameter) {
    record("service:didFinishProductionDownloadWithDicts:parameter:", &service,
           {pf::Value(frames), pf::Value(parameter)});
}

void TestServiceDelegate::didLoadImageForImageDescriptor(
    const std::shared_ptr<vbase::KEImageDescriptor>& descriptor) {
    // The callback does not say which service loaded the image, so the logged service is null; the
    // failure message below does have one.
    record(Message{"didLoadImageForImageDescriptor:", nullptr, {}, {}, descriptor, {}});
}

void TestServiceDelegate::didFailLoadForImageDescriptor(
    const pf::Object& service, const std::shared_ptr<vbase::KEImageDescriptor>& descriptor) {
    record(Message{"service:didFailLoadForImageDescriptor:", &service, {}, {}, descriptor, {}});
}

std::optional<bool> TestServiceDelegate::isTileVisible(const pf::Object& service,
                                                       const std::shared_ptr<vbase::KEImageDescriptor>& descriptor) {
    // Follows the rule of answered, logging only when there is an answer, but builds the message
    // itself because the descriptor has to go with it. answers() has released the lock by the time
    // record takes it.
    std::optional<bool> answer = answers().tileVisible;
    if (answer) {
        record(Message{"service:isTileVisible:", &service, {}, {}, descriptor, {}});
    }
    return answer;
}

std::optional<std::filesystem::path> TestServiceDelegate::urlForMenuConfigCacheOfService(const pf::Object& service) {
    return answered("urlForMenuConfigCacheOfService:", &service, &Answers::menuConfigCache);
}

std::optional<std::filesystem::path> TestServiceDelegate::urlForMenuCacheOfService(const pf::Object& service) {
    return answered("urlForMenuCacheOfService:", &service, &Answers::menuCache);
}

std::optional<std::filesystem::path> TestServiceDelegate::urlForProductionCacheOfService(const pf::Object& service) {
    return answered("urlForProductionCacheOfService:", &service, &Answers::productionCache);
}

std::optional<std::filesystem::path> TestServiceDelegate::urlForGribMenuCacheOfService(const pf::Object& service) {
    return answered("urlForGribMenuCacheOfService:", &service, &Answers::gribMenuCache);
}

std::optional<std::filesystem::path> TestServiceDelegate::urlForGribMenuConfigCacheOfService(
    const pf::Object& service) {
    return answered("urlForGribMenuConfigCacheOfService:", &service, &Answers::gribMenuConfigCache);
}

// Asked without a service as well. The value is whatever the test set and does not count down.
std::optional<double> TestServiceDelegate::backgroundTimeRemaining() {
    return answered("backgroundTimeRemaining", nullptr, &Answers::backgroundTimeRemaining);
}

// WeatherServiceDelegate

std::optional<std::filesystem::path> TestServiceDelegate::persistentStorePathForService(const pf::Object& service) {
    return answered("persistentStorePathForService:", &service, &Answers::persistentStorePath);
}

void TestServiceDelegate::downloadStartedForService(const pf::Object& service, std::int64_t locationID) {
    // The cast fixes the stored type as long long, whichever type std::int64_t is on the platform.
    record("downloadStartedForService:locationID:", &service, {pf::Value(static_cast<long long>(locationID))});
}

void TestServiceDelegate::downloadStartedForService(const pf::Object& service, const pf::Dictionary& userInfo) {
    record("downloadStartedForService:userInfo:", &service, {pf::Value(userInfo)});
    const pf::Value* type = pf::find(userInfo, vbase::OVMeteoUpdatedTypeKey);
    // Only a full update of a WeatherService, or of a class derived from it, goes on to the
    // notification. The null check must come before the comparison, which dereferences type; user
    // info without the key ends here, already logged.
    if (!dynamic_cast<const vbase::WeatherService*>(&service) || !type || *type != pf::Value(vbase::OVMeteoUpdatedTypeFull)) {
        return;
    }
    // Posted after the message is logged and with no lock held, so an observer finds the message
    // in the log and may call this delegate.
    pf::NotificationCenter::defaultCenter().post(kWeatherServiceDidStartDownloading, this, userInfo);
}

void TestServiceDelegate::downloadCompleteForService(const pf::Object& service, std::int64_t locationID) {
    record("downloadCompleteForService:locationID:", &service, {pf::Value(static_cast<long long>(locationID))});
}

void TestServiceDelegate::downloadNotNeededForService(const pf::Object& service, std::int64_t locationID) {
    record("downloadNotNeededForService:locationID:", &service, {pf::Value(static_cast<long long>(locationID))});
}

void TestServiceDelegate::downloadFailedForService(const pf::Object& service, const pf::Error& error,
                                                   std::int64_t locationID) {
    // Logs both the location, as the only argument, and the error in its own field.
    record(Message{"downloadFailedForService:withError:locationID:", &service,
                   {pf::Value(static_cast<long long>(locationID))}, error, nullptr, {}});
}

}  // namespace testsupport
