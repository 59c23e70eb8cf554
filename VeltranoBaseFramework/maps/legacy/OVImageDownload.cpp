/*
 * Runs one picture download from request to cached file. The factories build the object and call
 * start, where preparePath settles the target path; a fresh file ends the run with neither a
 * request nor a delegate call. Otherwise the answer must pass whyNoPicture before writeImageToDisk
 * replaces the file, and tellDelegate reports the outcome on the main queue. path_ carries the
 * result of preparePath to the write, so that call has to come first.
 */
#include "VeltranoBaseFramework/maps/legacy/OVImageDownload.h"

#include <optional>
#include <string>
#include <utility>

#include "VeltranoBaseFramework/data/protocols/OVImageDelegate.h"
#include "VeltranoBaseFramework/data/protocols/WeakDelegate.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/PictureFiles.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

// Only a whole picture may replace what is cached: an error page, an empty or cut-off answer, or
// anything else that does not decode, is no picture. None when it is one, else why not.
std::optional<std::string> whyNoPicture(const pf::Data& body, const std::optional<pf::HTTPURLResponse>& response,
                                        const pf::Error& error) {
    // Without a response only the transport error can explain the failure. The status is checked
    // before the body, so an error page is reported as, say, HTTP status 404 and not as
    // undecodable bytes.
    if (!response) return error.description();
    if (response->statusCode() < 200 || response->statusCode() >= 300)
        return "HTTP status " + std::to_string(response->statusCode());
    if (body.empty()) return std::string("an empty answer");
    pf::Error decodeError;
    // Decoding is only a test: the decoded image is dropped, and the original bytes are what gets
    // written.
    if (!pf::Image::decode(body, &decodeError))
        return std::to_string(body.size()) + " bytes that are no picture: " + decodeError.description();
    return std::nullopt;
}

}  // namespace

OVImageDownload::OVImageDownload(Key, std::string area, std::string imgtype, std::string name, std::string url)
    : root_(PictureFiles::kRootFolder),
      area_(std::move(area)),
      imgtype_(std::move(imgtype)),
      name_(std::move(name)),
      url_(std::move(url)) {}

std::shared_ptr<OVImageDownload> OVImageDownload::downloadWithImageDescriptor(ImageDescriptor& picture,
                                                                              std::weak_ptr<pf::Object> delegate) {
    auto download = std::make_shared<OVImageDownload>(Key{}, picture.area(), picture.imgtype(), picture.name(),
                                                      picture.URLForNetDownload());
    // Both are set before start, which may already report a failure. weak_from_this is empty
    // unless a shared_ptr owns the picture, and then its loading mark is not cleared.
    download->imageDelegate_ = std::move(delegate);
    download->picture_ = picture.weak_from_this();
    download->start();
    return download;
}

std::shared_ptr<OVImageDownload> OVImageDownload::downloadWithDictionary(const pf::Dictionary& picture,
                                                                         std::string url) {
    auto download = std::make_shared<OVImageDownload>(Key{}, ImageDescriptor::textOf(picture, "area"),
                                                      ImageDescriptor::textOf(picture, "type"),
                                                      ImageDescriptor::textOf(picture, "src"), std::move(url));
    download->start();
    return download;
}

void OVImageDownload::start() {
    if (preparePath()) return;
    // preparePath answers false in two cases: an empty path_ means that area, kind or name cannot
    // form a path, a filled one that the file has to be fetched.
    if (path_.empty()) {
        pf::Log::write("picture " + area_ + "/" + imgtype_ + "/" + name_ + " has no place in the cache");
        tellDelegate(false);
        return;
    }
    // The completion handler holds this reference, so the download outlives a caller that drops
    // the returned pointer. A shared_ptr must already own the object, so start cannot be called
    // from the constructor.
    auto self = shared_from_this();
    auto task = pf::URLSession::shared().dataTaskWithRequest(
        pf::URLRequest(url_),
        [self](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
            if (const std::optional<std::string> why = whyNoPicture(data, response, error)) {
                pf::Log::write("picture download " + self->url_ + " failed: " + *why);
                self->tellDelegate(false);
                return;
            }
            self->tellDelegate(self->writeImageToDisk(data));
        });
    task->resume();
}

bool OVImageDownload::preparePath() {
    // Cleared first, so that a refused name cannot leave the path of an earlier call behind.
    path_.clear();
    const std::optional<std::filesystem::path> folder = PictureFiles::folderFor(area_, imgtype_);
    if (!folder || !PictureFiles::isPlainComponent(name_)) return false;
    const pf::FileManager& files = pf::FileManager::defaultManager();
    if (!files.isDirectory(*folder)) {
        // A failure here is only logged: path_ is still set, the download runs, and a write that
        // then fails is reported to the delegate.
        if (pf::Error error = files.createDirectory(*folder, true))
            pf::Log::write("cannot create " + folder->string() + ": " + error.description());
    }
    path_ = *folder / name_;
    if (!files.fileExists(path_)) return false;
    const std::optional<pf::FileManager::Attributes> attributes = files.attributesOfItem(path_);
    // Unreadable attributes count as not fresh, so the file is fetched again.
    return attributes && PictureFiles::isFresh(imgtype_, *attributes);
}

bool OVImageDownload::writeImageToDisk(const pf::Data& data) const {
    if (path_.empty()) return false;
    if (pf::Error error = pf::FileManager::defaultManager().writeAtomically(path_, data)) {
        pf::Log::write("cannot write picture " + path_.string() + ": " + error.description());
        return false;
    }
    return true;
}

// On the main queue, where the player reads its pictures; by then the file is in place.
void OVImageDownload::tellDelegate(bool succeeded) {
    auto self = shared_from_this();
    pf::DispatchQueue::main().async([self, succeeded] {
        if (!succeeded) {
            // The mark is cleared before the delegate hears of the failure, so a retry from its
            // callback finds it already reset. Downloads made from a dictionary have no picture to
            // lock.
            if (auto picture = self->picture_.lock()) picture->setIsLoadingFromNet(false);
        }
        sendToDelegate<OVImageDelegate>(self->imageDelegate_, [&](OVImageDelegate& delegate) {
            if (succeeded) {
                delegate.connectionDidFinishLoading(*self);
            } else {
                delegate.connectionDidFail(*self);
            }
        });
    });
}

}  // namespace vbase
