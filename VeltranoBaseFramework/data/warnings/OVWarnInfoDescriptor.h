#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The texts of one warning type and level in one language, as the warn-type feed gives them.
class OVWarnInfoDescriptor : public pf::Object, public pf::Coding {
public:
    static constexpr const char* kClassName = "OVWarnInfoDescriptor";

    OVWarnInfoDescriptor() = default;
    explicit OVWarnInfoDescriptor(pf::KeyedUnarchiver& coder);

    // The warning type these texts describe; `type` is the same value.
    const std::optional<Number>& warnId() const { return warnId_; }
    void setWarnId(std::optional<Number> v) { warnId_ = v; }
    const std::optional<Number>& type() const { return warnId_; }
    const std::optional<Number>& severity() const { return severity_; }
    void setSeverity(std::optional<Number> v) { severity_ = v; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
    const std::optional<std::string>& extendedTitle() const { return extendedTitle_; }
    void setExtendedTitle(std::optional<std::string> v) { extendedTitle_ = std::move(v); }
    const std::optional<std::string>& longDescription() const { return longDescription_; }
    void setLongDescription(std::optional<std::string> v) { longDescription_ = std::move(v); }

    // "longDescription", "title", "extendedTitle", "type" (the warnId) and "severity"; absent
    // values are left out. The warning settings write this form into their configuration file.
    pf::Dictionary asDict() const;

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

private:
    std::optional<Number> warnId_;
    std::optional<Number> severity_;
    std::optional<std::string> title_;
    std::optional<std::string> extendedTitle_;
    std::optional<std::string> longDescription_;
};

}  // namespace vbase
