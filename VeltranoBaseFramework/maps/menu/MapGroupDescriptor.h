#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/maps/menu/MapMenuItem.h"
#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"
#include "platform/foundation/Coding.h"

namespace pf {
class KeyedUnarchiver;
}

namespace vbase {

// A group of the map menu: layers and nested groups in menu order.
class MapGroupDescriptor : public MapMenuItem, public pf::Coding {
public:
    static constexpr const char* kClassName = "MapGroupDescriptor";

    // An empty entry list.
    MapGroupDescriptor();
    // Keys that are absent stay absent: a group archived without entries has no list.
    explicit MapGroupDescriptor(pf::KeyedUnarchiver& coder);

    // A new group with the same fields that holds the same entry list, not a copy of it.
    std::shared_ptr<MapGroupDescriptor> copy() const;

    const std::optional<std::string>& name() const override { return name_; }
    void setName(std::optional<std::string> v) override { name_ = std::move(v); }
    const std::optional<std::string>& desc() const override { return desc_; }
    void setDesc(std::optional<std::string> v) override { desc_ = std::move(v); }

    // The integer reading of `groupType`; 0 when it is absent.
    std::int32_t iGroupType() const { return intValue(groupType_); }
    const std::optional<std::string>& groupID() const { return groupID_; }
    void setGroupID(std::optional<std::string> v) { groupID_ = std::move(v); }
    const std::optional<MenuNumber>& groupType() const { return groupType_; }
    void setGroupType(std::optional<MenuNumber> v) { groupType_ = std::move(v); }
    // Null when absent.
    const std::shared_ptr<MapMenuItems>& items() const { return items_; }
    void setItems(std::shared_ptr<MapMenuItems> v) { items_ = std::move(v); }
    const std::optional<std::string>& prefix() const { return prefix_; }
    void setPrefix(std::optional<std::string> v) { prefix_ = std::move(v); }
    const std::optional<std::string>& iconImg() const { return iconImg_; }
    void setIconImg(std::optional<std::string> v) { iconImg_ = std::move(v); }
    // The address of a help page.
    const std::optional<std::string>& moreInfo() const { return moreInfo_; }
    void setMoreInfo(std::optional<std::string> v) { moreInfo_ = std::move(v); }
    const std::optional<std::string>& iconImgBaseURL() const { return iconImgBaseURL_; }
    void setIconImgBaseURL(std::optional<std::string> v) { iconImgBaseURL_ = std::move(v); }

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    std::string description() const override;

private:
    std::optional<std::string> name_;
    std::optional<std::string> groupID_;
    std::optional<MenuNumber> groupType_;
    std::shared_ptr<MapMenuItems> items_;
    std::optional<std::string> prefix_;
    std::optional<std::string> iconImg_;
    std::optional<std::string> desc_;
    std::optional<std::string> moreInfo_;
    std::optional<std::string> iconImgBaseURL_;
};

}  // namespace vbase
