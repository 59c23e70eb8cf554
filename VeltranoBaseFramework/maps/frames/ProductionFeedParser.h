#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/maps/frames/ProductionParserDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// Downloads one layer's frame list and reads it into a dictionary under the keys of
// MapFrameListKeys.h. Make it with std::make_shared: a download keeps its parser alive until it
// has been delivered. One parser serves one download at a time; its lists are not locked. An
// answer other than 2xx counts as a failed transfer (MapParserDelivery).
class ProductionFeedParser : public pf::Object,
                             public std::enable_shared_from_this<ProductionFeedParser>,
                             private pf::XMLParserDelegate {
public:
    static constexpr const char* kErrorDomain = "MapParserDomain";
    static constexpr std::int64_t kParameterNotSetError = 1313;
    static constexpr const char* kReasonKey = "reason";
    // The result (none when nothing was read) and the transfer's or the reading's error.
    using Completion = std::function<void(std::optional<pf::Dictionary> result, pf::Error error)>;

    ProductionFeedParser();

    // Returns at once. Results and reading errors reach the delegate on the main queue; a failed
    // transfer is told at once on the download's completion thread.
    void parseURL(const std::string& url);
    // As above, and `completion` runs on the download's completion thread with a copy of the
    // dictionary read so far (also after a reading error, which comes with it).
    void parseURL(const std::string& url, Completion completion);
    // Reads a body on the calling thread and tells the delegate on the main queue, as a download
    // does. Returns the reading error (also kept as parseError); none when read to its end.
    pf::Error parseData(const pf::Data& body);

    const pf::Array& fullContentArray() const { return fullContentArray_; }
    void setFullContentArray(pf::Array v) { fullContentArray_ = std::move(v); }
    const pf::Array& mtimeContentArray() const { return mtimeContentArray_; }
    void setMtimeContentArray(pf::Array v) { mtimeContentArray_ = std::move(v); }
    const pf::Dictionary& fullContentDict() const { return fullContentDict_; }
    void setFullContentDict(pf::Dictionary v) { fullContentDict_ = std::move(v); }
    const std::shared_ptr<pf::DateFormatter>& formatter() const { return formatter_; }
    void setFormatter(std::shared_ptr<pf::DateFormatter> v) { formatter_ = std::move(v); }
    const pf::Error& parseError() const { return parseError_; }
    void setParseError(pf::Error v) { parseError_ = std::move(v); }
    std::shared_ptr<ProductionParserDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProductionParserDelegate> v) { delegate_ = std::move(v); }

private:
    void download(const std::string& url, Completion completion);
    void readFeedElement(const Attributes& attributes);
    void readTimeElement(const Attributes& attributes);
    std::optional<pf::Date> dateAttribute(const Attributes& attributes, const char* name) const;

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void parseErrorOccurred(pf::XMLParser& parser, const pf::Error& error) override;

    pf::Array fullContentArray_;
    pf::Array mtimeContentArray_;
    pf::Dictionary fullContentDict_;
    std::shared_ptr<pf::DateFormatter> formatter_;
    pf::Error parseError_;
    std::weak_ptr<ProductionParserDelegate> delegate_;
};

}  // namespace vbase
