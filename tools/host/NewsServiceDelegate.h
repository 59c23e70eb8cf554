#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/protocols/AddOnServiceDelegate.h"

namespace host {

// The host of the featured-content and news service: the feed server as its host, the read list
// where the application keeps it ("guidstore.plist" in the caches folder), and the answer to the
// request the news page is waiting for.
class NewsServiceDelegate : public vbase::AddOnServiceDelegate {
public:
    struct Answer {
        // The featured configuration (a dictionary) or a feed's items (a list).
        std::optional<pf::Value> result;
        bool failed = false;
        // May be empty: some failures come without one.
        pf::Error error;
    };

    explicit NewsServiceDelegate(std::string server);

    // Forgets the last answer, before the next request.
    void expectAnswer();
    bool answered() const;
    Answer answer() const;

    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    std::optional<std::filesystem::path> storageURLForGUIDs() override;
    void didCompleteDownload(const pf::Object& service, const pf::Value& result) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error) override;

private:
    const std::string server_;
    mutable std::mutex mutex_;
    Answer answer_;
};

}  // namespace host
