/*
 * Parses XML held in memory with expat and passes elements, text and CDATA to a delegate. `parse`
 * resets the results of the last run and makes a session, which installs its callbacks in a new
 * expat parser and feeds it the bytes in chunks. The callbacks reach the delegate through
 * `deliver`, which keeps the position current and turns an abort or an exception into a stop. Once
 * expat has returned, the session rethrows that exception or records the error and reports it.
 * Session and parser share the position, the abort flag and the error.
 */
#include "platform/foundation/XMLParser.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>

#include <expat.h>

#include "platform/foundation/Log.h"

namespace pf {

namespace {

// Cannot occur in an XML 1.0 document, so it splits expat's "uri local prefix" names safely.
constexpr char kNamespaceSeparator = '\x01';
// `XML_Parse` takes its length as an int, so feeding by chunks keeps the cast in `feed` within
// range whatever the size of the data.
constexpr std::size_t kFeedChunk = 1 << 20;
// The namespace and qualified name of every element when namespaces are off: made once, not twice
// for each element.
const std::string kNone;

// Frees the parser on every way out of `run`, the rethrow included.
struct ExpatDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ExpatParser = std::unique_ptr<XML_ParserStruct, ExpatDeleter>;

// For a bare name, `namespaceURI` is empty and `qualified` equals `local`.
struct ElementName {
    std::string local;
    std::string namespaceURI;
    std::string qualified;
};

// expat reports "uri<sep>local<sep>prefix", "uri<sep>local" or a bare name.
ElementName splitName(std::string_view raw) {
    // With "|" for the separator, "urn:x|item|p" gives local "item", URI "urn:x" and qualified
    // "p:item"; "urn:x|item" has no prefix, so its qualified name is "item" too.
    std::size_t first = raw.find(kNamespaceSeparator);
    if (first == std::string_view::npos) return {std::string(raw), "", std::string(raw)};
    std::string_view uri = raw.substr(0, first);
    std::string_view rest = raw.substr(first + 1);
    std::size_t second = rest.find(kNamespaceSeparator);
    // Without a second separator `second` is npos, and substr then takes the whole rest.
    std::string_view local = rest.substr(0, second);
    std::string qualified(local);
    if (second != std::string_view::npos) qualified = std::string(rest.substr(second + 1)) + ":" + qualified;
    return {std::string(local), std::string(uri), std::move(qualified)};
}

}  // namespace

// One run of expat over the parser's bytes; the C callbacks land here.
class XMLParserSession {
public:
    XMLParserSession(XMLParser& owner, XMLParserDelegate& delegate) : owner_(owner), delegate_(delegate) {}

    bool run() {
        ExpatParser expat(owner_.processNamespaces_ ? XML_ParserCreateNS(nullptr, kNamespaceSeparator)
                                                    : XML_ParserCreate(nullptr));
        if (!expat) {
            owner_.error_ = Error::withDescription(XMLParser::kErrorDomain, XML_ERROR_NO_MEMORY, "out of memory");
            return false;
        }
        parser_ = expat.get();
        install();
        bool ok = feed();
        // Takes the place where expat stopped, which `makeError` puts into the message; it must
        // come before `parser_` is cleared.
        updatePosition();
        parser_ = nullptr;
        // Only here has expat returned, so the delegate's exception can go on to the caller of
        // `parse`. In that case no error is recorded and `parseErrorOccurred` is not sent.
        if (exception_) std::rethrow_exception(exception_);
        if (ok) return true;
        owner_.error_ = makeError(XML_GetErrorCode(expat.get()));
        Log::write("XML parse failed: " + owner_.error_.localizedDescription());
        // Sent directly, because `deliver` drops messages after a stop and an aborted parse would
        // then go unreported.
        delegate_.parseErrorOccurred(owner_, owner_.error_);
        return false;
    }

private:
    void install() {
        // Makes expat add the prefix to the names it reports; without it `splitName` could not
        // rebuild "p:item".
        if (owner_.processNamespaces_) XML_SetReturnNSTriplet(parser_, 1);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
        // expat hands this pointer back to each callback, where `from` turns it into the session
        // again.
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &XMLParserSession::onStart, &XMLParserSession::onEnd);
        XML_SetCharacterDataHandler(parser_, &XMLParserSession::onCharacters);
        XML_SetCdataSectionHandler(parser_, &XMLParserSession::onCdataStart, &XMLParserSession::onCdataEnd);
        XML_SetEntityDeclHandler(parser_, &XMLParserSession::onEntityDeclaration);
    }

    bool feed() {
        const Data& data = owner_.data_;
        std::size_t offset = 0;
        // Runs at least once, so empty data still reaches expat as a final chunk and is reported
        // as an error. Data of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with `last` true for the
        // third.
        do {
            std::size_t length = std::min(kFeedChunk, data.size() - offset);
            bool last = offset + length == data.size();
            const char* bytes = reinterpret_cast<const char*>(data.data()) + offset;
            if (XML_Parse(parser_, bytes, static_cast<int>(length), last) != XML_STATUS_OK) return false;
            offset += length;
        } while (offset < data.size());
        // A stop counts as failure even when the last call to expat reported success.
        return !stopped_;
    }

