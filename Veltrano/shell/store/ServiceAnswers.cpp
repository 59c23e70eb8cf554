/*
 * Answers the services' questions by sorting the asking object into content, warning or weather by
 * its runtime class, then picking host and path from that kind. The display configuration of the
 * warning types is read from the bundled property list on first demand and kept in the object. A
 * mutex guards that cache; the other answers do not touch it and take no lock.
 */
#include "Veltrano/shell/store/ServiceAnswers.h"

#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace app {

// The first matching cast wins. An unknown class is not an error: it gets the weather host and the
// general path.
ServiceAnswers::Kind ServiceAnswers::kindOf(const pf::Object& service) {
    if (dynamic_cast<const vbase::AddOnService*>(&service)) return Kind::Content;
    if (dynamic_cast<const vbase::OVAlertService*>(&service)) return Kind::Warning;
    if (dynamic_cast<const vbase::OVAlertInfoProxy*>(&service)) return Kind::Warning;
    return Kind::Weather;
}

std::string ServiceAnswers::server(const pf::Object& service) const {
    // No default case, so a compiler can warn when a new Kind is not handled here.
    switch (kindOf(service)) {
        case Kind::Content:
            return settings_.contentHost;
        case Kind::Warning:
            return settings_.warningHost;
        case Kind::Weather:
            break;
    }
    return settings_.weatherHost;
}

// Content and weather share one path and differ only in their host.
std::string ServiceAnswers::path(const pf::Object& service) {
    return kindOf(service) == Kind::Warning ? kWarningPath : kServicePath;
}

std::string ServiceAnswers::language() { return pf::Environment::current().preferredLocalization(); }

pf::Locale ServiceAnswers::locale() { return pf::Locale::current(); }

std::filesystem::path ServiceAnswers::guidStore() {
    return pf::FileManager::defaultManager().cachesDirectory() / kGUIDStoreFileName;
}

std::optional<std::filesystem::path> ServiceAnswers::alertConfig() {
    const auto documents = pf::FileManager::defaultManager().documentsDirectory();
    // Without this test an empty folder would yield a bare file name, which resolves against the
    // working directory.
    if (documents.empty()) return std::nullopt;
    return documents / kAlertConfigFileName;
}

// The caller must hold mutex_, because this fills alertTypes_ and returns a reference into it.
const pf::Dictionary& ServiceAnswers::alertTypesLocked() const {
    if (alertTypes_) return *alertTypes_;
    // Filled with an empty dictionary before reading, so a failed load is remembered too: the file
    // is tried and the failure logged once per object, not on each question.
    alertTypes_.emplace();
    const auto file = pf::Bundle::forDeliverable("Veltrano").pathForResource(kAlertDefinitionsResource, "plist");
    if (!file) {
        pf::Log::write("AlertDefinitions is missing from the application's resources");
        return *alertTypes_;
    }
    const auto definitions = pf::PropertyList::readFile(*file);
    const auto* dict = definitions ? definitions->dictionary() : nullptr;
    // Without a dictionary the iterator is a placeholder; the test of dict comes first below, so
    // it is never compared or read.
    const auto types = dict ? dict->find(kAlertTypesKey) : pf::Dictionary::const_iterator{};
    if (!dict || types == dict->end() || !types->second.dictionary()) {
        pf::Log::write("AlertDefinitions holds no AlertTypes dictionary");
        return *alertTypes_;
    }
    alertTypes_ = *types->second.dictionary();
    return *alertTypes_;
}

// Types are keyed by their decimal text, so 3 looks up "3". The entry is returned by value, so the
// caller keeps no reference into the cache once the lock is released.
pf::Dictionary ServiceAnswers::configForType(std::int64_t type) const {
    std::lock_guard lock(mutex_);
    const auto& types = alertTypesLocked();
    const auto found = types.find(std::to_string(type));
    if (found == types.end() || !found->second.dictionary()) return {};
    return *found->second.dictionary();
}

}  // namespace app
