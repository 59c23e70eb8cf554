/*
 * Turns the XML answer to a push registration into a dictionary. The parser's callbacks fill
 * result_ and locations_ as elements go by: attributes are taken at an element's start, while
 * message and token text is gathered in the shared text_ buffer, with collecting_ telling which of
 * them is being read. A message is stored at its end tag, a token at the next element's start or
 * after the parse. Keys appear only for what the answer contained, so readers must expect gaps.
 */
#include "VeltranoBaseFramework/data/push/NotificationServiceResponseParser.h"

#include "VeltranoBaseFramework/data/extensions/FeedAttributes.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

void putText(pf::Dictionary& into, const char* key, const pf::XMLParserDelegate::Attributes& attributes,
             const char* name) {
    // An absent attribute adds no key, which keeps it distinguishable from an empty one.
    if (auto text = textAttribute(attributes, name)) into.insert_or_assign(key, std::move(*text));
}

void putInteger(pf::Dictionary& into, const char* key, const pf::XMLParserDelegate::Attributes& attributes,
                const char* name) {
    if (attributes.contains(name)) into.insert_or_assign(key, intAttribute(attributes, name));
}

}  // namespace

pf::Dictionary NotificationServiceResponseParser::parserWithData(const pf::Data& body) {
    NotificationServiceResponseParser reader;
    pf::XMLParser parser(body);
    // A malformed answer is only logged; whatever was read before the error is still returned.
    if (!parser.parse(reader)) {
        pf::Log::write("Push registration answer is malformed: " + parser.parserError().description());
    }
    // A token that is the last element has no following start tag to store it, so it is picked up
    // here.
    reader.takeToken();
    if (!reader.locations_.empty()) reader.result_.insert_or_assign("locations", reader.locations_);
    return reader.result_;
}

void NotificationServiceResponseParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                                        const std::string& /*namespaceURI*/,
                                                        const std::string& /*qualifiedName*/,
                                                        const Attributes& attributes) {
    // This has to come first: the lines below change collecting_ and may clear text_, which would
    // lose a pending token.
    takeToken();
    // Any inner element ends the gathering. For "<message>Hello <b>big</b> world</message>" the
    // stored message is "Hello ", as both "big" and " world" are ignored.
    collecting_ = Collecting::Nothing;
    if (elementName == "response") return startResponse(attributes);
    if (elementName == "message" || elementName == "token") {
        collecting_ = elementName == "message" ? Collecting::Message : Collecting::Token;
        text_.clear();
        return;
    }
    if (elementName == "notification") return putText(result_, "type", attributes, "type");
    if (elementName == "params") return putText(result_, "lid", attributes, "lid");
    if (elementName == "location") return startLocation(attributes);
}

void NotificationServiceResponseParser::didEndElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                                      const std::string& /*namespaceURI*/,
                                                      const std::string& /*qualifiedName*/) {
    // What was collected before any inner element started.
    if (elementName == "message") result_.insert_or_assign("message", text_);
}

void NotificationServiceResponseParser::foundCharacters(pf::XMLParser& /*parser*/, const std::string& text) {
    // Appending lets the text of one element arrive in several pieces.
    if (collecting_ != Collecting::Nothing) text_ += text;
}

void NotificationServiceResponseParser::startResponse(const Attributes& attributes) {
    putInteger(result_, "status", attributes, "status");
    // The error code is kept only when the status reads as 0: status 0 with error_code 7 gives
    // both keys, status 1 with error_code 7 gives the status alone.
    if (intAttribute(attributes, "status") == 0) putInteger(result_, "errorCode", attributes, "error_code");
}

void NotificationServiceResponseParser::startLocation(const Attributes& attributes) {
    // Unlike the optional keys above, these four are present in each location entry, whichever
    // attributes the element carries.
    locations_.emplace_back(pf::Dictionary{
        {"uid", intAttribute(attributes, "id")},
        {"category", intAttribute(attributes, "type")},
        {"status", intAttribute(attributes, "status")},
        {"alerts", intAttribute(attributes, "hasAlerts")},
    });
}

void NotificationServiceResponseParser::takeToken() {
    if (collecting_ != Collecting::Token) return;
    result_.insert_or_assign("token", text_);
    // Leaving the token state makes a further call do nothing until another token element starts.
    collecting_ = Collecting::Nothing;
}

}  // namespace vbase
