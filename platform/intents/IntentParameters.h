#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Value.h"

namespace pf {

// The named parameters of an intent, a response or an intent object, as their base classes keep
// and archive them. An absent parameter and a null one are the same.
class IntentParameters {
public:
    static constexpr const char* kArchiveKey = "parameters";

    IntentParameters() = default;
    explicit IntentParameters(KeyedUnarchiver& coder);

    Value value(std::string_view name) const;
    void setValue(std::string_view name, Value value);
    // The parameter as an object of type T; none when absent or of another kind.
    template <class T>
    std::shared_ptr<T> object(std::string_view name) const {
        const Value v = value(name);
        const ObjectPtr* o = v.object();
        return o ? std::dynamic_pointer_cast<T>(*o) : nullptr;
    }

    void encode(KeyedArchiver& coder) const;
    const Dictionary& all() const { return values_; }

private:
    Dictionary values_;
};

}  // namespace pf
