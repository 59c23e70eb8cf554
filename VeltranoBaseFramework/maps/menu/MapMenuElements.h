#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// The attribute readings both menu feeds share (the map menu and the pressure-level menu): a
// missing attribute reads as nothing, 0, 0.0 or false.
class MapMenuElements {
public:
    using Attributes = pf::XMLParserDelegate::Attributes;

    MapMenuElements() = delete;

    static std::optional<std::string> text(const Attributes& attributes, const char* name);
    static std::optional<MenuNumber> number(const Attributes& attributes, const char* name);
    // At single precision, as the menu's numbers are meant.
    static float floatReading(const Attributes& attributes, const char* name);
    static std::int32_t intReading(const Attributes& attributes, const char* name);
    static bool boolReading(const Attributes& attributes, const char* name);

    // The fields both feeds give a group; `iconBaseURL` is the configuration's, when it had one.
    static std::shared_ptr<MapGroupDescriptor> group(const Attributes& attributes,
                                                     const std::string* iconBaseURL);
    // The fields both feeds give a layer; `dateFormat` keeps its default unless given.
    static std::shared_ptr<MapParameterDescriptor> layer(const Attributes& attributes);
    static std::shared_ptr<MapArea> area(const Attributes& attributes);
    static std::shared_ptr<BoundingRect> boundingRect(const Attributes& attributes);
    // Every attribute as text.
    static pf::Dictionary config(const Attributes& attributes);
    // Member `name` of a configuration as text; null when there is none.
    static const std::string* configText(const std::optional<pf::Dictionary>& config, const char* name);
};

}  // namespace vbase
