/*
 * Turns an RSS document into a list of items through the callbacks of an XML reader. parseData
 * runs the reader, which reports start tags, text and end tags in document order. The start tag of
 * a text element opens a text buffer, foundCharacters fills it, and the end tag moves it into the
 * current item. That item and the buffer are state the callbacks share, so one parser reads one
 * document at a time.
 */
#include "VeltranoBaseFramework/maps/content/RSSParser.h"

#include <array>
#include <string_view>

#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr const char* kItemElement = "item";
constexpr const char* kThumbnailElement = "media:thumbnail";
constexpr const char* kImageElement = "img";
constexpr std::array<std::string_view, 5> kTextElements = {"title", "description", "link", "guid", "pubDate"};

bool isTextElement(std::string_view name) {
    for (std::string_view element : kTextElements)
        if (name == element) return true;
    return false;
}

// The name as written when the reader reports one, else the plain name.
const std::string& nameOf(const std::string& elementName, const std::string& qualifiedName) {
    return qualifiedName.empty() ? elementName : qualifiedName;
}

std::optional<std::string> attribute(const pf::XMLParserDelegate::Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return it->second;
}

}  // namespace

RSSParser::RSSParser() : currentItem_(std::make_shared<RSSItem>()) {
    rssItems_.reserve(10);
    // The POSIX locale makes day and month names read as English whatever language the device is
    // set to.
    formatter_.setLocale(pf::Locale("en_US_POSIX"));
    formatter_.setDateFormat("EEE, dd MMM yyyy HH:mm:ss ZZ");
}

pf::Array RSSParser::parseData(const pf::Data& body) {
    pf::XMLParser reader(body);
    reader.setShouldProcessNamespaces(false);
    if (!reader.parse(*this)) pf::Log::write("news feed unreadable: " + reader.parserError().description());
    return rssItems_;
}

void RSSParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                const std::string& /*namespaceURI*/, const std::string& qualifiedName,
                                const Attributes& attributes) {
    const std::string& name = nameOf(elementName, qualifiedName);
    if (name == kItemElement) {
        // A fresh object for each item keeps a field missing here from showing the value of the
        // item before.
        currentItem_ = std::make_shared<RSSItem>();
        return;
    }
    if (name == kThumbnailElement) {
        currentItem_->setMediaUrl(attribute(attributes, "url"));
        return;
    }
    if (name == kImageElement) {
        currentItem_->setMediaUrl(attribute(attributes, "src"));
        return;
    }
    // An empty string means text is being collected, no value means it is ignored. So an empty
    // "title" element gives an empty title, not a missing one.
    currentItemValue_ = isTextElement(name) ? std::optional<std::string>("") : std::nullopt;
}

void RSSParser::didEndElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                              const std::string& /*namespaceURI*/, const std::string& qualifiedName) {
    const std::string& name = nameOf(elementName, qualifiedName);
    // The item stays current after its end: stray elements before the next item still fill it.
    if (name == kItemElement) rssItems_.emplace_back(currentItem_);
    // The text is handed over before the buffer is cleared. Clearing it ends the collecting, so
    // white space between elements is dropped.
    takeCollectedText(name);
    currentItemValue_.reset();
}

// Stores the buffer in the field that belongs to the end tag; other names match nothing and change
// nothing.
void RSSParser::takeCollectedText(const std::string& name) {
    if (name == "title") currentItem_->setTitle(currentItemValue_);
    else if (name == "description") currentItem_->setDesc(currentItemValue_);
    else if (name == "link") currentItem_->setLinkUrl(currentItemValue_);
    else if (name == "guid") currentItem_->setGuidUrl(currentItemValue_);
    else if (name == "pubDate")
        currentItem_->setPubDate(currentItemValue_ ? formatter_.dateFromString(*currentItemValue_) : std::nullopt);
}

// The reader may deliver one text in several pieces, so each is appended to what came before.
void RSSParser::foundCharacters(pf::XMLParser& /*parser*/, const std::string& text) {
    if (currentItemValue_) currentItemValue_->append(text);
}

}  // namespace vbase
