/*
 * Downloads a map menu as XML and builds a tree of groups and layers while the parser walks the
 * elements. A start handler creates an object and fills it from the attributes; the end handler
 * attaches it to its parent once its children are in. Open groups wait on a stack, while the
 * layer, area and projection being read have one slot each, which readBody empties before a parse.
 * Results and parse errors go to the delegate through the main queue; a completion is called
 * straight from the download's handler.
 */
#include "VeltranoBaseFramework/maps/MapMenuFeedParser.h"

#include <cstdint>

#include "VeltranoBaseFramework/maps/BoundingRect.h"
#include "VeltranoBaseFramework/maps/MenuNumber.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

std::optional<std::string> text(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    if (it == attributes.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Missing stays distinct from empty: no attribute gives none, while an attribute with empty text
// gives a MenuNumber made from that text.
std::optional<MenuNumber> number(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    std::optional<std::string> value = text(attributes, name);
    if (!value) {
        return std::nullopt;
    }
    return MenuNumber(std::move(*value));
}

float floatReading(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    return floatValue(number(attributes, name));
}

std::int32_t intReading(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    return intValue(number(attributes, name));
}

bool boolReading(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    return boolValue(number(attributes, name));
}

}  // namespace

void MapMenuFeedParser::parseURL(const std::string& url) { download(url, nullptr); }

void MapMenuFeedParser::parseURL(const std::string& url, Completion completion) {
    download(url, std::move(completion));
}

void MapMenuFeedParser::download(const std::string& url, Completion completion) {
    const pf::URLRequest request(url, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kTimeoutInterval);
    // The handler owns a reference, so the parser lives until the download is answered even if its
    // caller lets go. shared_from_this needs the parser to be held by a shared_ptr already.
    auto self = shared_from_this();
    auto task = pf::URLSession::shared().dataTaskWithRequest(
        request, [self, completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                            pf::Error error) {
            if (!response) {
                pf::Log::write("Map menu download failed: " + error.description());
                // Without a response, a completion takes the place of the delegate, so the failure
                // is told to one of them. A body that parses is told to both.
                if (completion) {
                    completion(std::nullopt);
                    return;
                }
                self->tellFailure(error);
                return;
            }
            // The status is not looked at: whatever body came is the menu.
            self->readBody(data);
            // readBody has finished the whole parse by now, so result_ is no longer growing. This
            // call stays on the handler's thread, unlike the delegate's, which goes through the
            // main queue.
            if (completion) {
                completion(self->result_);
            }
        });
    task->resume();
}

void MapMenuFeedParser::readBody(const pf::Data& body) {
    // One parser can read several menus, and a parse cut short by an error leaves open groups or a
    // half-read layer behind. Without this reset the next menu's entries would land in those old
    // groups.
    result_ = pf::Array();
    groups_.clear();
    layer_.reset();
    area_.reset();
    projection_.reset();
    inProjection_ = false;
    pf::XMLParser reader(body);
    reader.setShouldProcessNamespaces(false);
    // parse calls the handlers below before it returns. An error is passed on by
    // parseErrorOccurred, so only success is told from here.
    if (!reader.parse(*this)) {
        return;
    }
    tellResult(result_);
}

void MapMenuFeedParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                        const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                        const Attributes& attributes) {
    // An element with any other name is passed over, but its children still arrive here, so a
    // plain wrapper around the groups changes nothing.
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
    // Config, BoundingRect and Country are complete at their start tag and need no work at their
    // end.
    if (elementName == "MapGroup") return endGroup();
    if (elementName == "MapParameterDescriptor") return endLayer();
    if (elementName == "MapArea") return endArea();
    if (elementName == "Projection") return endProjection();
}

void MapMenuFeedParser::foundCharacters(pf::XMLParser& /*parser*/, const std::string& characters) {
    // Text outside a Projection, such as the line breaks between elements, is dropped.
    if (!inProjection_ || !projection_) {
        return;
    }
    // The parser may hand over one text in several pieces, so each is added to the last: "ab" and
    // then "cd" give "abcd".
    projection_->setProjectionString(projection_->projectionString().value_or("") + characters);
}

void MapMenuFeedParser::startConfig(const Attributes& attributes) {
    pf::Dictionary config;
    for (const auto& [name, value] : attributes) {
        config.emplace(name, value);
    }
    // Groups copy iconBaseURL when they open, so Config has to precede them in the menu. readBody
    // leaves config_ alone: the values stay until another Config replaces them all.
    config_ = std::move(config);
}

void MapMenuFeedParser::startGroup(const Attributes& attributes) {
    auto group = std::make_shared<MapGroupDescriptor>();
    group->setGroupID(text(attributes, "id"));
    group->setName(text(attributes, "name"));
    group->setGroupType(number(attributes, "groupType"));
    group->setPrefix(text(attributes, "prefix"));
    group->setIconImg(text(attributes, "iconImg"));
    group->setDesc(text(attributes, "description"));
    group->setMoreInfo(text(attributes, "moreInfo"));
    if (const std::string* base = configText("iconBaseURL")) {
        group->setIconImgBaseURL(*base);
    }
    // The group is not in the tree yet. It waits on the stack so that layers and groups opened
    // before its end tag are put into it.
    groups_.push_back(std::move(group));
}

// The pointer leads into config_, so a caller copies the text before another Config replaces the
// dictionary.
const std::string* MapMenuFeedParser::configText(const char* name) const {
    if (!config_) {
        return nullptr;
    }
    const auto it = config_->find(name);
    return it == config_->end() ? nullptr : it->second.string();
}

void MapMenuFeedParser::endGroup() {
    if (groups_.empty()) {
        return;
    }
    // The group leaves the stack before append looks for the innermost open one; otherwise it
    // would be added to its own items. With B inside A, closing B leaves A on the stack and B goes
    // into A; closing A leaves the stack empty and A goes into result_.
    auto group = std::move(groups_.back());
    groups_.pop_back();
    append(std::move(group));
}

