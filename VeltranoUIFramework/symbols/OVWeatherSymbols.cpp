/*
 * Finds weather symbol pictures and keeps the finished ones in memory and as PNG files. A sized
 * request builds a key, asks the two cache levels, and only on a miss composes a symbol or loads a
 * layer picture, fits it and stores the result under that key. The set bundle and the cache folder
 * are remembered in one process-wide record together with the root they were found under, so a
 * changed root causes a new lookup. Nothing here takes a lock, so calls must stay on one thread.
 */
#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <system_error>

#include "VeltranoUIFramework/image/Resize.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/view/Screen.h"

namespace vui {
namespace {

constexpr const char* kFrameworkDeliverable = "VeltranoUIFramework";
constexpr const char* kApplicationDeliverable = "Veltrano";
constexpr const char* kSymbolSetKey = "symbolSet";
constexpr const char* kCacheFolder = "symbolCache";

// What the class keeps for the process, with the surroundings it was found in.
struct Held {
    // The resource root in force when `bundle` was found; a different current root makes the
    // bundle stale.
    std::filesystem::path bundleRoot;
    std::unique_ptr<pf::Bundle> bundle;
    // Empty until documentsDir() has run and again after clearCache(), which makes the next call
    // create the folder anew.
    std::optional<std::filesystem::path> cacheFolder;
    std::filesystem::path cacheSandbox;
};

Held& held() {
    static Held kept;
    return kept;
}

// A key names one file in the cache folder and nothing else.
bool isFileName(const std::string& key) {
    // A slash would lead into another folder, a NUL would cut the name short once it is passed as
    // a C string, and the two dot names are folders themselves.
    return !key.empty() && key.find('/') == std::string::npos && key.find('\0') == std::string::npos &&
           key != "." && key != "..";
}

// The integer a name starts with, as the platform reads a text's integer value.
std::optional<long long> leadingInteger(const std::string& name) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand:
    // " +1234567ab" gives 1234567. A name without digits there, or with a number too large for
    // long long, gives none.
    std::size_t start = 0;
    while (start < name.size() && std::isspace(static_cast<unsigned char>(name[start]))) ++start;
    if (start < name.size() && name[start] == '+') ++start;
    long long value = 0;
    const auto [end, error] = std::from_chars(name.data() + start, name.data() + name.size(), value);
    if (error != std::errc() || end == name.data() + start) return std::nullopt;
    return value;
}

}  // namespace

// The record owns the bundle, so the pointer holds only until a later call sees another resource
// root.
const pf::Bundle* OVWeatherSymbols::symbolBundle() {
    Held& kept = held();
    const std::filesystem::path root = pf::Environment::current().resourceRoot();
    if (kept.bundle && kept.bundleRoot == root) return kept.bundle.get();
    // Dropped before the lookup, so that a failed search leaves no bundle of the former root
    // behind.
    kept.bundle.reset();
    // Read only when a bundle is looked up; while one is kept, the number is not consulted. A
    // value of 3 asks for "symbols_3" of type "bundle".
    const long set = static_cast<long>(pf::UserDefaults::standardUserDefaults().integerForKey(kSymbolSetKey));
    const std::optional<std::filesystem::path> path =
        pf::Bundle::forDeliverable(kFrameworkDeliverable).pathForResource(pf::format("symbols_%ld", set), "bundle");
    if (!path || !pf::FileManager::defaultManager().isDirectory(*path)) return nullptr;
    kept.bundle = std::make_unique<pf::Bundle>(*path);
    kept.bundleRoot = root;
    return kept.bundle.get();
}

pf::MemoryCache<pf::Image>& OVWeatherSymbols::symbolCache() {
    static pf::MemoryCache<pf::Image> cache;
    return cache;
}

std::filesystem::path OVWeatherSymbols::documentsDir() {
    Held& kept = held();
    const std::filesystem::path sandbox = pf::Environment::current().sandboxRoot();
    if (kept.cacheFolder && kept.cacheSandbox == sandbox) return *kept.cacheFolder;
    const std::filesystem::path folder = pf::FileManager::defaultManager().documentsDirectory() / kCacheFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A failure is only logged and the path is still returned and kept; reads then simply miss,
    // and the memory cache goes on working.
    if (error) pf::Log::write("symbol cache: cannot make " + folder.string() + ": " + error.message());
    kept.cacheFolder = folder;
    kept.cacheSandbox = sandbox;
    return folder;
}

