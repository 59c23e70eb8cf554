#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// One warning of a location: its type, level and span from the warning feed, and the texts of
// its type, which its delegate supplies the first time one is read. A descriptor is made and
// read by one thread at a time.
class OVAlertDescriptor : public pf::Object, public pf::Coding {
public:
    static constexpr const char* kClassName = "OVAlertDescriptor";

    // Empty: no fields, no texts, no delegate. The feed reader fills the four fields itself.
    OVAlertDescriptor() = default;
    // Reads "type", "severity", "start" and "end"; the texts are not archived.
    explicit OVAlertDescriptor(pf::KeyedUnarchiver& coder);

    // "type" and "severity" as integers (numbers or numeric texts), "start" and "end" by the
    // timestamp rule, then the texts from `delegate`. None, with a log line, when the rule
    // refuses a time.
    static std::shared_ptr<OVAlertDescriptor> initWithDictionary(const pf::Dictionary& dict,
                                                                 std::weak_ptr<pf::Object> delegate = {});

    // The four fields and the same delegate; the texts are filled again on demand.
    std::shared_ptr<OVAlertDescriptor> copy() const;
    // "type", "severity", "start" and "end" (dates); absent values are left out.
    pf::Dictionary asDict() const;

    // These three fill the texts first while the one asked for is empty.
    std::optional<std::string> title();
    std::optional<std::string> alertText();
    std::optional<std::string> imageSrc();
    // Never fills: none until another text has been read.
    const std::optional<std::string>& extendedTitle() const { return extendedTitle_; }

    // Asks the delegate for the texts of this type and level when it conforms to
    // OVAlertDescriptorDelegate; every text takes the answer's value or becomes empty.
    void populateFieldsFromDefinitions();

    const std::optional<Number>& type() const { return type_; }
    void setType(std::optional<Number> v) { type_ = v; }
    const std::optional<Number>& severity() const { return severity_; }
    void setSeverity(std::optional<Number> v) { severity_ = v; }
    const std::optional<pf::Date>& startDTG() const { return startDTG_; }
    void setStartDTG(std::optional<pf::Date> v) { startDTG_ = v; }
    const std::optional<pf::Date>& endDTG() const { return endDTG_; }
    void setEndDTG(std::optional<pf::Date> v) { endDTG_ = v; }
    std::shared_ptr<pf::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<pf::Object> v) { delegate_ = std::move(v); }

    // "<object> <title>, type <type>, severity <severity>, start <start>, end <end>", the title as
    // stored (not filled).
    std::string description() const override;

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

private:
    std::optional<std::string> filled(std::optional<std::string> OVAlertDescriptor::*text);

    std::optional<Number> type_;
    std::optional<Number> severity_;
    std::optional<pf::Date> startDTG_;
    std::optional<pf::Date> endDTG_;
    std::optional<std::string> title_;
    std::optional<std::string> alertText_;
    std::optional<std::string> imageSrc_;
    std::optional<std::string> extendedTitle_;
    std::weak_ptr<pf::Object> delegate_;
};

}  // namespace vbase
