#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "platform/widgetui/LaidOutView.h"

namespace pf {

// The laid-out tree as JSON: each view's type, frame, text and final font size, image name and
// children, so that tests and people read a layout without pixels.
class ViewTreeDump {
public:
    static Value dump(const LaidOutView& root);
    static std::string json(const LaidOutView& root);
    static const char* typeName(View::Kind kind);
};

}  // namespace pf