    Error makeError(XML_Error code) const {
        std::int64_t number = code;
        std::string message = XML_ErrorString(code) ? XML_ErrorString(code) : "XML error";
        // After a stop expat's own code says no more than that parsing was aborted, so the flags
        // supply the real reason. A refused entity goes before a requested abort.
        if (refusedEntities_) {
            number = XMLParser::kEntityDeclarationRefusedError;
            message = "entity declarations are not allowed";
        } else if (owner_.abortRequested_) {
            number = XMLParser::kDelegateAbortedParseError;
            message = "parsing aborted";
        }
        std::string where = " at line " + std::to_string(owner_.line_) + ", column " + std::to_string(owner_.column_);
        return Error(XMLParser::kErrorDomain, number,
                     Dictionary{{Error::kLocalizedDescriptionKey, Value(message + where)},
                                {XMLParser::kLineNumberKey, Value(owner_.line_)},
                                {XMLParser::kColumnNumberKey, Value(owner_.column_)}});
    }

    void updatePosition() {
        owner_.line_ = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser_));
        // expat counts columns from 0 and lines from 1; adding 1 makes both start at 1.
        owner_.column_ = static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser_)) + 1;
    }

    void stop() {
        if (stopped_) return;
        stopped_ = true;
        // XML_FALSE makes the stop final: this parser cannot be resumed.
        XML_StopParser(parser_, XML_FALSE);
    }

    // Runs one delegate message; nothing is sent after a stop, and no exception crosses expat.
    template <class Message>
    void deliver(Message message) {
        // expat may still call a handler after it was told to stop, as for the end of an empty
        // element stopped at its start.
        if (stopped_) return;
        // Done before the message, so the delegate finds the position of the current event in the
        // parser.
        updatePosition();
        try {
            message();
        } catch (...) {
            // An exception must not unwind through expat's C frames, so it is kept here until
            // `run` can throw it again.
            exception_ = std::current_exception();
            stop();
            return;
        }
        // Read after the message: the one during which the abort is requested is the last one
        // sent.
        if (owner_.abortRequested_) stop();
    }

    static XMLParserSession& from(void* userData) { return *static_cast<XMLParserSession*>(userData); }

    static void onStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
        XMLParserSession& self = from(userData);
        self.deliver([&] {
            bool ns = self.owner_.processNamespaces_;
            XMLParserDelegate::Attributes map;
            // expat passes names and values in turn, ended by a null: name, value, name, value,
            // null. With namespaces on, the keys are qualified names, such as "p:id".
            for (const XML_Char** a = attributes; a[0] && a[1]; a += 2)
                map[ns ? splitName(a[0]).qualified : std::string(a[0])] = a[1];
            if (!ns) {
                self.delegate_.didStartElement(self.owner_, name, kNone, kNone, map);
                return;
            }
            ElementName element = splitName(name);
            self.delegate_.didStartElement(self.owner_, element.local, element.namespaceURI, element.qualified, map);
        });
    }

    static void onEnd(void* userData, const XML_Char* name) {
        XMLParserSession& self = from(userData);
        self.deliver([&] {
            if (!self.owner_.processNamespaces_) {
                self.delegate_.didEndElement(self.owner_, name, kNone, kNone);
                return;
            }
            ElementName element = splitName(name);
            self.delegate_.didEndElement(self.owner_, element.local, element.namespaceURI, element.qualified);
        });
    }

    // `text` is not null-terminated, hence the length. expat may split one run of text over
    // several calls, so a delegate has to join the pieces itself.
    static void onCharacters(void* userData, const XML_Char* text, int length) {
        XMLParserSession& self = from(userData);
        // CDATA is gathered here and sent whole by `onCdataEnd`, however many pieces expat makes
        // of it.
        if (self.inCdata_) {
            self.cdata_.insert(self.cdata_.end(), text, text + length);
            return;
        }
        self.deliver([&] { self.delegate_.foundCharacters(self.owner_, std::string(text, length)); });
    }

    static void onCdataStart(void* userData) {
        XMLParserSession& self = from(userData);
        self.inCdata_ = true;
        self.cdata_.clear();
    }

    static void onCdataEnd(void* userData) {
        XMLParserSession& self = from(userData);
        self.inCdata_ = false;
        self.deliver([&] { self.delegate_.foundCDATA(self.owner_, self.cdata_); });
    }

    // Ends the parse at the first entity declaration. Declarations stand in the DTD, ahead of the
    // root element, so no element has been delivered by then. Built-in entities such as `&amp;`
    // need no declaration and still work.
    static void onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*) {
        XMLParserSession& self = from(userData);
        self.refusedEntities_ = true;
        self.updatePosition();
        self.stop();
    }

    XMLParser& owner_;
    XMLParserDelegate& delegate_;
    // Borrowed from the owning pointer in `run`, and set only while expat is being fed and the
    // final position read.
    XML_Parser parser_ = nullptr;
    bool stopped_ = false;
    bool refusedEntities_ = false;
    bool inCdata_ = false;
    Data cdata_;
    std::exception_ptr exception_;
};

XMLParser::XMLParser(Data data) : data_(std::move(data)) {}

bool XMLParser::parse(XMLParserDelegate& delegate) {
    // Cleared at the start, so an abort left from an earlier run does not end this one; the data
    // is kept, and the same parser can run again.
    abortRequested_ = false;
    error_ = Error();
    line_ = 0;
    column_ = 0;
    XMLParserSession session(*this, delegate);
    return session.run();
}

}  // namespace pf
