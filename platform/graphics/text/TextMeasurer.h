#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Size.h"
#include "platform/graphics/text/Font.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace pf {

// Texts of one font sized one after another with a single Pango layout, for callers that size
// many short texts in the same font: each answer equals TextLayout::boundingRect of the text in
// that font with no bounds, without making a layout for every text. Keep it on the thread that
// made it (its layout is shaped with that thread's font map).
class TextMeasurer {
public:
    explicit TextMeasurer(const Font& font);
    ~TextMeasurer();
    TextMeasurer(TextMeasurer&&) noexcept;
    TextMeasurer& operator=(TextMeasurer&&) noexcept;
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    // The widest line and the lines' total height; an empty text takes no room.
    Size sizeOf(const std::string& text);

private:
    struct LayoutRelease {
        void operator()(PangoLayout* layout) const;
    };
    struct DescriptionRelease {
        void operator()(PangoFontDescription* description) const;
    };
    std::unique_ptr<PangoLayout, LayoutRelease> layout_;
    std::unique_ptr<PangoFontDescription, DescriptionRelease> font_;
};

}  // namespace pf
