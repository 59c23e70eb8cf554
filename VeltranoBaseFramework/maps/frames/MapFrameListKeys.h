#pragma once

namespace vbase {

// Keys of a layer's frame list as the frame-list parser hands it on; every reader uses these
// names, never the texts.
inline constexpr const char* MapParameterKey = "parameter";       // layer identifier, with its height
inline constexpr const char* MapPressurelevelKey = "height";      // pressure level, when given
inline constexpr const char* MapParserDTGKey = "timestamps";      // frame times, in document order
inline constexpr const char* MapParserMTimeKey = "mtimes";        // one entry per frame with a data time
inline constexpr const char* MapDTGKey = "dtg";                   // entry: frame time
inline constexpr const char* MapMTimeKey = "mtime";               // entry: when the frame's data changed
inline constexpr const char* MapFilenameKey = "filename";         // entry: frame file, when given

}  // namespace vbase
