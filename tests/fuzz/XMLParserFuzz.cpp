// Feeds arbitrary bytes to the XML reader, with namespaces off and on.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/XMLParser.h"

namespace {

// Touches what a feed reader touches, so sanitizers see the reported strings.
class Consumer : public pf::XMLParserDelegate {
public:
    std::size_t seen = 0;
    void didStartElement(pf::XMLParser& parser, const std::string& name, const std::string& uri,
                         const std::string& qname, const Attributes& attributes) override {
        seen += name.size() + uri.size() + qname.size() + attributes.size();
        if (seen > (1u << 20)) parser.abortParsing();
    }
    void foundCharacters(pf::XMLParser&, const std::string& text) override { seen += text.size(); }
    void foundCDATA(pf::XMLParser&, const pf::Data& block) override { seen += block.size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool namespaces : {false, true}) {
        pf::XMLParser parser(pf::Data(data, data + size));
        parser.setShouldProcessNamespaces(namespaces);
        Consumer consumer;
        parser.parse(consumer);
    }
    return 0;
}
