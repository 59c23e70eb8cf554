/*
 * Builds a menu group, shares it through a shallow copy, and moves it to and from a keyed archive.
 * The decoding constructor and encodeWithCoder have to use the same nine key strings, since a
 * field written under one key and read under another would come back absent. Entries pass through
 * two helpers that turn the shared list into an archive array and back. Both leave out what they
 * cannot carry, so a round trip may shorten a list but keeps its order.
 */
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"

#include "VeltranoBaseFramework/maps/menu/MapArchiveValues.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr std::size_t kInitialItemCapacity = 5;

// Gives null for a value that is not an array, so a missing list stays distinct from an empty one.
// Three elements of which the second is of another class give a list of two, in the same order.
std::shared_ptr<MapMenuItems> itemsOf(const pf::Value& value) {
    const pf::Array* list = value.array();
    if (!list) return nullptr;
    auto items = std::make_shared<MapMenuItems>();
    items->reserve(list->size());
    for (const auto& element : *list) {
        if (auto item = element.objectAs<MapMenuItem>()) {
            items->push_back(std::move(item));
            continue;
        }
        pf::Log::write("MapGroupDescriptor: an archived menu entry is neither a group nor a layer; left out");
    }
    return items;
}

// A null list becomes an empty value and an empty list an empty array, a difference itemsOf relies
// on when reading. Null entries are dropped without a log line.
pf::Value valueOf(const std::shared_ptr<MapMenuItems>& items) {
    if (!items) return {};
    pf::Array list;
    list.reserve(items->size());
    for (const auto& item : *items) {
        if (item) list.emplace_back(item);
    }
    return pf::Value(std::move(list));
}

}  // namespace

MapGroupDescriptor::MapGroupDescriptor() : items_(std::make_shared<MapMenuItems>()) {
    // Reserves room only: the list still starts with no entries and grows past this capacity when
    // needed.
    items_->reserve(kInitialItemCapacity);
}

MapGroupDescriptor::MapGroupDescriptor(pf::KeyedUnarchiver& coder)
    : name_(MapArchiveValues::text(coder.decodeObjectForKey("name"))),
      groupID_(MapArchiveValues::text(coder.decodeObjectForKey("groupID"))),
      groupType_(MenuNumber::fromValue(coder.decodeObjectForKey("groupType"))),
      items_(itemsOf(coder.decodeObjectForKey("items"))),
      prefix_(MapArchiveValues::text(coder.decodeObjectForKey("prefix"))),
      iconImg_(MapArchiveValues::text(coder.decodeObjectForKey("iconImg"))),
      desc_(MapArchiveValues::text(coder.decodeObjectForKey("desc"))),
      moreInfo_(MapArchiveValues::text(coder.decodeObjectForKey("moreInfo"))),
      iconImgBaseURL_(MapArchiveValues::text(coder.decodeObjectForKey("iconImgBaseURL"))) {}

std::shared_ptr<MapGroupDescriptor> MapGroupDescriptor::copy() const {
    auto group = std::make_shared<MapGroupDescriptor>();
    group->groupID_ = groupID_;
    group->name_ = name_;
    group->groupType_ = groupType_;
    // Replaces the empty list the default constructor made. An entry added through either group
    // then shows in both, until one of them is given another list with setItems.
    group->items_ = items_;
    group->prefix_ = prefix_;
    group->iconImg_ = iconImg_;
    group->desc_ = desc_;
    group->moreInfo_ = moreInfo_;
    group->iconImgBaseURL_ = iconImgBaseURL_;
    return group;
}

void MapGroupDescriptor::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeObject(MapArchiveValues::fromText(groupID_), "groupID");
    coder.encodeObject(MapArchiveValues::fromText(name_), "name");
    coder.encodeObject(groupType_ ? groupType_->toValue() : pf::Value(), "groupType");
    coder.encodeObject(valueOf(items_), "items");
    coder.encodeObject(MapArchiveValues::fromText(prefix_), "prefix");
    coder.encodeObject(MapArchiveValues::fromText(iconImg_), "iconImg");
    coder.encodeObject(MapArchiveValues::fromText(desc_), "desc");
    coder.encodeObject(MapArchiveValues::fromText(moreInfo_), "moreInfo");
    coder.encodeObject(MapArchiveValues::fromText(iconImgBaseURL_), "iconImgBaseURL");
}

std::string MapGroupDescriptor::description() const {
    return pf::format("%@ name: %@ groupID: %@ groupType: %@ iconImgBaseURL: %@ iconImg: %@ items: %@",
                      pf::Object::description(), name_, groupID_, groupType_ ? groupType_->toValue() : pf::Value(),
                      iconImgBaseURL_, iconImg_, valueOf(items_));
}

}  // namespace vbase
