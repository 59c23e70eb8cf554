/*
 * Downloads a menu document and builds its tree from XML callbacks. A start tag creates the
 * current group, layer, area or level, and the end tag attaches it to its parent: levels to their
 * list, the list and the area to the layer, and layers and groups to the innermost open group or
 * the top level. parseData resets this working state before each document, and both parseURL forms
 * end in it after a successful download. Results and failures go to the delegate through
 * MapParserDelivery.
 */
#include "VeltranoBaseFramework/maps/menu/MapGribMenuFeedParser.h"

#include "VeltranoBaseFramework/maps/menu/MapMenuElements.h"
#include "VeltranoBaseFramework/maps/service/MapParserDelivery.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

using Elements = MapMenuElements;

// Reserved sizes only, not limits: longer menus and deeper nesting make the vectors grow.
constexpr std::size_t kContentCapacity = 5;
constexpr std::size_t kStackCapacity = 3;

}  // namespace

MapGribMenuFeedParser::MapGribMenuFeedParser() : currentLevels_(std::vector<std::string>()) {
    fullContentArray_.reserve(kContentCapacity);
    groupStack_.reserve(kStackCapacity);
}

void MapGribMenuFeedParser::parseURL(const std::string& url) {
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the parser.
    auto self = shared_from_this();
    MapParserDelivery::download(
        url, [self](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
            if (!response) {
                pf::Log::write("Pressure-level menu download failed: " + error.description());
                MapParserDelivery::tellFailure(*self, error);
                return;
            }
            self->parseData(data);
        });
}

// `completion` is called without a check, on failure too, so it must not be empty: calling an
// empty std::function throws.
void MapGribMenuFeedParser::parseURL(const std::string& url, Completion completion) {
    auto self = shared_from_this();
    // The lambda is mutable so that the captured completion can be moved on to the main queue
    // instead of copied.
    MapParserDelivery::download(
        url, [self, completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                            pf::Error error) mutable {
            if (!response) {
                pf::Log::write("Pressure-level menu download failed: " + error.description());
                // Bytes that came with a failed transfer are discarded and never parsed.
                data.clear();
            } else {
                error = pf::Error();
            }
            const bool arrived = response.has_value();
            pf::DispatchQueue::main().async(
                [self, data = std::move(data), error = std::move(error), arrived, completion = std::move(completion)] {
                    if (!arrived) {
                        MapParserDelivery::tellFailure(*self, error);
                        completion(std::nullopt, error);
                        return;
                    }
                    pf::Error readingError = self->parseData(data);
                    completion(self->fullContentArray_, std::move(readingError));
                });
        });
}

pf::Error MapGribMenuFeedParser::parseData(const pf::Data& body) {
    // A document that broke off can leave groups, a layer or a level open, and these must not leak
    // into the next one. config_ is not reset, so an earlier document's configuration stays in
    // force until a new `Config` element is read.
    fullContentArray_ = pf::Array();
    fullContentArray_.reserve(kContentCapacity);
    groupStack_.clear();
    currentParameter_.reset();
    currentMapArea_.reset();
    currentLevel_.reset();
    currentLevels_ = std::vector<std::string>();
    currentElementName_.clear();
    pf::XMLParser reader(body);
    reader.setShouldProcessNamespaces(false);
    if (!reader.parse(*this)) {
        // The delegate hears of a reading error from parseErrorOccurred, so it is only returned
        // here. Groups still open at the error remain on the stack and are missing from
        // fullContentArray_ with all their layers: a break inside the second top-level group
        // leaves just the first.
        return reader.parserError();
    }
    // This needs a shared owner as well, so even a direct parseData call requires a parser held by
    // a shared_ptr.
    MapParserDelivery::postResult(shared_from_this(), fullContentArray_);
    return {};
}

void MapGribMenuFeedParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                            const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                            const Attributes& attributes) {
    currentElementName_ = elementName;
    if (elementName == "Config") {
        config_ = Elements::config(attributes);
    } else if (elementName == "MapGroup") {
        startGroup(attributes);
    } else if (elementName == "MapParameterDescriptor") {
        currentParameter_ = Elements::layer(attributes);
    } else if (elementName == "MapArea") {
        currentMapArea_ = Elements::area(attributes);
    } else if (elementName == "BoundingRect") {
        startBoundingRect(attributes);
    } else if (elementName == "Level") {
        currentLevel_ = std::string();
    } else if (elementName == "PressureLevels") {
        currentLevels_ = std::vector<std::string>();
    }
}

