#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

class XMLParser;

// What a parse reports, in document order. Every message is optional.
class XMLParserDelegate {
public:
    using Attributes = std::map<std::string, std::string, std::less<>>;

    virtual ~XMLParserDelegate() = default;

    // With namespaces on: `elementName` is the local name, `namespaceURI` its namespace and
    // `qualifiedName` the name as written (attribute keys too); with them off the name is as
    // written and the other two are empty.
    virtual void didStartElement(XMLParser&, const std::string& /*elementName*/,
                                 const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                 const Attributes& /*attributes*/) {}
    virtual void didEndElement(XMLParser&, const std::string& /*elementName*/,
                               const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/) {}
    // Text may arrive in several pieces (at line ends, entity references and buffer
    // boundaries): append until the element ends.
    virtual void foundCharacters(XMLParser&, const std::string& /*text*/) {}
    // One call per CDATA section, with its whole content; its text is not sent to foundCharacters.
    virtual void foundCDATA(XMLParser&, const Data& /*block*/) {}
    // Sent once when the parse fails, also after `abortParsing`.
    virtual void parseErrorOccurred(XMLParser&, const Error& /*error*/) {}
};

// A streaming (event-driven) XML reader over bytes, on expat. Documents may declare no
// entities (this refuses entity-expansion attacks), and no external entity is ever loaded.
// An exception thrown by the delegate ends the parse and leaves `parse` as it was thrown.
class XMLParser {
public:
    static constexpr const char* kErrorDomain = "NSXMLParserErrorDomain";
    // The other codes are expat's error numbers.
    static constexpr std::int64_t kDelegateAbortedParseError = 512;
    static constexpr std::int64_t kEntityDeclarationRefusedError = 513;
    // User-info keys of a parse error.
    static constexpr const char* kLineNumberKey = "line";
    static constexpr const char* kColumnNumberKey = "column";

    explicit XMLParser(Data data);

    void setShouldProcessNamespaces(bool process) { processNamespaces_ = process; }
    bool shouldProcessNamespaces() const { return processNamespaces_; }

    // Reads the whole document; false when it is malformed or the delegate aborted.
    bool parse(XMLParserDelegate& delegate);
    // From inside a delegate message: stops the parse, which then fails.
    void abortParsing() { abortRequested_ = true; }

    const Error& parserError() const { return error_; }
    // Where the reader stands (1-based), during a parse or after it stopped.
    std::int64_t lineNumber() const { return line_; }
    std::int64_t columnNumber() const { return column_; }

private:
    friend class XMLParserSession;

    Data data_;
    bool processNamespaces_ = false;
    bool abortRequested_ = false;
    Error error_;
    std::int64_t line_ = 0;
    std::int64_t column_ = 0;
};

}  // namespace pf
