#pragma once

namespace pf::geo {

// How a base map looks: a drawn map (pale land, blue sea, borders), land and sea in the colours
// they have seen from orbit, or that with the borders over it.
enum class BaseMapStyle { Standard, Satellite, Hybrid };

}  // namespace pf::geo