void MapMenuFeedParser::startLayer(const Attributes& attributes) {
    auto layer = std::make_shared<MapParameterDescriptor>();
    layer->setParamID(text(attributes, "id"));
    layer->setName(text(attributes, "name"));
    layer->setDesc(text(attributes, "description"));
    layer->setTransparent(number(attributes, "transparent"));
    layer->setBaseURL(text(attributes, "baseURL"));
    layer->setPattern(text(attributes, "pattern"));
    // A new layer already has a default date format, so the field is set only when the attribute
    // is present.
    if (auto dateFormat = text(attributes, "dateFormat")) {
        layer->setDateFormat(std::move(dateFormat));
    }
    layer->setPreview(boolReading(attributes, "preview"));
    // Stored as read; the layer's opacity() later turns a value below 0.1 into 1.0.
    layer->setOpacity(floatReading(attributes, "opacity"));
    layer->setLegend(text(attributes, "legend"));
    layer->setForecast(boolReading(attributes, "forecast"));
    layer->setKeAlias(Number(intReading(attributes, "kealias")));
    layer->setServiceType(static_cast<std::uint64_t>(intReading(attributes, "serviceType")));
    // Until endLayer empties this slot, areas, countries and projections belong to this layer.
    // Outside a layer their handlers do nothing.
    layer_ = std::move(layer);
}

void MapMenuFeedParser::endLayer() {
    if (!layer_) {
        return;
    }
    append(std::move(layer_));
    layer_.reset();
}

// Into the innermost open group, or the top level when none is open.
void MapMenuFeedParser::append(std::shared_ptr<MapMenuItem> entry) {
    if (groups_.empty()) {
        result_.emplace_back(std::move(entry));
        return;
    }
    if (const auto& items = groups_.back()->items()) {
        items->push_back(std::move(entry));
    }
}

void MapMenuFeedParser::startArea(const Attributes& attributes) {
    if (!layer_) {
        return;
    }
    area_ = std::make_shared<MapArea>();
    area_->setName(text(attributes, "name"));
    area_->setMinZoom(number(attributes, "minZoom"));
    area_->setMaxZoom(number(attributes, "maxZoom"));
}

void MapMenuFeedParser::endArea() {
    // A layer holds a single area, so the last of several MapArea elements is the one it keeps.
    if (layer_ && area_) {
        layer_->setMapArea(area_);
    }
    area_.reset();
}

void MapMenuFeedParser::startBoundingRect(const Attributes& attributes) {
    // startArea sets area_ only inside a layer, so a rectangle outside a layer's area is ignored.
    if (!area_ || !area_->boundingRects()) {
        return;
    }
    auto rect = std::make_shared<BoundingRect>();
    rect->setLatitude1(floatReading(attributes, "latitude1"));
    rect->setLongitude1(floatReading(attributes, "longitude1"));
    rect->setLatitude2(floatReading(attributes, "latitude2"));
    rect->setLongitude2(floatReading(attributes, "longitude2"));
    area_->boundingRects()->push_back(std::move(rect));
}

void MapMenuFeedParser::startCountry(const Attributes& attributes) {
    if (!layer_) {
        return;
    }
    // A missing code is added as empty text, so each Country element within a layer gives one
    // entry.
    layer_->addCountryCode(text(attributes, "code").value_or(""));
}

void MapMenuFeedParser::startProjection(const Attributes& attributes) {
    if (!layer_) {
        return;
    }
    projection_ = std::make_shared<MapProjection>();
    projection_->setGeoPixelWidthMeter(floatReading(attributes, "geoPixelWidthMeter"));
    projection_->setGeoPixelHeightMeter(floatReading(attributes, "geoPixelHeightMeter"));
    projection_->setPixelOffsetX(floatReading(attributes, "pixelOffsetX"));
    projection_->setPixelOffsetY(floatReading(attributes, "pixelOffsetY"));
    projection_->setVelocityScale(floatReading(attributes, "velocityScale"));
    projection_->setPixelCountWidth(static_cast<std::uint64_t>(intReading(attributes, "pixelCountWidth")));
    projection_->setPixelCountHeight(static_cast<std::uint64_t>(intReading(attributes, "pixelCountHeight")));
    // From here foundCharacters collects text, until endProjection clears the flag.
    inProjection_ = true;
}

void MapMenuFeedParser::endProjection() {
    // The layer gets the projection only now, when its text is complete.
    if (layer_ && projection_) {
        layer_->setProjection(projection_);
    }
    projection_.reset();
    inProjection_ = false;
}

void MapMenuFeedParser::parseErrorOccurred(pf::XMLParser& /*parser*/, const pf::Error& error) {
    pf::Log::write("Map menu is malformed: " + error.description());
    tellFailure(error);
}

void MapMenuFeedParser::tellFailure(const pf::Error& error) {
    // The queued block keeps the parser alive until it runs. The delegate is looked up at that
    // moment, not when the block is queued, and when there is none the failure goes no further
    // than here.
    auto self = shared_from_this();
    pf::DispatchQueue::main().async([self, error] {
        if (auto delegate = self->delegate()) {
            delegate->didFailWithError(*self, error);
        }
    });
}

// The list is taken by value, so a later readBody that resets result_ does not empty what the
// delegate is about to receive.
void MapMenuFeedParser::tellResult(pf::Array result) {
    auto self = shared_from_this();
    pf::DispatchQueue::main().async([self, result = std::move(result)] {
        if (auto delegate = self->delegate()) {
            delegate->didFinishDownloadWithResult(*self, result);
        }
    });
}

}  // namespace vbase
