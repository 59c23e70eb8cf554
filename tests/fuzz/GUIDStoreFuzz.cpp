// Feeds arbitrary bytes to the news list's read marks as their file ("guidstore.plist"). Every
// input goes through the readings: each mark listed is found again, the unread count of a cached
// feed is its items less those marked, and bytes that hold no list are kept aside as they were. A
// few (FewInputs.h) also go through the writes: a new mark is found afterwards and loses none
// listed before, and a clearing keeps the marks made after its date. Nothing may crash.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FewInputs.h"
#include "VeltranoBaseFramework/data/protocols/AddOnServiceDelegate.h"
#include "VeltranoBaseFramework/maps/content/AddOnContentCache.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"
#include "tests/support/KeptAside.h"

namespace {

// A write costs a few hundred readings.
constexpr std::uint32_t kWritesOneIn = 16;
// The marks checked one by one; a longer list adds time, not paths.
constexpr std::size_t kMarksChecked = 16;
constexpr const char* kFeed = "https://news.veltrano.example/feed.rss";
// The items of the cached feed: two the seeds mark read, and one without a GUID, never marked.
const std::vector<std::optional<std::string>> kItems{"https://news.veltrano.example/2026/12/storm-front",
                                                     "https://news.veltrano.example/2026/12/frost-night", std::nullopt};
constexpr const char* kNewMark = "https://news.veltrano.example/2026/12/fuzz";
// 2020-01-01: the seeds' marks lie on both sides of it.
const pf::Date kClearedBefore(1577836800);

void check(bool rule) {
    if (!rule) std::abort();
}

// Answers where the marks are kept; the service asks for nothing else.
class Host : public vbase::AddOnServiceDelegate {
public:
    explicit Host(std::filesystem::path file) : file_(std::move(file)) {}
    std::optional<std::string> serverForService(const pf::Object&) override { return std::nullopt; }
    std::optional<std::string> pathForService(const pf::Object&) override { return std::nullopt; }
    std::optional<std::filesystem::path> storageURLForGUIDs() override { return file_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

struct World {
    World() {
        const auto folder = std::filesystem::temp_directory_path() / ("veltrano-guid-store-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        pf::Environment::current().setSandboxRoot(folder);
        host = std::make_shared<Host>(folder / "guidstore.plist");
        service = std::make_shared<vbase::AddOnService>();
        service->setServiceDelegate(host);
        pf::Array items;
        for (const auto& guid : kItems) {
            auto item = std::make_shared<vbase::RSSItem>();
            item->setGuidUrl(guid);
            items.emplace_back(std::static_pointer_cast<pf::Object>(item));
        }
        vbase::AddOnContentCache::shared().store(kFeed, pf::Date::now().dateByAddingTimeInterval(1e9), pf::Value(items));
    }
    std::shared_ptr<Host> host;
    std::shared_ptr<vbase::AddOnService> service;
};

World& world() {
    static World made;
    return made;
}

bool holds(const std::vector<std::string>& marks, const std::string& guid) {
    return std::find(marks.begin(), marks.end(), guid) != marks.end();
}

// What the news list and the side menu read of the marks.
std::vector<std::string> read(vbase::AddOnService& service) {
    const std::vector<std::string> marks = service.wasReadGUIDs();
    for (std::size_t at = 0; at < marks.size() && at < kMarksChecked; ++at) check(service.checkWasReadGUID(marks[at]));
    const auto unread = static_cast<std::size_t>(std::count_if(
        kItems.begin(), kItems.end(), [&](const auto& guid) { return !guid || !holds(marks, *guid); }));
    check(service.unreadItemsForLink(kFeed) == unread);
    return marks;
}

// A mark added and a clearing, as a tap and the maintenance pass make them.
void write(vbase::AddOnService& service, const std::vector<std::string>& before) {
    const bool listed = holds(before, kNewMark);
    const bool marked = service.markWasReadGUID(kNewMark);
    if (marked) {
        check(service.checkWasReadGUID(kNewMark));
        const std::vector<std::string> after = service.wasReadGUIDs();
        for (const std::string& guid : before) check(holds(after, guid));
    }
    // A mark made now, after the date, survives a clearing.
    if (service.clearWasReadListBeforeDate(kClearedBefore) && marked && !listed) check(service.checkWasReadGUID(kNewMark));
}

// Bytes that are no list of marks are kept aside as they were, and go, so the run leaves no pile
// of them; a list that reads stays in place.
void keptAsWritten(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    const auto aside = testsupport::keptAside(file);
    if (!aside) return;
    check(!std::filesystem::exists(file));
    std::ifstream in(*aside, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    check(held == std::string(reinterpret_cast<const char*>(data), size));
    std::filesystem::remove(*aside);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    {
        std::ofstream out(w.host->file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<std::string> marks = read(*w.service);
    keptAsWritten(w.host->file(), data, size);
    if (fewinputs::chosen(!marks.empty(), data, size, kWritesOneIn)) write(*w.service, marks);
    return 0;
}
