#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

class ImageList;

// Reads the legacy picture-list feed: a "mapfeed" root with sections "radar", "progradar",
// "precradar", "progprecradar" and "satellit" (each with an optional "baseurl"), whose "img"
// elements ("src", "area", "dtg") are the pictures of that section's kind. The pictures are
// appended, in document order, to the parser's one list, also over several documents.
class PictureParser : private pf::XMLParserDelegate {
public:
    static constexpr const char* kImageListKey = "imageList";

    PictureParser();

    // {"imageList": the list} once this document's "mapfeed" was closed, else an empty
    // dictionary, also after an earlier good document. Reads on the caller's thread.
    pf::Dictionary checkPicturesWithData(const pf::Data& body, std::int64_t countryId);

    const pf::Dictionary& dataDictPictures() const { return dataDictPictures_; }
    void setDataDictPictures(pf::Dictionary v) { dataDictPictures_ = std::move(v); }
    const std::shared_ptr<ImageList>& imageList() const { return imageList_; }
    void setImageList(std::shared_ptr<ImageList> v) { imageList_ = std::move(v); }
    std::int64_t countryId() const { return countryId_; }
    void setCountryId(std::int64_t v) { countryId_ = v; }
    const std::string& baseUrl() const { return baseUrl_; }
    void setBaseUrl(std::string v) { baseUrl_ = std::move(v); }

private:
    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void readPicture(const Attributes& attributes);

    pf::Dictionary dataDictPictures_;
    std::shared_ptr<ImageList> imageList_;
    std::int64_t countryId_ = 0;
    std::string baseUrl_;
    // The kind of the section being read; it stays from one document to the next.
    std::optional<std::string> currentSection_;
};

}  // namespace vbase
