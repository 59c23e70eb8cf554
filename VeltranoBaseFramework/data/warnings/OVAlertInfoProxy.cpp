/*
 * Keeps the warn-type texts of one language and locale in memory, backed by an archive on disk and
 * refreshed by a download. Construction drops an expired archive, loads what is left and asks for
 * a download when nothing was loaded. Lookups copy the list under the mutex and work on the copy;
 * one that finds nothing asks for a download for later calls and returns at once. List, download
 * flag and delegate share one state block and its mutex, which is not recursive, so a method must
 * release it before calling another that locks.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"

#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoParser.h"
#include "VeltranoBaseFramework/data/extensions/URLEncode.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

bool isFileNameSafe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string fileNamePart(std::string text) {
    for (char& c : text) {
        // Bytes are replaced one for one, so the length stays, and different inputs can end up
        // equal: "pt/BR" and "pt_BR" both give "pt_BR".
        if (!isFileNameSafe(c)) c = '_';
    }
    return text;
}

bool isSuccess(const pf::HTTPURLResponse& response) {
    return response.statusCode() >= 200 && response.statusCode() < 300;
}

void removeIfExpired(const std::filesystem::path& file) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const auto attributes = files.attributesOfItem(file);
    if (!attributes) return;
    // The lifetime is in seconds: 604800 is 7 x 24 x 3600. An archive exactly that old is still
    // kept.
    if (pf::Date::now().timeIntervalSinceDate(attributes->creationDate) <= OVAlertInfoProxy::kArchiveLifetime) return;
    if (pf::Error error = files.removeItem(file)) {
        pf::Log::write("Old warn-type archive could not be removed: " + error.description());
    }
}

void takeIfMatching(pf::Dictionary& answer, const OVWarnInfoDescriptor& warnType, const OVAlertDescriptor& alert) {
    // An absent value on either side is no match, even when both are absent.
    if (!warnType.severity() || !alert.severity() || !(*warnType.severity() == *alert.severity())) return;
    if (!warnType.warnId() || !alert.type() || !(*warnType.warnId() == *alert.type())) return;
    // An earlier match is wiped first, so the last one wins and none of its predecessor's optional
    // texts stay behind: if the first match has a title and the second has none, the answer has no
    // title. Severity and type are set on each match, so an empty answer means that nothing
    // matched.
    answer.clear();
    answer.emplace("severity", warnType.severity()->toValue());
    answer.emplace("type", warnType.warnId()->toValue());
    if (warnType.longDescription()) answer.emplace("description", *warnType.longDescription());
    if (warnType.title()) answer.emplace("title", *warnType.title());
    if (warnType.extendedTitle()) answer.emplace("extendedTitle", *warnType.extendedTitle());
}

}  // namespace

OVAlertInfoProxy::OVAlertInfoProxy(std::string language, std::string localeIdentifier,
                                   std::weak_ptr<OVServiceDelegate> serviceDelegate)
    : language_(std::move(language)), localeIdentifier_(std::move(localeIdentifier)) {
    state_->serviceDelegate = std::move(serviceDelegate);
    const std::filesystem::path file = archivePath(language_, localeIdentifier_);
    removeIfExpired(file);
    state_->descriptors = loadArchive(file);
    if (!state_->descriptors) downloadDescriptorsForLanguage(language_, localeIdentifier_);
}

std::filesystem::path OVAlertInfoProxy::archivePath(const std::string& language, const std::string& localeIdentifier) {
    const std::string name = "AlertDescriptors_" + fileNamePart(language) + "X" + fileNamePart(localeIdentifier) + ".plist";
    return pf::FileManager::defaultManager().documentsDirectory() / name;
}

std::optional<OVAlertInfoProxy::WarnTypes> OVAlertInfoProxy::loadArchive(const std::filesystem::path& file) {
    if (!pf::FileManager::defaultManager().fileExists(file)) return std::nullopt;
    pf::Error error;
    const auto root = pf::KeyedUnarchiver::unarchiveObjectWithFile(
        {pf::KeyedUnarchiver::allowedClass<OVWarnInfoDescriptor>()}, file, &error);
    const pf::Array* list = root ? root->array() : nullptr;
    if (!list) {
        pf::Log::write("Warn-type archive is unreadable and counts as none: " + error.description());
        return std::nullopt;
    }
    WarnTypes warnTypes;
    for (const pf::Value& entry : *list) {
        // Entries of another class are skipped. An archive with an empty list still gives a list,
        // not none, so the constructor starts no download for it.
        if (auto warnType = entry.objectAs<OVWarnInfoDescriptor>()) warnTypes.push_back(std::move(warnType));
    }
    return warnTypes;
}

std::optional<OVAlertInfoProxy::WarnTypes> OVAlertInfoProxy::currentDescriptors() {
    std::optional<WarnTypes> current;
    {
        const std::lock_guard lock(state_->mutex);
        current = state_->descriptors;
    }
    // The lock is released by now, as the download takes the same mutex. The caller still gets
    // none from this call; a downloaded list shows up in a later one.
    if (!current) downloadDescriptorsForLanguage(language_, localeIdentifier_);
    return current;
}

bool OVAlertInfoProxy::beginDownload() {
    const std::lock_guard lock(state_->mutex);
    // Test and set happen under one lock, so of two threads asking at once only one gets true.
    // Whoever gets true must see to it that the flag is cleared again, or no further download
    // could start.
    if (state_->downloadInProgress) return false;
    state_->downloadInProgress = true;
    return true;
}

void OVAlertInfoProxy::downloadDescriptorsForLanguage(const std::string& language,
                                                      const std::string& localeIdentifier) {
    const auto delegate = serviceDelegate();
    // The delegate is checked first: beginDownload() sets the flag, and leaving after that without
    // a delegate would block later downloads.
    if (!delegate || !beginDownload()) return;
    const auto server = delegate->serverForService(*this);
    const auto path = delegate->pathForService(*this);
    // The completion captures this shared state and not the proxy, so it stays valid when the
    // proxy is destroyed during the transfer.
    const std::shared_ptr<State> state = state_;
    if (!server || !path) {
        pf::Log::write("No warning server for the warn-type texts");
        const std::lock_guard lock(state->mutex);
        state->downloadInProgress = false;
        return;
    }
    const std::string url = *server + *path + "/AlertInfoFeed.php?language=" + urlencode(language) +
                            "&locale=" + urlencode(localeIdentifier);
    const pf::URLRequest request(url, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kTimeoutInterval);
    const std::filesystem::path archive = archivePath(language, localeIdentifier);
    pf::URLSession::shared()
        .dataTaskWithRequest(request,
                             [state, language, localeIdentifier, archive](pf::Data data,
                                                                 std::optional<pf::HTTPURLResponse> response,
                                                                 pf::Error error) {
                                 if (!response) {
                                     pf::Log::write("Warn-type download failed: " + error.description());
                                 } else if (!isSuccess(*response)) {
                                     pf::Log::write("Warn-type download answered status " +
                                                    std::to_string(response->statusCode()));
                                 } else {
                                     finishDownload(state, data, language, localeIdentifier, archive);
                                 }
                                 // Cleared on success and failure alike, and only after
                                 // finishDownload() has put the new list in place. That method
                                 // locks the same mutex, so the lock cannot be taken any earlier.
                                 const std::lock_guard lock(state->mutex);
                                 state->downloadInProgress = false;
                             })
        ->resume();
}

void OVAlertInfoProxy::finishDownload(const std::shared_ptr<State>& state, const pf::Data& body,
                                      const std::string& language, const std::string& localeIdentifier,
                                      const std::filesystem::path& archive) {
    const auto result = OVAlertInfoParser::readAlertInfoData(body, language, localeIdentifier);
    if (!result) {
        pf::Log::write("Warn-type answer is no feed; the warn types stay as they were");
        return;
    }
    const pf::Value list = pf::Value(*result)[kWarningList];
    WarnTypes warnTypes;
    if (const pf::Array* entries = list.array()) {
        for (const pf::Value& entry : *entries) {
            if (auto warnType = entry.objectAs<OVWarnInfoDescriptor>()) warnTypes.push_back(std::move(warnType));
        }
    }
    {
        // Only the swap is locked; parsing came before and the file is written after, so readers
        // do not wait for either. A failed write leaves the new list in use in memory.
        const std::lock_guard lock(state->mutex);
        state->descriptors = warnTypes;
    }
    pf::Error error;
    if (!pf::KeyedArchiver::archiveRootObject(list, archive, &error)) {
        pf::Log::write("Warn-type archive could not be written: " + error.description());
    }
}

pf::Dictionary OVAlertInfoProxy::configForDescriptor(const OVAlertDescriptor& descriptor) {
    std::optional<WarnTypes> current;
    {
        const std::lock_guard lock(state_->mutex);
        current = state_->descriptors;
    }
    pf::Dictionary answer;
    // The list is walked to its end, since a later match replaces an earlier one. While no entry
    // fits, each call asks for a download again, and beginDownload() turns it away as long as one
    // runs.
    for (const auto& warnType : current.value_or(WarnTypes{})) takeIfMatching(answer, *warnType, descriptor);
    if (answer.empty()) downloadDescriptorsForLanguage(language_, localeIdentifier_);
    return answer;
}

std::shared_ptr<OVServiceDelegate> OVAlertInfoProxy::serviceDelegate() const {
    const std::lock_guard lock(state_->mutex);
    return state_->serviceDelegate.lock();
}

void OVAlertInfoProxy::setServiceDelegate(std::weak_ptr<OVServiceDelegate> delegate) {
    const std::lock_guard lock(state_->mutex);
    state_->serviceDelegate = std::move(delegate);
}

bool OVAlertInfoProxy::downloadInProgress() const {
    const std::lock_guard lock(state_->mutex);
    return state_->downloadInProgress;
}

}  // namespace vbase
