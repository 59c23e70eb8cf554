#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"

namespace vbase {

// One news item of an RSS feed. Every field may be missing.
class RSSItem : public pf::Object {
public:
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
    const std::optional<std::string>& desc() const { return desc_; }
    void setDesc(std::optional<std::string> v) { desc_ = std::move(v); }
    // The article's address.
    const std::optional<std::string>& linkUrl() const { return linkUrl_; }
    void setLinkUrl(std::optional<std::string> v) { linkUrl_ = std::move(v); }
    // The item's unique identifier, by which its read state is kept.
    const std::optional<std::string>& guidUrl() const { return guidUrl_; }
    void setGuidUrl(std::optional<std::string> v) { guidUrl_ = std::move(v); }
    const std::optional<pf::Date>& pubDate() const { return pubDate_; }
    void setPubDate(std::optional<pf::Date> v) { pubDate_ = v; }
    // The address of the item's picture.
    const std::optional<std::string>& mediaUrl() const { return mediaUrl_; }
    void setMediaUrl(std::optional<std::string> v) { mediaUrl_ = std::move(v); }

    // The six fields in the order above, each on a line of its own.
    std::string description() const override;

private:
    std::optional<std::string> title_;
    std::optional<std::string> desc_;
    std::optional<std::string> linkUrl_;
    std::optional<std::string> guidUrl_;
    std::optional<pf::Date> pubDate_;
    std::optional<std::string> mediaUrl_;
};

}  // namespace vbase
