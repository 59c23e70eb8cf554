#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/graphics/MemoryCache.h"
#include "platform/graphics/Size.h"

namespace pf {
class Bundle;
}

namespace vui {

// The layer images of the chosen symbol set, and the two-level cache of composed symbols: a
// memory cache for the process and PNG files under Documents/symbolCache that survive restarts.
// Class operations only, for the main thread. The set bundle and the cache folder are found on
// first use and kept while the environment's resource root and sandbox stay the same.
class OVWeatherSymbols {
public:
    OVWeatherSymbols() = delete;

    // "symbols_<symbolSet>.bundle" in the UI framework's resources; none when there is no such
    // bundle (looked for again on the next call).
    static const pf::Bundle* symbolBundle();
    static pf::MemoryCache<pf::Image>& symbolCache();
    // Documents/symbolCache, made on first use.
    static std::filesystem::path documentsDir();

    // From the set bundle ("<bundle>/<name>.png", else the application's picture of that name),
    // or without one from the application's pictures "symbols_0/<name>".
    static std::optional<pf::Image> imageForSymbolName(const std::string& name);
    // A symbol of `size` points at the main screen's scale: a seven-digit name is composed as a
    // symbol code, any other is the layer picture fitted into the size; cached under a key of
    // name, size and scale.
    static std::optional<pf::Image> imageForSymbolName(const std::string& name, const pf::Size& size);

    // Memory first, then the file of that name under the cache folder (put into memory when it
    // decodes; a file that does not decode is removed). None for no key.
    static std::optional<pf::Image> imageFromCacheForKey(const std::string& key);
    // Into memory (cost: the pixel bytes) and, written atomically, into the cache folder.
    static void addObjectToCache(const pf::Image& image, const std::string& key);
    // Empties memory, removes the cache folder and forgets its path.
    static void clearCache();
};

}  // namespace vui
