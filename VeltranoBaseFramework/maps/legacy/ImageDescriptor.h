#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VeltranoBaseFramework/data/extensions/FullTimestamp.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace pf {
class Image;
}

namespace vbase {

class SQLiteConnection;

// One picture of a legacy radar or satellite list: its time, area, kind and file, the country
// its list was loaded for, and the state of its cached file under <caches>/player. Make it
// with std::make_shared: a download started from it reports back to it. The player uses a
// picture from the main thread.
class ImageDescriptor : public pf::Object, public std::enable_shared_from_this<ImageDescriptor> {
public:
    ImageDescriptor() = default;

    // From a picture dictionary of the feed: "src", "area", "type", "baseUrl", "loadedWith" and
    // "dtg" (read by the timestamp rule). None, with a log line, when the rule refuses the time:
    // such a picture cannot be placed in its list.
    static std::shared_ptr<ImageDescriptor> withDictionary(const pf::Dictionary& dictionary);
    static FullTimestamp::Reading safeParseFullTimestamp(std::optional<std::string_view> text);
    // The text under `key` of a picture dictionary; empty when absent or not a text.
    static std::string textOf(const pf::Dictionary& picture, std::string_view key);

    // Writes the picture's row to t_data_pics; yes when it was written.
    bool writeToDB(const SQLiteConnection* db) const;
    // Forgets the shared insert statement; the next write prepares it again.
    static void finalizeStatements();

    // By time, earliest first; a picture without time comes first.
    std::partial_ordering compareDTG(const ImageDescriptor& other) const;
    // Same name, area and time.
    bool operator==(const ImageDescriptor& other) const;
    std::size_t hash() const;
    // "<dtg> <imgtype> <area> <name>"
    std::string description() const override;

    // The picture's file, none when the feed's texts make no plain path.
    std::optional<std::filesystem::path> filePath() const;
    // No while a download runs; otherwise yes when the file is missing (looked up anew).
    bool needsDownload() const;
    // The cached picture, or none. A missing file starts a download when none runs; a stale
    // forecast picture starts one too and is still shown; a file that is no picture is deleted.
    std::shared_ptr<pf::Image> imageFromDisk();
    // Marks the picture as loading and fetches its file; the delegate hears of the outcome.
    void loadImageFromNet();
    // "<baseUrl>/<name>"
    std::string URLForNetDownload() const;

    bool isLoadingFromNet() const { return isLoadingFromNet_; }
    void setIsLoadingFromNet(bool v) { isLoadingFromNet_ = v; }
    const std::optional<pf::Date>& dtg() const { return dtg_; }
    void setDtg(std::optional<pf::Date> v) { dtg_ = v; }
    const std::optional<pf::Date>& insertdtg() const { return insertdtg_; }
    void setInsertdtg(std::optional<pf::Date> v) { insertdtg_ = v; }
    const std::string& baseUrl() const { return baseUrl_; }
    void setBaseUrl(std::string v) { baseUrl_ = std::move(v); }
    const std::string& area() const { return area_; }
    void setArea(std::string v) { area_ = std::move(v); }
    const std::string& imgtype() const { return imgtype_; }
    void setImgtype(std::string v) { imgtype_ = std::move(v); }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    std::int64_t loadedWith() const { return loadedWith_; }
    void setLoadedWith(std::int64_t v) { loadedWith_ = v; }
    // Hears of downloads when it also is an OVImageDelegate.
    const std::weak_ptr<pf::Object>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<pf::Object> v) { delegate_ = std::move(v); }
    // The file's attributes as last read.
    const std::optional<pf::FileManager::Attributes>& attributes() const { return attributes_; }
    void setAttributes(std::optional<pf::FileManager::Attributes> v) { attributes_ = v; }

private:
    // Once the file was seen it is not looked for again.
    bool fileExists_ = false;
    std::atomic<bool> isLoadingFromNet_{false};
    std::optional<pf::Date> dtg_;
    std::optional<pf::Date> insertdtg_;
    std::string baseUrl_;
    std::string area_;
    std::string imgtype_;
    std::string name_;
    std::int64_t loadedWith_ = 0;
    std::weak_ptr<pf::Object> delegate_;
    std::optional<pf::FileManager::Attributes> attributes_;
};

}  // namespace vbase