std::optional<pf::Image> OVWeatherSymbols::imageForSymbolName(const std::string& name) {
    const double scale = pf::ui::Screen::mainScreen().scale();
    const pf::Bundle& application = pf::Bundle::forDeliverable(kApplicationDeliverable);
    if (const pf::Bundle* bundle = symbolBundle()) {
        const std::filesystem::path file = pf::format("%@/%@.png", bundle->resourcePath().string(), name);
        if (std::optional<pf::Image> image = pf::Image::readFile(file)) return image;
        // Named pictures come shared and const, so a copy goes out, which the sized overload can
        // give its own scale.
        if (std::shared_ptr<const pf::Image> asset = pf::Image::named(name, application, scale)) return *asset;
        return std::nullopt;
    }
    if (std::shared_ptr<const pf::Image> asset = pf::Image::named(pf::format("symbols_0/%@", name), application, scale)) {
        return *asset;
    }
    return std::nullopt;
}

std::optional<pf::Image> OVWeatherSymbols::imageFromCacheForKey(const std::string& key) {
    if (key.empty()) return std::nullopt;
    if (std::optional<pf::Image> hit = symbolCache().object(key)) return hit;
    // Such a key, for example from a name with a slash, lives in memory only; addObjectToCache
    // applies the same test before writing.
    if (!isFileName(key)) return std::nullopt;
    const std::filesystem::path file = documentsDir() / key;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    pf::Error why;
    std::optional<pf::Image> image = pf::Image::readFile(file, &why);
    if (!image) {
        // A damaged file would be read again on every miss; the symbol is drawn anew instead.
        pf::Log::write("symbol cache: removing " + key + ", it does not decode: " + why.description());
        std::filesystem::remove(file, error);
        return std::nullopt;
    }
    // Uses the same cost as addObjectToCache, but does not write the file again, since it was just
    // read from there.
    symbolCache().setObject(key, *image, image->bytes().size());
    return image;
}

void OVWeatherSymbols::addObjectToCache(const pf::Image& image, const std::string& key) {
    if (key.empty()) return;
    // Memory comes first, so the symbol is there for this process even when the write below fails.
    symbolCache().setObject(key, image, image.bytes().size());
    if (!isFileName(key)) return;
    if (const pf::Error error = image.writePNG(documentsDir() / key); error) {
        pf::Log::write("symbol cache: cannot write " + key + ": " + error.description());
    }
}

void OVWeatherSymbols::clearCache() {
    symbolCache().removeAllObjects();
    Held& kept = held();
    // Worked out here because documentsDir() would create the folder just to have it removed.
    const std::filesystem::path folder = pf::FileManager::defaultManager().documentsDirectory() / kCacheFolder;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    // After a sandbox change the remembered folder can differ from the current one, so both are
    // removed.
    if (kept.cacheFolder && *kept.cacheFolder != folder) std::filesystem::remove_all(*kept.cacheFolder, error);
    // Without this, documentsDir() would go on returning the removed folder without making it
    // again.
    kept.cacheFolder.reset();
}

std::optional<pf::Image> OVWeatherSymbols::imageForSymbolName(const std::string& name, const pf::Size& size) {
    const float scale = static_cast<float>(pf::ui::Screen::mainScreen().scale());
    // Name "sun" at 40 by 30 points and scale 2 gives "sun+40.00+30.00+2.00.png", so each screen
    // scale has its own entry.
    const std::string key = pf::format("%@+%04.2f+%04.2f+%2.2f.png", name, size.width, size.height, scale);
    if (std::optional<pf::Image> cached = imageFromCacheForKey(key)) return cached;
    std::optional<pf::Image> image;
    // Only the leading number counts, so "1234567x" is tried as a code as well. When composing
    // gives nothing, the name falls through to the layer picture below.
    if (const std::optional<long long> code = leadingInteger(name); code && *code >= 1000000 && *code <= 9999999) {
        image = OVCompoundSymbol().symbolForCode(*code, size);
    }
    if (!image) {
        image = imageForSymbolName(name);
        if (!image) return std::nullopt;
        // The layer's pixels spread over the points of the screen's scale before fitting.
        image->setScale(scale);
    }
    // Measured in points, after the scale was set: a layer 120 pixels wide at scale 2 counts as 60
    // points.
    const pf::Size current = image->size();
    if (current.width != size.width || current.height != size.height) {
        image = Resize::resizedImageWithContentMode(*image, Resize::ContentMode::ScaleAspectFit, size,
                                                    Resize::Quality::High);
        if (!image) return std::nullopt;
    }
    // Stored after fitting, so a hit needs no further work. The failures above return before this
    // and are tried afresh on the next request.
    addObjectToCache(*image, key);
    return image;
}

}  // namespace vui
