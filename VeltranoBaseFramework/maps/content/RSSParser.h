#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

class RSSItem;

// Reads the items of one RSS document. Names are matched as written ("media:thumbnail"), since
// namespaces are not processed. Of an item it takes "title", "description", "link", "guid",
// "pubDate" ("EEE, dd MMM yyyy HH:mm:ss ZZ") and the picture of "media:thumbnail" ("url") or
// "img" ("src"), the last one winning. Text in CDATA sections is not taken. A document that
// breaks off gives the items completed before the break.
class RSSParser : private pf::XMLParserDelegate {
public:
    RSSParser();

    // The RSSItem objects in document order; never absent, maybe empty.
    pf::Array parseData(const pf::Data& body);

private:
    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(pf::XMLParser& parser, const std::string& text) override;
    void takeCollectedText(const std::string& name);

    // Channel-level texts before the first item go to a spare item that is never handed out.
    std::shared_ptr<RSSItem> currentItem_;
    std::optional<std::string> currentItemValue_;
    pf::Array rssItems_;
    pf::DateFormatter formatter_;
};

}  // namespace vbase
