/*
 * Downloads the menu XML, reads it as a stream of element events and hands the entries to a
 * delegate, a completion or both. parseData clears what the previous document left, the start
 * handlers then open objects in members, and the end handlers attach each one to whatever encloses
 * it. Open groups form a stack, while layer, area and projection have one slot each. Those members
 * are also the only context the handlers have: areas, countries and projections outside an open
 * layer are ignored.
 */
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"

#include <cstdint>

#include "VeltranoBaseFramework/maps/menu/MapMenuElements.h"
#include "VeltranoBaseFramework/maps/service/MapParserDelivery.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

using Elements = MapMenuElements;

}  // namespace

void MapMenuFeedParser::parseURL(const std::string& url) { download(url, nullptr); }

void MapMenuFeedParser::parseURL(const std::string& url, Completion completion) {
    download(url, std::move(completion));
}

void MapMenuFeedParser::download(const std::string& url, Completion completion) {
    // Throws std::bad_weak_ptr when no shared_ptr owns the parser. The strong reference captured
    // below lets the caller drop its own right after parseURL.
    auto self = shared_from_this();
    MapParserDelivery::download(
        url, [self, completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                            pf::Error error) {
            if (!response) {
                pf::Log::write("Map menu download failed: " + error.description());
                if (completion) {
                    // The nullopt marks a failed transfer; a menu that was read but has no entries
                    // gives an empty array instead.
                    completion(std::nullopt, error);
                    return;
                }
                MapParserDelivery::postFailure(self, error);
                return;
            }
            pf::Error readingError = self->parseData(data);
            if (completion) {
                // The entries are passed even when an error is set. A group still open where
                // reading stopped is missing from them, because groups are appended only when they
                // close.
                completion(self->result_, std::move(readingError));
            }
        });
}

pf::Error MapMenuFeedParser::parseData(const pf::Data& body) {
    // Everything a broken-off document may have left open is cleared, or its groups would swallow
    // the entries of the next one. config_ is not cleared, so a document without a Config element
    // uses the earlier icon address.
    result_ = pf::Array();
    groups_.clear();
    layer_.reset();
    area_.reset();
    projection_.reset();
    inProjection_ = false;
    pf::XMLParser reader(body);
    reader.setShouldProcessNamespaces(false);
    if (!reader.parse(*this)) {
        // Only returns the error. Telling the delegate is the work of parseErrorOccurred, and
        // posting here as well would report one failure twice.
        return reader.parserError();
    }
    MapParserDelivery::postResult(shared_from_this(), result_);
    return {};
}

void MapMenuFeedParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                        const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                        const Attributes& attributes) {
    // An element with any other name is passed over, but its children arrive as events of their
    // own and are still handled.
    if (elementName == "Config") return startConfig(attributes);
    if (elementName == "MapGroup") return startGroup(attributes);
    if (elementName == "MapParameterDescriptor") return startLayer(attributes);
    if (elementName == "MapArea") return startArea(attributes);
    if (elementName == "BoundingRect") return startBoundingRect(attributes);
    if (elementName == "Country") return startCountry(attributes);
    if (elementName == "Projection") return startProjection(attributes);
}

void MapMenuFeedParser::didEndElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                      const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/) {
    // Only elements that enclose children or text need a closing step; Config, BoundingRect and
    // Country are complete once their attributes are read.
    if (elementName == "MapGroup") return endGroup();
    if (elementName == "MapParameterDescriptor") return endLayer();
    if (elementName == "MapArea") return endArea();
    if (elementName == "Projection") return endProjection();
}

void MapMenuFeedParser::foundCharacters(pf::XMLParser& /*parser*/, const std::string& characters) {
    if (!inProjection_ || !projection_) {
        return;
    }
    // A reader may deliver one run of text in pieces, so each piece is added to the last: "ab"
    // followed by "cd" gives "abcd".
    projection_->setProjectionString(projection_->projectionString().value_or("") + characters);
}

// Has to come before the groups it serves: startGroup looks up iconBaseURL as each group opens,
// and groups already open are not updated.
void MapMenuFeedParser::startConfig(const Attributes& attributes) { config_ = Elements::config(attributes); }

