#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pf::ui {

// The title a web page names for itself: the text of the first title element of an HTML
// document, entities decoded and white space collapsed; none when the page names none. Tolerates
// broken markup the way browsers do (libxml2's HTML parser), never touches the network.
std::optional<std::string> htmlDocumentTitle(std::string_view html);

}  // namespace pf::ui
