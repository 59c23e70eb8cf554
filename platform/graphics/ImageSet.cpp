/*
 * Resolves a picture name to one file and its scale in a resource folder. An image set's
 * Contents.json or, without one, the loose files named after the picture give a list of
 * candidates, and pick chooses among them by scale in both cases. Only an image set can ask for
 * template rendering. Nothing is remembered between calls: each one goes to the file system again.
 */
#include "platform/graphics/ImageSet.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace pf {
namespace {

struct Candidate {
    std::filesystem::path file;
    double scale;
};

// A name from a Contents.json or a caller may make a path the file system refuses (a component
// longer than it allows): that names no file, with a log line, rather than ending the program.
bool isFile(const std::filesystem::path& file) {
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(file, error);
    if (error) Log::write("image set: no file " + file.string() + ": " + error.message());
    return regular;
}

std::optional<double> scaleOf(const std::string& text) {
    if (text == "1x") return 1;
    if (text == "2x") return 2;
    if (text == "3x") return 3;
    return std::nullopt;
}

std::vector<Candidate> fromContents(const std::filesystem::path& set, const Value& contents) {
    std::vector<Candidate> out;
    const Dictionary* top = contents.dictionary();
    const Value* images = top ? find(*top, "images") : nullptr;
    if (!images || !images->array()) return out;
    for (const Value& entry : *images->array()) {
        const Dictionary* fields = entry.dictionary();
        if (!fields) continue;
        const Value* filename = find(*fields, "filename");
        const Value* scale = find(*fields, "scale");
        const std::optional<std::string> name = filename ? filename->stringValue() : std::nullopt;
        // An entry without a scale counts as 1x, while one whose scale reads as anything but the
        // three known spellings, such as "4x", is dropped below.
        const std::optional<double> factor = scale ? scaleOf(scale->stringValue().value_or("")) : 1.0;
        // A file name that leaves the set's folder, or that the system would cut at a NUL, is not
        // one of its files.
        if (!name || !factor || *name == ".." || name->find('/') != std::string::npos ||
            name->find('\0') != std::string::npos)
            continue;
        out.push_back({set / *name, *factor});
    }
    return out;
}

// A missing level at any step gives null, which falls through to false. The answer holds for the
// whole set, whichever file is picked.
bool wantsTemplate(const Value& contents) {
    const Dictionary* top = contents.dictionary();
    const Value* properties = top ? find(*top, "properties") : nullptr;
    const Dictionary* fields = properties ? properties->dictionary() : nullptr;
    const Value* intent = fields ? find(*fields, "template-rendering-intent") : nullptr;
    return intent && intent->stringValue() == "template";
}

std::vector<Candidate> looseFiles(const std::filesystem::path& folder, std::string_view name) {
    std::vector<Candidate> out;
    const std::string base(name);
    for (const char* extension : {".png", ".jpg"}) {
        for (const auto& [suffix, scale] : {std::pair{"@3x", 3.0}, std::pair{"@2x", 2.0}, std::pair{"", 1.0}}) {
            const std::filesystem::path file = folder / (base + suffix + extension);
            if (isFile(file)) out.push_back({file, scale});
        }
        if (!out.empty()) return out;
    }
    // A name with its extension names its file.
    const std::filesystem::path exact = folder / base;
    if (exact.has_extension() && isFile(exact)) out.push_back({exact, 1});
    return out;
}

std::optional<Candidate> pick(const std::vector<Candidate>& candidates, double preferredScale) {
    std::optional<Candidate> larger, largest;
    for (const Candidate& c : candidates) {
        // Contents.json may list files that are not there; skipping them lets the next best scale
        // stand in.
        if (!isFile(c.file)) continue;
        if (c.scale == preferredScale) return c;
        if (c.scale > preferredScale && (!larger || c.scale < larger->scale)) larger = c;
        if (!largest || c.scale > largest->scale) largest = c;
    }
    // With 1 and 3 on offer and 2 asked for, 3 is the next larger and wins. With 1 and 2 on offer
    // and 3 asked for, `larger` stays empty and 2 is the answer. Of two files with the same scale
    // the earlier one is kept.
    return larger ? larger : largest;
}

}  // namespace

std::optional<ImageSet::Choice> ImageSet::find(const std::filesystem::path& folder, std::string_view name,
                                               double preferredScale) {
    // An empty name would otherwise match files called just ".png" or "@2x.png".
    if (name.empty()) return std::nullopt;
    const std::filesystem::path set = folder / (std::string(name) + ".imageset");
    const std::filesystem::path contentsFile = set / "Contents.json";
    // Once the set has a Contents.json, it alone decides: if it cannot be read or yields no
    // existing file, the answer is none and loose files of that name are not tried.
    if (isFile(contentsFile)) {
        Error error;
        const std::optional<Data> bytes = FileManager::defaultManager().readFile(contentsFile, &error);
        const std::optional<Value> contents = bytes ? JSON::parse(*bytes, &error) : std::nullopt;
        if (!contents) {
            Log::write("image set: unreadable " + contentsFile.string() + ": " + error.description());
            return std::nullopt;
        }
        const std::optional<Candidate> chosen = pick(fromContents(set, *contents), preferredScale);
        if (!chosen) return std::nullopt;
        return Choice{chosen->file, chosen->scale, wantsTemplate(*contents)};
    }
    const std::optional<Candidate> chosen = pick(looseFiles(folder, name), preferredScale);
    if (!chosen) return std::nullopt;
    return Choice{chosen->file, chosen->scale, false};
}

}  // namespace pf
