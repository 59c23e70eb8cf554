/*
 * Hands out a bundle's pictures and named colours from one shared catalogue for each resource
 * path. The first request for a path reads the colour list into a map and later ones reuse it;
 * catalogues are not removed, so the returned reference stays valid after the lock is released.
 * Pictures are looked up through Image::named when asked for.
 */
#include "platform/widgetui/AssetCatalog.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace {

std::optional<double> component(const Array& values, std::size_t i) {
    if (i >= values.size()) return std::nullopt;
    const std::optional<double> v = values[i].numberValue();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!v || !(*v >= 0 && *v <= 1)) return std::nullopt;
    return v;
}

}  // namespace

const AssetCatalog& AssetCatalog::of(const Bundle& bundle) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<AssetCatalog>> catalogs;
    // Held while the file is read, so threads asking for the same new catalogue at once read it a
    // single time.
    std::lock_guard lock(mutex);
    auto& catalog = catalogs[bundle.resourcePath()];
    if (!catalog) {
        catalog = std::make_unique<AssetCatalog>(bundle, readColors(bundle.resourcePath() / kFolder / kColorsFile));
    }
    return *catalog;
}

std::map<std::string, Color> AssetCatalog::readColors(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A file that cannot be opened gives no colours and no log line, unlike one that opens but
    // holds no dictionary.
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    const std::optional<Value> parsed = JSON::parse(text.str());
    const Dictionary* entries = parsed ? parsed->dictionary() : nullptr;
    if (!entries) {
        Log::write("asset catalogue: " + file.string() + " is no list of colours");
        return {};
    }
    std::map<std::string, Color> colors;
    for (const auto& [name, value] : *entries) {
        const Array* rgba = value.array();
        const auto r = rgba ? component(*rgba, 0) : std::nullopt, g = rgba ? component(*rgba, 1) : std::nullopt,
                   b = rgba ? component(*rgba, 2) : std::nullopt, a = rgba ? component(*rgba, 3) : std::nullopt;
        // The size check catches lists that are too long: [1, 0, 0, 1, 1] has four good components
        // but is still skipped.
        if (!r || !g || !b || !a || rgba->size() != 4) {
            Log::write("asset catalogue: the colour \"" + name + "\" of " + file.string() + " is not four components");
            continue;
        }
        colors.emplace(name, Color(*r, *g, *b, *a));
    }
    return colors;
}

std::shared_ptr<const Image> AssetCatalog::image(const std::string& name) const {
    // A name is one entry of the catalogue's own folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") return nullptr;
    return Image::named(std::string(kFolder) + "/" + name, *bundle_);
}

std::optional<Color> AssetCatalog::color(const std::string& name) const {
    const auto found = colors_.find(name);
    if (found == colors_.end()) return std::nullopt;
    return found->second;
}

}  // namespace pf
