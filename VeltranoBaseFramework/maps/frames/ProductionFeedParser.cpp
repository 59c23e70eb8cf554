/*
 * Fetches a frame list and turns its XML attributes into a dictionary. Both parseURL forms go
 * through download, which passes a received body to parseData; that method can also be called
 * directly. While the reader runs, the start-tag callback fills the two lists and the layer key.
 * The lists enter the dictionary only after the whole document was read, and the outcome is then
 * posted to the delegate. The lists, dictionary and error are members that each reading starts
 * afresh, so two readings must not overlap on one parser.
 */
#include "VeltranoBaseFramework/maps/frames/ProductionFeedParser.h"

#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/service/MapParserDelivery.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr const char* kFeedElement = "MapParameterProductionFeed";
constexpr const char* kTimeElement = "Time";

// Returns a pointer into the reader's attribute map, or null when the name is absent. It must not
// be kept beyond the callback that received the map.
const std::string* attribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

}  // namespace

ProductionFeedParser::ProductionFeedParser() : formatter_(std::make_shared<pf::DateFormatter>()) {
    formatter_->setLocale(pf::Locale("en_US"));
    formatter_->setDateFormat("yyyy-MM-dd'T'HH:mm:ssZ");
}

void ProductionFeedParser::parseURL(const std::string& url) { download(url, nullptr); }

void ProductionFeedParser::parseURL(const std::string& url, Completion completion) {
    download(url, std::move(completion));
}

void ProductionFeedParser::download(const std::string& url, Completion completion) {
    // The callback holds this pointer, which keeps the parser alive until the transfer has ended
    // even if the caller lets go of it. shared_from_this throws when no shared_ptr owns the
    // parser.
    auto self = shared_from_this();
    MapParserDelivery::download(
        url, [self, completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                            pf::Error error) {
            // No response means the transfer failed, so nothing is parsed and the members keep
            // what an earlier reading left. The delegate is told before the completion runs.
            if (!response) {
                pf::Log::write("Frame list download failed: " + error.description());
                MapParserDelivery::tellFailure(*self, error);
                if (completion) {
                    completion(std::nullopt, error);
                }
                return;
            }
            self->parseData(data);
            // The error parseData returned is also in parseError_, so the completion reads both
            // results from the members.
            if (completion) {
                completion(self->fullContentDict_, self->parseError_);
            }
        });
}

pf::Error ProductionFeedParser::parseData(const pf::Data& body) {
    // Everything is reset first, so a parser used again does not mix the frames, layer key or
    // error of an earlier document into this one.
    parseError_ = pf::Error();
    fullContentArray_ = pf::Array();
    fullContentArray_.reserve(5);
    mtimeContentArray_ = pf::Array();
    mtimeContentArray_.reserve(5);
    fullContentDict_ = pf::Dictionary();
    pf::XMLParser reader(body);
    reader.setShouldProcessNamespaces(false);
    if (!reader.parse(*this)) {
        // The dictionary keeps what was read before the break; the lists are not handed on.
        return parseError_;
    }
    fullContentDict_[MapParserDTGKey] = fullContentArray_;
    fullContentDict_[MapParserMTimeKey] = mtimeContentArray_;
    // The key is set only when a feed element had a parameter or a height. Its absence is told to
    // the delegate alone: the returned error stays empty because the XML itself was read to its
    // end.
    if (!pf::find(fullContentDict_, MapParameterKey)) {
        MapParserDelivery::postFailure(
            shared_from_this(), pf::Error(kErrorDomain, kParameterNotSetError, {{kReasonKey, "Parameter value not set"}}));
        return {};
    }
    MapParserDelivery::postResult(shared_from_this(), fullContentDict_);
    return {};
}

void ProductionFeedParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                           const std::string& /*namespaceURI*/,
                                           const std::string& /*qualifiedName*/, const Attributes& attributes) {
    // Both elements carry their data in attributes, so no text or end tag needs handling.
    if (elementName == kFeedElement) {
        readFeedElement(attributes);
        return;
    }
    if (elementName == kTimeElement) {
        readTimeElement(attributes);
    }
}

void ProductionFeedParser::readFeedElement(const Attributes& attributes) {
    const std::string* parameter = attribute(attributes, "parameter");
    const std::string* height = attribute(attributes, "height");
    if (height) {
        // A height without a parameter still names the layer by its height alone.
        fullContentDict_[MapPressurelevelKey] = *height;
        // The height is appended without a separator: parameter "temp" with height "500" gives the
        // layer key "temp500".
        fullContentDict_[MapParameterKey] = (parameter ? *parameter : std::string()) + *height;
        return;
    }
    if (parameter) {
        fullContentDict_[MapParameterKey] = *parameter;
    }
}

// A frame needs a readable "dtg"; without one the element is skipped altogether. Without a
// readable "mtime" it still counts as a frame time but gets no entry. The second list can
// therefore be shorter than the first, and the two must be matched by time, not by index.
void ProductionFeedParser::readTimeElement(const Attributes& attributes) {
    const std::optional<pf::Date> dtg = dateAttribute(attributes, "dtg");
    if (!dtg) {
        return;
    }
    fullContentArray_.emplace_back(*dtg);
    const std::optional<pf::Date> mtime = dateAttribute(attributes, "mtime");
    if (!mtime) {
        return;
    }
    pf::Dictionary entry{{MapDTGKey, *dtg}, {MapMTimeKey, *mtime}};
    if (const std::string* filename = attribute(attributes, "filename")) {
        entry[MapFilenameKey] = *filename;
    }
    mtimeContentArray_.emplace_back(std::move(entry));
}

// A missing attribute, a formatter that was set to null and a text the formatter cannot read all
// give none, so callers need a single check.
std::optional<pf::Date> ProductionFeedParser::dateAttribute(const Attributes& attributes, const char* name) const {
    const std::string* text = attribute(attributes, name);
    if (!text || !formatter_) {
        return std::nullopt;
    }
    return formatter_->dateFromString(*text);
}

// Runs while parseData is still inside the reader. It stores the error that parseData then returns
// and posts the failure itself, which is why parseData posts nothing when reading breaks off.
void ProductionFeedParser::parseErrorOccurred(pf::XMLParser& /*parser*/, const pf::Error& error) {
    pf::Log::write("Frame list is malformed: " + error.description());
    parseError_ = error;
    MapParserDelivery::postFailure(shared_from_this(), error);
}

}  // namespace vbase
