#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/widgetui/View.h"
#include "platform/widgetui/WidgetFamily.h"

namespace pf {

// What a widget hands the host each time it is asked: its kind, the provider that answers the
// host's requests, the view of an entry, the families it supports and its texts.
template <class Provider, class Entry>
struct IntentConfiguration {
    std::string kind;
    std::shared_ptr<Provider> provider;
    std::function<ViewPtr(const Entry&)> content;
    std::vector<WidgetFamily> supportedFamilies;
    std::string displayName;
    std::string description;
};

}  // namespace pf
