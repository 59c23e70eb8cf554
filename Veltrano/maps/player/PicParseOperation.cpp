/*
 * Turns the raw bytes of one picture-list answer into a stored list and announces it. Enqueueing
 * puts the operation in a pending list shared with the application, which serves to refuse
 * duplicates, and on the parse queue; the queued block runs it and then takes the entry out again.
 * Parsing happens on that queue, while the database write and the notification go to the main
 * queue, the write first.
 */
#include "Veltrano/maps/player/PicParseOperation.h"

#include <mutex>
#include <utility>

#include "Veltrano/shell/lifecycle/OVApplicationDelegate.h"
#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "VeltranoBaseFramework/maps/legacy/PictureParser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/foundation/OperationQueue.h"

namespace app {

PicParseOperation::PicParseOperation(pf::Data myData, std::shared_ptr<vbase::LocationResult> cityObject,
                                     std::optional<std::string> type)
    : myData_(std::move(myData)), cityObject_(std::move(cityObject)), type_(std::move(type)) {}

bool PicParseOperation::enqueue(std::shared_ptr<PicParseOperation> operation, OVApplicationDelegate& application) {
    auto pending = application.parseOperations();
    {
        // One lock spans the search and the insertion: otherwise two callers could both find no
        // equal entry and both queue the same request.
        std::lock_guard lock(pending->mutex);
        for (const auto& entry : pending->operations) {
            const auto* queued = dynamic_cast<const PicParseOperation*>(entry.get());
            if (queued && queued->isEqual(*operation)) return false;
        }
        pending->operations.push_back(operation);
    }
    application.parseQueue()->addOperation([operation, pending] {
        operation->main();
        // Reached even after a failed parse, since main lets no exception out. An entry left
        // behind would make enqueue refuse later operations for its country and type.
        std::lock_guard lock(pending->mutex);
        std::erase_if(pending->operations,
                      [&](const std::shared_ptr<pf::Object>& entry) { return entry.get() == operation.get(); });
    });
    return true;
}

// Gives 0 when there is no location or it has no country, so two such operations with the same
// type count as equal.
std::int64_t PicParseOperation::countryId() const {
    return cityObject_ && cityObject_->country() ? cityObject_->country()->integerValue() : 0;
}

bool PicParseOperation::isEqual(const PicParseOperation& other) const {
    return type_ && other.type_ && *type_ == *other.type_ && countryId() == other.countryId();
}

bool PicParseOperation::isEqual(const std::string& key) const {
    return key == PictureListStarter::downloadKey(countryId(), type_);
}

void PicParseOperation::main() {
    try {
        myTaskMethod();
    } catch (...) {
        // A broken answer must not take the parse queue down; the stored lists stay.
    }
}

void PicParseOperation::myTaskMethod() {
    vbase::PictureParser parser;
    const pf::Dictionary result = parser.checkPicturesWithData(myData_, countryId());
    const auto found = result.find(vbase::PictureParser::kImageListKey);
    const auto list = found == result.end() ? nullptr : found->second.objectAs<vbase::ImageList>();
    if (!list || list->images().empty()) {
        pf::Log::write("picture list answer held no complete feed; nothing written");
        return;
    }
    list->setImages(vbase::ImageList::Images(list->images()));
    // Waiting here keeps the captured reference to the local list valid, and has the pictures
    // stored before the notification below is queued.
    pf::DispatchQueue::main().sync([&list] { list->writeToDB(); });
    pf::DispatchQueue::main().async([] {
        pf::NotificationQueue::defaultQueue().enqueueNotification({PictureConfigUpdatedNotification, nullptr, {}},
                                                                  pf::NotificationQueue::PostingStyle::ASAP,
                                                                  pf::NotificationQueue::CoalescingOnName);
    });
}

}  // namespace app
