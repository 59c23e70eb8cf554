#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGribParserDelegate.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// Downloads the pressure-level menu and reads it into groups and layers, each layer with its
// pressure levels as the feed writes them. Make it with std::make_shared: a download keeps its
// parser alive until it has been delivered. One parser reads one document at a time. An answer
// other than 2xx counts as a failed transfer (MapParserDelivery).
class MapGribMenuFeedParser : public pf::Object,
                              public std::enable_shared_from_this<MapGribMenuFeedParser>,
                              private pf::XMLParserDelegate {
public:
    // The top-level entries (none when no data arrived) and the transfer's or the reading's error.
    using Completion = std::function<void(std::optional<pf::Array> result, pf::Error error)>;

    MapGribMenuFeedParser();

    // Returns at once. The document is read on the download's thread; the result and a reading
    // error reach the delegate on the main queue, a failed transfer at once on the download's thread.
    void parseURL(const std::string& url);
    // Returns at once. The answer is moved to the main queue and read there; the delegate hears as
    // above (a failed transfer on the main thread), then `completion` runs there with the entries
    // read, after a reading error with those completed before it.
    void parseURL(const std::string& url, Completion completion);
    // Reads a body on the calling thread and tells the delegate on the main queue. Returns the
    // reading error; none when the document was read to its end.
    pf::Error parseData(const pf::Data& body);

    // The `Config` element's attributes as text; none before one was read.
    const std::optional<pf::Dictionary>& config() const { return config_; }
    void setConfig(std::optional<pf::Dictionary> v) { config_ = std::move(v); }
    std::shared_ptr<MapGribParserDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapGribParserDelegate> v) { delegate_ = std::move(v); }
    // The entries of the last document read.
    const pf::Array& fullContentArray() const { return fullContentArray_; }

private:
    void startGroup(const Attributes& attributes);
    void endGroup();
    void endLayer();
    void startArea(const Attributes& attributes);
    void endArea();
    void startBoundingRect(const Attributes& attributes);
    void endLevel();
    void endPressureLevels();
    void append(std::shared_ptr<MapMenuItem> entry);

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(pf::XMLParser& parser, const std::string& text) override;
    void parseErrorOccurred(pf::XMLParser& parser, const pf::Error& error) override;

    pf::Array fullContentArray_;
    std::shared_ptr<MapParameterDescriptor> currentParameter_;
    std::shared_ptr<MapArea> currentMapArea_;
    // Open groups, innermost last.
    std::vector<std::shared_ptr<MapGroupDescriptor>> groupStack_;
    // Nothing between the end of a "Level" and the next element start, so text there is lost.
    std::optional<std::string> currentLevel_;
    // Nothing after a "PressureLevels" element ended, until the next one starts.
    std::optional<std::vector<std::string>> currentLevels_;
    std::string currentElementName_;
    std::weak_ptr<MapGribParserDelegate> delegate_;
    std::optional<pf::Dictionary> config_;
};

}  // namespace vbase
