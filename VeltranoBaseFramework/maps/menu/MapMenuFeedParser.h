#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParserDelegate.h"
#include "VeltranoBaseFramework/maps/menu/MapProjection.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// Downloads the map menu and reads it into groups and layers (MapGroupDescriptor,
// MapParameterDescriptor) and the menu's configuration attributes. Make it with
// std::make_shared: a download keeps its parser alive until it has been delivered. One parser
// reads one document at a time; its lists are not locked. An answer other than 2xx counts as a
// failed transfer (MapParserDelivery).
class MapMenuFeedParser : public pf::Object,
                          public std::enable_shared_from_this<MapMenuFeedParser>,
                          private pf::XMLParserDelegate {
public:
    // The top-level groups and layers in document order, none when no data arrived; with the
    // transfer's error, or the reading error that cut the entries short, or no error.
    using Completion = std::function<void(std::optional<pf::Array> result, pf::Error error)>;

    MapMenuFeedParser() = default;

    // Returns at once; the outcome, a failed transfer included, reaches the delegate on the main queue.
    void parseURL(const std::string& url);
    // As above, but `completion` runs on the download's completion thread, after a reading error
    // with the entries closed before it. The delegate hears only of the reading, not of a failed transfer.
    void parseURL(const std::string& url, Completion completion);
    // Reads a body on the calling thread and tells the delegate on the main queue, as a download
    // does. Returns the reading error; none when the document was read to its end.
    pf::Error parseData(const pf::Data& body);

    // The last `Config` element's attributes as text; kept across parses until another arrives.
    const std::optional<pf::Dictionary>& config() const { return config_; }
    void setConfig(std::optional<pf::Dictionary> v) { config_ = std::move(v); }
    std::shared_ptr<MapParserDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapParserDelegate> v) { delegate_ = std::move(v); }

private:
    void download(const std::string& url, Completion completion);
    void append(std::shared_ptr<MapMenuItem> entry);

    void startConfig(const Attributes& attributes);
    void startGroup(const Attributes& attributes);
    void endGroup();
    void startLayer(const Attributes& attributes);
    void endLayer();
    void startArea(const Attributes& attributes);
    void endArea();
    void startBoundingRect(const Attributes& attributes);
    void startCountry(const Attributes& attributes);
    void startProjection(const Attributes& attributes);
    void endProjection();

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(pf::XMLParser& parser, const std::string& text) override;
    void parseErrorOccurred(pf::XMLParser& parser, const pf::Error& error) override;

    std::optional<pf::Dictionary> config_;
    std::weak_ptr<MapParserDelegate> delegate_;
    pf::Array result_;
    std::vector<std::shared_ptr<MapGroupDescriptor>> groups_;
    std::shared_ptr<MapParameterDescriptor> layer_;
    std::shared_ptr<MapArea> area_;
    std::shared_ptr<MapProjection> projection_;
    bool inProjection_ = false;
};

}  // namespace vbase
