#pragma once

#include <filesystem>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _FcConfig FcConfig;

namespace pf {

// The only fonts text is shaped and drawn with: the files of the DejaVu core package, in a private
// fontconfig configuration that reads no system font folder or rule, at 72 dots per inch (a point
// is one unit of the drawing space) with hinting off and glyphs placed between pixels, so text
// measures the same on every machine and at every scale.
class FontSet {
public:
    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
    static constexpr const char* kSansFamily = "DejaVu Sans";

    static const FontSet& shared();

    // The font files the set holds (those of them that exist).
    const std::vector<std::filesystem::path>& files() const { return files_; }

    // The calling thread's Pango context on the private set: Pango's font maps serve one thread
    // each, so every thread gets its own (made on first use, gone with the thread).
    PangoContext* contextForThisThread() const;

    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

private:
    FontSet();

    std::vector<std::filesystem::path> files_;
    FcConfig* config_ = nullptr;
};

}  // namespace pf