// `Config` and `BoundingRect` need no handling here, since their start tags already supply
// everything from the attributes.
void MapGribMenuFeedParser::didEndElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                          const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/) {
    if (elementName == "MapGroup") return endGroup();
    if (elementName == "MapParameterDescriptor") return endLayer();
    if (elementName == "MapArea") return endArea();
    if (elementName == "Level") return endLevel();
    if (elementName == "PressureLevels") return endPressureLevels();
}

// Blanks and line breaks inside the element are kept: a level is used as the feed writes it.
void MapGribMenuFeedParser::foundCharacters(pf::XMLParser& /*parser*/, const std::string& text) {
    // Both checks are needed: currentElementName_ is still "Level" after the end tag, when only
    // the missing currentLevel_ stops the line break that follows from being added. Text is
    // appended because a parser may deliver it in pieces, such as "85" and then "0" for 850.
    if (currentElementName_ != "Level" || !currentLevel_) return;
    *currentLevel_ += text;
}

// This feed's groups carry no identifier.
void MapGribMenuFeedParser::startGroup(const Attributes& attributes) {
    // The icon base address comes from config_ at this moment, so a `Config` element must precede
    // the groups it applies to.
    groupStack_.push_back(Elements::group(attributes, Elements::configText(config_, "iconBaseURL")));
}

// The group is popped before it is appended; otherwise append would find it on top of the stack
// and put it into itself. With B inside A, the end of B adds it to A, and the end of A, with the
// stack now empty, adds A to the top level.
void MapGribMenuFeedParser::endGroup() {
    if (groupStack_.empty()) return;
    auto group = std::move(groupStack_.back());
    groupStack_.pop_back();
    append(std::move(group));
}

// Appending waits for the end tag, by which time the nested area and pressure levels have been set
// on the layer.
void MapGribMenuFeedParser::endLayer() {
    if (!currentParameter_) return;
    append(std::move(currentParameter_));
    currentParameter_.reset();
}

// Into the innermost open group, or the top level when none is open.
void MapGribMenuFeedParser::append(std::shared_ptr<MapMenuItem> entry) {
    if (groupStack_.empty()) {
        fullContentArray_.emplace_back(std::move(entry));
        return;
    }
    // An entry is dropped when the open group has no item list.
    if (const auto& items = groupStack_.back()->items()) items->push_back(std::move(entry));
}

void MapGribMenuFeedParser::endArea() {
    // An area outside any layer is discarded.
    if (currentParameter_ && currentMapArea_) currentParameter_->setMapArea(currentMapArea_);
    currentMapArea_.reset();
}

void MapGribMenuFeedParser::startBoundingRect(const Attributes& attributes) {
    if (!currentMapArea_ || !currentMapArea_->boundingRects()) return;
    currentMapArea_->boundingRects()->push_back(Elements::boundingRect(attributes));
}

void MapGribMenuFeedParser::endLevel() {
    // An empty `Level` element adds an empty string. A level after the end of `PressureLevels` is
    // ignored, because the list is gone by then.
    if (currentLevel_ && currentLevels_) currentLevels_->push_back(*currentLevel_);
    currentLevel_.reset();
}

void MapGribMenuFeedParser::endPressureLevels() {
    if (currentParameter_ && currentLevels_) currentParameter_->setPressureLevels(std::move(currentLevels_));
    // Moving from an optional leaves it holding a value, so the reset is what marks the list as
    // closed.
    currentLevels_.reset();
}

// Called by the reader during parseData, which then returns the error to its own caller as well.
void MapGribMenuFeedParser::parseErrorOccurred(pf::XMLParser& /*parser*/, const pf::Error& error) {
    pf::Log::write("Pressure-level menu is malformed: " + error.description());
    MapParserDelivery::postFailure(shared_from_this(), error);
}

}  // namespace vbase
