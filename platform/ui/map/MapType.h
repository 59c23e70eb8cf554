#pragma once

namespace pf::ui {

// What a map view draws under its annotations.
enum class MapType { Standard, Satellite, Hybrid };

}  // namespace pf::ui
