/*
 * Turns feed XML into ImageDescriptor objects while the reader walks through it.
 * checkPicturesWithData starts the parse and the element callbacks do the work: a section start
 * sets the kind and, if given, the base URL, an img element becomes a descriptor in imageList_,
 * and closing the root publishes that list in dataDictPictures_.
 */
#include "VeltranoBaseFramework/maps/legacy/PictureParser.h"

#include <array>
#include <string_view>

#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr const char* kRootElement = "mapfeed";
constexpr const char* kPictureElement = "img";
constexpr std::array<std::string_view, 5> kSections = {"radar", "progradar", "precradar", "progprecradar",
                                                       "satellit"};

bool isSection(std::string_view name) {
    for (std::string_view section : kSections)
        if (name == section) return true;
    return false;
}

}  // namespace

PictureParser::PictureParser() : imageList_(std::make_shared<ImageList>()) {}

pf::Dictionary PictureParser::checkPicturesWithData(const pf::Data& body, std::int64_t countryId) {
    countryId_ = countryId;
    // Each document answers for itself: only its own closed root makes a result.
    dataDictPictures_.clear();
    pf::XMLParser reader(body);
    reader.setShouldProcessNamespaces(false);
    // A parse error is only logged. Pictures read before it stay in imageList_, and the result is
    // empty unless the root had already been closed.
    if (!reader.parse(*this)) pf::Log::write("picture list unreadable: " + reader.parserError().description());
    return dataDictPictures_;
}

void PictureParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                    const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                    const Attributes& attributes) {
    if (isSection(elementName)) {
        currentSection_ = elementName;
        if (const auto baseUrl = attributes.find("baseurl"); baseUrl != attributes.end()) baseUrl_ = baseUrl->second;
        return;
    }
    // An img met before the first section has no kind to take and is skipped.
    if (elementName == kPictureElement && currentSection_) readPicture(attributes);
}

void PictureParser::readPicture(const Attributes& attributes) {
    pf::Dictionary picture;
    for (const auto& [name, value] : attributes) picture[name] = value;
    // The section decides the kind, whatever the element says of itself.
    picture["type"] = *currentSection_;
    picture["baseUrl"] = baseUrl_;
    picture["loadedWith"] = countryId_;
    // An element for which withDictionary gives no descriptor adds nothing to the list.
    if (std::shared_ptr<ImageDescriptor> descriptor = ImageDescriptor::withDictionary(picture))
        imageList_->images().push_back(std::move(descriptor));
}

void PictureParser::didEndElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                  const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/) {
    // The dictionary shares the list with the parser, so pictures of a later document also show up
    // in a result returned earlier.
    if (elementName == kRootElement) dataDictPictures_[kImageListKey] = imageList_;
}

}  // namespace vbase
