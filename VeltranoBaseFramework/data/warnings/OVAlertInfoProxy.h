#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/OVAlertDescriptorDelegate.h"
#include "VeltranoBaseFramework/data/protocols/OVServiceDelegate.h"
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The warn-type texts of one language and locale: downloaded from the warning server's
// "AlertInfoFeed.php", kept as a keyed archive in the documents folder and renewed when the
// archive is more than 7 days old. Warnings take it as their delegate and get their texts by
// type and level; the warning settings list its warn types. Thread-safe: a download ends on the
// shared URL session's delivery queue, and readers see the old list or the new one.
class OVAlertInfoProxy final : public OVAlertDescriptorDelegate {
public:
    using WarnTypes = std::vector<std::shared_ptr<OVWarnInfoDescriptor>>;

    static constexpr double kArchiveLifetime = 604800;
    static constexpr double kTimeoutInterval = 20;

    // Loads the archive of `language` and `localeIdentifier` (deleting it first when it is more
    // than 7 days old); without one, and with a delegate, starts a download.
    OVAlertInfoProxy(std::string language, std::string localeIdentifier,
                     std::weak_ptr<OVServiceDelegate> serviceDelegate = {});

    // "AlertDescriptors_<language>X<locale>.plist" in the documents folder; characters other than
    // letters, digits, "_" and "-" become "_", so no answer of the host can leave the folder.
    static std::filesystem::path archivePath(const std::string& language, const std::string& localeIdentifier);

    // The warn types; none while there are none, and then a download starts.
    std::optional<WarnTypes> currentDescriptors();
    // Returns at once. Nothing happens while a download runs or without a delegate. A 2xx answer
    // that is a warn-type document (also one without warn types) replaces the warn types and
    // rewrites that language's archive; anything else (an error status, an empty or non-XML
    // body) changes nothing.
    void downloadDescriptorsForLanguage(const std::string& language, const std::string& localeIdentifier);

    // The texts of the last warn type of the descriptor's type and level: "severity",
    // "description", "title", "extendedTitle" and "type"; empty when none matches, and then a
    // download starts.
    pf::Dictionary configForDescriptor(const OVAlertDescriptor& descriptor) override;

    const std::string& language() const { return language_; }
    const std::string& localeIdentifier() const { return localeIdentifier_; }
    std::shared_ptr<OVServiceDelegate> serviceDelegate() const;
    void setServiceDelegate(std::weak_ptr<OVServiceDelegate> delegate);
    bool downloadInProgress() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::optional<WarnTypes> descriptors;
        bool downloadInProgress = false;
        std::weak_ptr<OVServiceDelegate> serviceDelegate;
    };

    static std::optional<WarnTypes> loadArchive(const std::filesystem::path& file);
    // `archive` is where the texts are kept: the place asked for when the download began.
    static void finishDownload(const std::shared_ptr<State>& state, const pf::Data& body, const std::string& language,
                               const std::string& localeIdentifier, const std::filesystem::path& archive);
    // Sets the flag when it was clear.
    bool beginDownload();

    const std::string language_;
    const std::string localeIdentifier_;
    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vbase