void MapMenuFeedParser::startGroup(const Attributes& attributes) {
    auto group = Elements::group(attributes, Elements::configText(config_, "iconBaseURL"));
    group->setGroupID(Elements::text(attributes, "id"));
    groups_.push_back(std::move(group));
}


void MapMenuFeedParser::endGroup() {
    if (groups_.empty()) {
        return;
    }
    // The group leaves the stack before append looks at it, or it would be added to its own list.
    // With A and B open, closing B puts it into A, and closing A puts that into the top-level
    // result.
    auto group = std::move(groups_.back());
    groups_.pop_back();
    append(std::move(group));
}

void MapMenuFeedParser::startLayer(const Attributes& attributes) {
    layer_ = Elements::layer(attributes);
    layer_->setKeAlias(Number(Elements::intReading(attributes, "kealias")));
    layer_->setServiceType(static_cast<std::uint64_t>(Elements::intReading(attributes, "serviceType")));
}

void MapMenuFeedParser::endLayer() {
    if (!layer_) {
        return;
    }
    append(std::move(layer_));
    // An empty layer_ is what makes the area, country and projection handlers ignore elements that
    // follow outside a layer.
    layer_.reset();
}

// Into the innermost open group, or the top level when none is open.
void MapMenuFeedParser::append(std::shared_ptr<MapMenuItem> entry) {
    if (groups_.empty()) {
        result_.emplace_back(std::move(entry));
        return;
    }
    // A group without a list would drop the entry; those made by startGroup have one from their
    // default constructor.
    if (const auto& items = groups_.back()->items()) {
        items->push_back(std::move(entry));
    }
}

void MapMenuFeedParser::startArea(const Attributes& attributes) {
    if (!layer_) {
        return;
    }
    area_ = Elements::area(attributes);
}

void MapMenuFeedParser::endArea() {
    // Inner elements close first, so the layer is still open here and the area already holds its
    // rectangles.
    if (layer_ && area_) {
        layer_->setMapArea(area_);
    }
    area_.reset();
}

void MapMenuFeedParser::startBoundingRect(const Attributes& attributes) {
    // area_ is set only inside a layer, so this test also turns away rectangles that belong to no
    // layer.
    if (!area_ || !area_->boundingRects()) {
        return;
    }
    area_->boundingRects()->push_back(Elements::boundingRect(attributes));
}

void MapMenuFeedParser::startCountry(const Attributes& attributes) {
    if (!layer_) {
        return;
    }
    layer_->addCountryCode(Elements::text(attributes, "code").value_or(""));
}

void MapMenuFeedParser::startProjection(const Attributes& attributes) {
    if (!layer_) {
        return;
    }
    projection_ = std::make_shared<MapProjection>();
    projection_->setGeoPixelWidthMeter(Elements::floatReading(attributes, "geoPixelWidthMeter"));
    projection_->setGeoPixelHeightMeter(Elements::floatReading(attributes, "geoPixelHeightMeter"));
    projection_->setPixelOffsetX(Elements::floatReading(attributes, "pixelOffsetX"));
    projection_->setPixelOffsetY(Elements::floatReading(attributes, "pixelOffsetY"));
    projection_->setVelocityScale(Elements::floatReading(attributes, "velocityScale"));
    projection_->setPixelCountWidth(static_cast<std::uint64_t>(Elements::intReading(attributes, "pixelCountWidth")));
    projection_->setPixelCountHeight(static_cast<std::uint64_t>(Elements::intReading(attributes, "pixelCountHeight")));
    // From here to endProjection, text counts as the projection string; text elsewhere, such as
    // line breaks between elements, is dropped by foundCharacters.
    inProjection_ = true;
}

void MapMenuFeedParser::endProjection() {
    if (layer_ && projection_) {
        layer_->setProjection(projection_);
    }
    projection_.reset();
    inProjection_ = false;
}

void MapMenuFeedParser::parseErrorOccurred(pf::XMLParser& /*parser*/, const pf::Error& error) {
    pf::Log::write("Map menu is malformed: " + error.description());
    // The delegate gets the error without the entries read so far; a completion receives both once
    // parseData returns.
    MapParserDelivery::postFailure(shared_from_this(), error);
}

}  // namespace vbase
