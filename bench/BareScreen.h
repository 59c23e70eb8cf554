#pragma once

// The bare side of the screen benchmarks: what a laid-out view tree shows is gathered once, before
// timing, into plain items in window points (fills, gradients, borders, pictures, texts, and the
// vector drawing of views that draw themselves, recorded as Cairo operations); the bare side then
// draws those items with Cairo and Pango alone into a bitmap of the snapshot's size and hands the
// pixels to a pf::Image as premultiplied RGBA, the result a snapshot gives. As our side keeps a
// label's layout until its text, font or width change and a picture's converted pixels with the
// picture, the bare side keeps a Pango layout per text (each label of a screen its own, even where
// two show the same) and a Cairo surface per picture until told to forget them: where our side
// builds a new screen, at every iteration, the bare side forgets too. A new screen lays out all its
// texts again, but a picture that outlives the screen (a named picture of the resources, a picture
// a benchmark holds) keeps its converted pixels on our side, so `markSharedPictures` tells the bare
// side which pictures a new screen shows again, and `forget` keeps those.
// `sameShare` tells how much of the two pictures agree, so a reader sees both sides drew the same.

#include <cairo.h>
#include <pango/pangocairo.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/view/View.h"

namespace barescreen {

// A clip of an ancestor that masks to its bounds, in that ancestor's space.
struct Clip {
    cairo_matrix_t matrix;
    pf::Rect rect;
    double radius;
};
using Clips = std::shared_ptr<const std::vector<Clip>>;

struct Run {
    std::size_t start;
    std::size_t length;
    std::shared_ptr<PangoFontDescription> font;
    pf::Color color;
    double kern;
    // An outline, as the label draws it: a width in percent of the point size, negative when the
    // letters are filled too.
    std::optional<pf::Color> strokeColor{};
    double strokeWidth = 0;
    double pointSize = 0;
};

struct Item {
    enum class Kind { Fill, Gradient, Border, Picture, Text, Recording, Shadow };
    Kind kind = Kind::Fill;
    cairo_matrix_t matrix{};  // the layer's space to window points
    Clips clips;
    double alpha = 1;
    pf::Rect rect{};
    double radius = 0;
    pf::Color color{0, 0, 0, 1};
    double lineWidth = 0;
    // Gradient: stops along the line from start to end.
    std::vector<std::pair<double, pf::Color>> stops;
    pf::Point start{}, end{};
    // Picture: its pixels and where they go; shared when a new screen shows the same pixels again.
    std::shared_ptr<const pf::Image> picture;
    bool sharedPicture = false;
    // Text: the runs as the label styles them, laid out in `rect` as the label lays them out.
    std::string text;
    std::string layoutKey;  // what the Pango layout depends on, and which of the equal texts it is
    std::vector<Run> runs;
    int lines = 1;
    pf::LineBreakMode lineBreakMode = pf::LineBreakMode::TruncateTail;
    pf::TextAlignment alignment = pf::TextAlignment::Natural;
    double contentScale = 1;
    // Recording: what the view drew, replayed.
    std::shared_ptr<cairo_surface_t> recording;
    // Shadow: the layer's shadow path (or, for a layer without one, the alpha of `recording`, its
    // drawing within `rect`), filled in `color` at nine places around `start` (the offset) spread
    // over `lineWidth` (the blur), as the renderer spreads a shadow.
    std::shared_ptr<cairo_path_t> path;
};

// A path as Cairo's own path data.
inline std::shared_ptr<cairo_path_t> cairoPathOf(const pf::Path& path) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    path.addTo(cr);
    std::shared_ptr<cairo_path_t> copied(cairo_copy_path(cr), cairo_path_destroy);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return copied;
}

inline cairo_matrix_t cairoMatrixOf(const pf::AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Where a layer puts its contents picture for its gravity.
inline pf::Rect contentsRectOf(const pf::ui::Layer& layer, const pf::Image& image) {
    const pf::Rect b = layer.bounds();
    const pf::Size size = image.size();
    using G = pf::ui::Layer::ContentsGravity;
    const auto aspect = [&](bool fill) {
        if (size.width <= 0 || size.height <= 0) return b;
        const double sx = b.width / size.width, sy = b.height / size.height;
        const double s = fill ? std::max(sx, sy) : std::min(sx, sy);
        return pf::Rect{b.midX() - size.width * s / 2, b.midY() - size.height * s / 2, size.width * s, size.height * s};
    };
    const double left = b.minX(), right = b.maxX() - size.width, midX = b.midX() - size.width / 2;
    const double top = b.minY(), bottom = b.maxY() - size.height, midY = b.midY() - size.height / 2;
    switch (layer.contentsGravity()) {
        case G::Resize: return b;
        case G::ResizeAspect: return aspect(false);
        case G::ResizeAspectFill: return aspect(true);
        case G::Center: return {midX, midY, size.width, size.height};
        case G::Top: return {midX, top, size.width, size.height};
        case G::Bottom: return {midX, bottom, size.width, size.height};
        case G::Left: return {left, midY, size.width, size.height};
        case G::Right: return {right, midY, size.width, size.height};
        case G::TopLeft: return {left, top, size.width, size.height};
        case G::TopRight: return {right, top, size.width, size.height};
        case G::BottomLeft: return {left, bottom, size.width, size.height};
        case G::BottomRight: return {right, bottom, size.width, size.height};
    }
    return b;
}

class Gatherer {
public:
    std::vector<Item> items;

    void layer(pf::ui::Layer& layer, const pf::AffineTransform& toWindow, double alpha, const Clips& clips) {
        if (layer.isHidden() || layer.opacity() <= 0) return;
        alpha *= layer.opacity();
        const cairo_matrix_t matrix = cairoMatrixOf(toWindow);
        const pf::Rect b = layer.bounds();
        Clips inside = clips;
        if (layer.masksToBounds()) inside = withClip(clips, {matrix, b, layer.cornerRadius()});
        const auto add = [&](Item item) {
            item.matrix = matrix;
            item.alpha = alpha;
            if (!item.clips) item.clips = inside;
            items.push_back(std::move(item));
        };
        if (layer.shadowOpacity() > 0 && layer.shadowColor().alpha() > 0 && !layer.masksToBounds()) {
            Item shadow;
            shadow.kind = Item::Kind::Shadow;
            if (const auto& path = layer.shadowPath()) {
                shadow.path = cairoPathOf(*path);
            } else if (layer.sublayers().empty()) {
                shadow.recording = shapeOf(layer);
                shadow.rect = b;
            }
            shadow.color = layer.shadowColor().colorWithAlphaComponent(layer.shadowColor().alpha() * layer.shadowOpacity());
            shadow.start = {layer.shadowOffset().width, layer.shadowOffset().height};
            shadow.lineWidth = layer.shadowRadius();
            if (shadow.path || shadow.recording) add(std::move(shadow));
        }
        if (const auto& background = layer.backgroundColor(); background && background->alpha() > 0 && !background->patternImage()) {
            Item fill;
            fill.kind = Item::Kind::Fill;
            fill.rect = b;
            fill.radius = layer.cornerRadius();
            fill.color = *background;
            add(std::move(fill));
        }
        if (const auto& contents = layer.contents()) {
            Item picture;
            picture.kind = Item::Kind::Picture;
            picture.picture = contents;
            picture.rect = contentsRectOf(layer, *contents);
            add(std::move(picture));
        }
        const Clips own = withClip(inside, {matrix, b, 0});
        if (auto* gradient = dynamic_cast<pf::ui::GradientLayer*>(&layer); gradient && !gradient->colors().empty()) {
            Item item;
            item.kind = Item::Kind::Gradient;
            item.rect = b;
            item.clips = own;
            const auto& colors = gradient->colors();
            const bool located = gradient->locations().size() == colors.size();
            for (std::size_t i = 0; i < colors.size(); ++i) {
                const double at = located ? gradient->locations()[i]
                                          : colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
                item.stops.emplace_back(at, colors[i]);
            }
            item.start = {b.x + gradient->startPoint().x * b.width, b.y + gradient->startPoint().y * b.height};
            item.end = {b.x + gradient->endPoint().x * b.width, b.y + gradient->endPoint().y * b.height};
            add(std::move(item));
        }
        if (auto* label = dynamic_cast<pf::ui::Label*>(layer.delegate())) {
            text(*label, own, add);
        } else if (layer.delegate()) {
            record(layer, own, add);
        }
        for (const std::shared_ptr<pf::ui::Layer>& sublayer : layer.sublayers()) {
            this->layer(*sublayer, sublayer->transformToSuperlayer().concatenating(toWindow), alpha, inside);
        }
        if (layer.borderWidth() > 0 && layer.borderColor().alpha() > 0) {
            Item border;
            border.kind = Item::Kind::Border;
            const double inset = layer.borderWidth() / 2;
            border.rect = b.insetBy(inset, inset);
            border.radius = std::max(0.0, layer.cornerRadius() - inset);
            border.color = layer.borderColor();
            border.lineWidth = layer.borderWidth();
            add(std::move(border));
        }
    }

private:
    static Clips withClip(const Clips& clips, const Clip& clip) {
        auto more = clips ? std::make_shared<std::vector<Clip>>(*clips) : std::make_shared<std::vector<Clip>>();
        more->push_back(clip);
        return more;
    }

    static std::string layoutKeyOf(const Item& item) {
        std::string key = item.text + '\n' + std::to_string(item.rect.width) + ' ' + std::to_string(item.lines) + ' ' +
                          std::to_string(static_cast<int>(item.lineBreakMode)) + ' ' +
                          std::to_string(static_cast<int>(item.alignment));
        for (const Run& run : item.runs) {
            char* font = pango_font_description_to_string(run.font.get());
            key += ' ' + std::to_string(run.start) + ' ' + font + ' ' + std::to_string(run.kern);
            g_free(font);
            if (item.runs.size() > 1) {
                key += ' ' + std::to_string(run.color.red()) + ' ' + std::to_string(run.color.green()) + ' ' +
                       std::to_string(run.color.blue()) + ' ' + std::to_string(run.color.alpha());
            }
        }
        return key;
    }

    template <typename Add>
    static void text(pf::ui::Label& label, const Clips& clips, const Add& add) {
        if (label.attributedText().empty()) return;
        const double scale = label.actualScaleFactor();
        Item item;
        item.kind = Item::Kind::Text;
        item.clips = clips;
        item.rect = label.bounds();
        item.text = label.attributedText().string();
        item.lines = label.numberOfLines();
        item.lineBreakMode = label.lineBreakMode();
        item.alignment = label.textAlignment();
        item.contentScale = label.contentScaleFactor();
        for (const pf::AttributedString::Run& run : label.attributedText().runs()) {
            const pf::Font font = run.attributes.font.value_or(label.font());
            std::shared_ptr<PangoFontDescription> description(font.fontWithSize(font.pointSize() * scale).makeDescription(),
                                                              pango_font_description_free);
            item.runs.push_back({run.start, run.length, description, run.attributes.foregroundColor.value_or(label.textColor()),
                                 run.attributes.kern, run.attributes.strokeColor, run.attributes.strokeWidth,
                                 font.pointSize() * scale});
        }
        item.layoutKey = layoutKeyOf(item);
        if (const auto& shadow = label.shadowColor()) {
            Item shadowed = item;
            for (Run& run : shadowed.runs) {
                run.color = *shadow;
                if (run.strokeColor) run.strokeColor = *shadow;
            }
            shadowed.rect = item.rect.offsetBy(label.shadowOffset().width, label.shadowOffset().height);
            shadowed.layoutKey = layoutKeyOf(shadowed);
            add(std::move(shadowed));
        }
        add(std::move(item));
    }

    // What a layer without a shadow path casts its shadow from: its background and its own
    // drawing; only for a layer without sublayers (a map pin), whose drawing is all it casts.
    static std::shared_ptr<cairo_surface_t> shapeOf(pf::ui::Layer& layer) {
        const pf::Rect b = layer.bounds();
        if (b.isEmpty()) return nullptr;
        const cairo_rectangle_t extents{b.x, b.y, b.width, b.height};
        std::shared_ptr<cairo_surface_t> recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents),
                                                   cairo_surface_destroy);
        pf::GraphicsContext context(recording.get());
        if (const auto& background = layer.backgroundColor(); background && background->alpha() > 0) {
            context.setFillColor(*background);
            context.fillRect(b);
        }
        context.clipToRect(b);
        if (layer.delegate()) layer.pf::ui::Layer::drawInContext(context);
        return recording;
    }

    template <typename Add>
    static void record(pf::ui::Layer& layer, const Clips& clips, const Add& add) {
        const pf::Rect b = layer.bounds();
        if (b.isEmpty()) return;
        const cairo_rectangle_t extents{b.x, b.y, b.width, b.height};
        std::shared_ptr<cairo_surface_t> recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents),
                                                   cairo_surface_destroy);
        {
            pf::GraphicsContext context(recording.get());
            context.clipToRect(b);
            layer.pf::ui::Layer::drawInContext(context);
        }
        double x = 0, y = 0, width = 0, height = 0;
        cairo_recording_surface_ink_extents(recording.get(), &x, &y, &width, &height);
        if (width <= 0 || height <= 0) return;
        Item item;
        item.kind = Item::Kind::Recording;
        item.clips = clips;
        item.rect = b;
        item.recording = std::move(recording);
        add(std::move(item));
    }
};

// Everything `root` shows, as a snapshot of it draws it. Texts alike get a layout each, as each
// label lays out its own.
inline std::vector<Item> gather(pf::ui::View& root) {
    root.layoutIfNeeded();
    Gatherer gatherer;
    const pf::Rect b = root.bounds();
    gatherer.layer(root.layer(), pf::AffineTransform::translation(-b.x, -b.y), 1, nullptr);
    std::unordered_map<std::string, int> seen;
    for (Item& item : gatherer.items) {
        if (item.kind == Item::Kind::Text) item.layoutKey += '#' + std::to_string(seen[item.layoutKey]++);
    }
    return std::move(gatherer.items);
}

// Marks the pictures of `items` that `again` (gathered from a second screen made the same way)
// shows with the same pixels: our side keeps their converted pixels from one screen to the next.
inline void markSharedPictures(std::vector<Item>& items, const std::vector<Item>& again) {
    std::unordered_map<const pf::Data*, bool> shown;
    for (const Item& item : again) {
        if (item.kind == Item::Kind::Picture) shown[&item.picture->bytes()] = true;
    }
    for (Item& item : items) {
        if (item.kind == Item::Kind::Picture) item.sharedPicture = shown.contains(&item.picture->bytes());
    }
}

// What a screen shows, gathered by `gathered` (which makes or rebuilds a screen at every call),
// with the pictures that the second screen shows again marked shared.
template <typename Gathered>
std::vector<Item> gatherScreen(const Gathered& gathered) {
    std::vector<Item> items = gathered();
    markSharedPictures(items, gathered());
    return items;
}

// The pictures among `items` whose converted pixels outlive the screen.
inline double sharedPictureCount(const std::vector<Item>& items) {
    return static_cast<double>(std::count_if(items.begin(), items.end(), [](const Item& item) {
        return item.kind == Item::Kind::Picture && item.sharedPicture;
    }));
}

// For the frames of a round that a screen shows one after the other (the first again after the
// last), each frame's `changedTexts`: the texts it shows that the frame before did not, which a
// label lays out again once its text changes.
template <typename Frame>
void markChangedTexts(std::vector<Frame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::set<std::string> before;
        for (const Item& item : frames[(i + frames.size() - 1) % frames.size()].items)
            if (item.kind == Item::Kind::Text) before.insert(item.layoutKey);
        for (const Item& item : frames[i].items)
            if (item.kind == Item::Kind::Text && !before.contains(item.layoutKey)) frames[i].changedTexts.push_back(item.layoutKey);
    }
}

// Cairo's premultiplied words of a picture, converted by hand.
inline cairo_surface_t* surfaceOf(const pf::Image& image) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t step = image.bytesPerPixel();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* p = image.row(y);
        auto* word = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width(); ++x, p += step) {
            std::uint32_t r = 0, g = 0, b = 0, a = 255;
            switch (image.layout()) {
                case pf::Image::PixelLayout::Grey8: r = g = b = p[0]; break;
                case pf::Image::PixelLayout::RGB8:
                case pf::Image::PixelLayout::RGBX8: r = p[0], g = p[1], b = p[2]; break;
                case pf::Image::PixelLayout::RGBA8Premultiplied: r = p[0], g = p[1], b = p[2], a = p[3]; break;
                case pf::Image::PixelLayout::RGBA8:
                    a = p[3];
                    r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
                    break;
            }
            word[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Cairo's words of a bitmap without row padding, turned into RGBA bytes in place and handed over.
inline std::optional<pf::Image> pictureOf(pf::Data pixels, int width, int height, double scale) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, pixels.data() + i, 4);
        word = (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
        std::memcpy(pixels.data() + i, &word, 4);
    }
    auto image = pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGBA8Premultiplied,
                                       static_cast<std::size_t>(width) * 4, std::move(pixels));
    if (image) image->setScale(scale);
    return image;
}

inline void roundedRect(cairo_t* cr, const pf::Rect& r, double radius) {
    const double k = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (k <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - k, r.minY() + k, k, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - k, r.maxY() - k, k, 0, pi / 2);
    cairo_arc(cr, r.minX() + k, r.maxY() - k, k, pi / 2, pi);
    cairo_arc(cr, r.minX() + k, r.minY() + k, k, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

inline void setColor(cairo_t* cr, const pf::Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * alpha);
}

inline PangoEllipsizeMode ellipsizeOf(pf::LineBreakMode mode) {
    switch (mode) {
        case pf::LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
        case pf::LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        case pf::LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

inline std::uint16_t pangoColor(double component) { return static_cast<std::uint16_t>(std::lround(std::clamp(component, 0.0, 1.0) * 65535)); }

inline bool isPlain(const Item& item) { return item.runs.size() == 1 && item.runs.front().kern == 0; }

inline bool boundsText(const Item& item) {
    const bool truncates = ellipsizeOf(item.lineBreakMode) != PANGO_ELLIPSIZE_NONE;
    const bool wraps = item.lines != 1 || item.lineBreakMode == pf::LineBreakMode::WordWrap ||
                       item.lineBreakMode == pf::LineBreakMode::CharWrap;
    return item.rect.width > 0 && (wraps || truncates);
}

// A label's text laid out by Pango in its bounds' width.
inline PangoLayout* layOutText(const Item& item) {
    PangoLayout* layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
    pango_layout_set_text(layout, item.text.c_str(), static_cast<int>(item.text.size()));
    if (isPlain(item)) {
        pango_layout_set_font_description(layout, item.runs.front().font.get());
    } else {
        PangoAttrList* attributes = pango_attr_list_new();
        for (const Run& run : item.runs) {
            const auto start = static_cast<guint>(run.start), end = static_cast<guint>(run.start + run.length);
            for (PangoAttribute* attribute :
                 {pango_attr_font_desc_new(run.font.get()),
                  pango_attr_foreground_new(pangoColor(run.color.red()), pangoColor(run.color.green()), pangoColor(run.color.blue())),
                  pango_attr_foreground_alpha_new(pangoColor(run.color.alpha()))}) {
                attribute->start_index = start;
                attribute->end_index = end;
                pango_attr_list_insert(attributes, attribute);
            }
            if (run.kern != 0) {
                PangoAttribute* spacing = pango_attr_letter_spacing_new(static_cast<int>(run.kern * PANGO_SCALE));
                spacing->start_index = start;
                spacing->end_index = end;
                pango_attr_list_insert(attributes, spacing);
            }
        }
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    if (boundsText(item)) {
        const bool truncates = ellipsizeOf(item.lineBreakMode) != PANGO_ELLIPSIZE_NONE;
        pango_layout_set_width(layout, static_cast<int>(item.rect.width * PANGO_SCALE));
        pango_layout_set_wrap(layout, item.lineBreakMode == pf::LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        if (item.lines == 1) pango_layout_set_ellipsize(layout, ellipsizeOf(item.lineBreakMode));
        if (item.lines > 1 && truncates) {
            pango_layout_set_ellipsize(layout, ellipsizeOf(item.lineBreakMode));
            pango_layout_set_height(layout, -item.lines);
        }
        if (item.alignment == pf::TextAlignment::Center) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        if (item.alignment == pf::TextAlignment::Right) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
    return layout;
}

// The text centred in the label's height on the pixel grid, aligned in its width.
inline void drawText(cairo_t* cr, const Item& item, PangoLayout* layout) {
    const pf::Rect& r = item.rect;
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    const double s = item.contentScale;
    const double shown = std::ceil(static_cast<double>(height) / PANGO_SCALE * s - 1e-6) / s;
    double x = r.x;
    if (!boundsText(item) && item.alignment != pf::TextAlignment::Natural && item.alignment != pf::TextAlignment::Left) {
        const double factor = item.alignment == pf::TextAlignment::Center ? 0.5 : item.alignment == pf::TextAlignment::Right ? 1 : 0;
        x += factor * (r.width - static_cast<double>(width) / PANGO_SCALE);
    }
    if (item.runs.size() == 1 && item.runs.front().strokeWidth != 0) {
        // Outlined letters: the glyphs' path filled (for a negative width), then stroked.
        const Run& run = item.runs.front();
        cairo_move_to(cr, x, std::round((r.y + (r.height - shown) / 2) * s) / s);
        pango_cairo_layout_path(cr, layout);
        if (run.strokeWidth < 0) {
            setColor(cr, run.color, item.alpha);
            cairo_fill_preserve(cr);
        }
        setColor(cr, run.strokeColor.value_or(run.color), item.alpha);
        cairo_set_line_width(cr, std::fabs(run.strokeWidth) / 100 * run.pointSize);
        cairo_stroke(cr);
        return;
    }
    if (isPlain(item)) {
        setColor(cr, item.runs.front().color, item.alpha);
        cairo_move_to(cr, x, std::round((r.y + (r.height - shown) / 2) * s) / s);
        pango_cairo_show_layout(cr, layout);
        return;
    }
    // Runs carry their own colours; the label's opacity dims them all.
    cairo_move_to(cr, x, std::round((r.y + (r.height - shown) / 2) * s) / s);
    if (item.alpha >= 1) {
        pango_cairo_show_layout(cr, layout);
        return;
    }
    cairo_push_group(cr);
    pango_cairo_show_layout(cr, layout);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, item.alpha);
}

// Draws the items with Cairo and Pango into a cleared bitmap of `size` points at `scale`, and hands
// its pixels to the picture.
class Drawer {
    inline static const std::vector<Clip> kNoClips;

public:
    Drawer() = default;
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer() { forgetAll(); }

    // Drops the kept layouts and the pictures not marked shared, as a new screen starts without
    // them.
    void forget() {
        for (auto& [key, layout] : layouts_) g_object_unref(layout);
        layouts_.clear();
        std::erase_if(surfaces_, [](auto& entry) {
            if (entry.second.shared) return false;
            cairo_surface_destroy(entry.second.surface);
            return true;
        });
    }
    // Drops everything kept.
    void forgetAll() {
        forget();
        for (auto& [key, picture] : surfaces_) cairo_surface_destroy(picture.surface);
        surfaces_.clear();
    }

    // Drops the layout of one text, as a label lays its text out again once it changes.
    void forgetLayout(const std::string& key) {
        const auto found = layouts_.find(key);
        if (found == layouts_.end()) return;
        g_object_unref(found->second);
        layouts_.erase(found);
    }

    // Draws `surface` (taken over) wherever the items show `picture`, in place of its converted
    // pixels: for a bare side that decodes the picture itself.
    void setSurface(const std::shared_ptr<const pf::Image>& picture, cairo_surface_t* surface) {
        Converted& converted = surfaces_[&picture->bytes()];
        if (converted.surface) cairo_surface_destroy(converted.surface);
        converted.picture = picture;
        converted.surface = surface;
    }

    std::optional<pf::Image> draw(const std::vector<Item>& items, const pf::Size& size, double scale) {
        const int width = static_cast<int>(std::ceil(size.width * scale - 1e-9));
        const int height = static_cast<int>(std::ceil(size.height * scale - 1e-9));
        pf::Data pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        cairo_surface_t* target =
            cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* cr = cairo_create(target);
        cairo_matrix_t base;
        cairo_matrix_init_scale(&base, scale, scale);
        const std::vector<Clip>* clipped = nullptr;
        cairo_save(cr);
        for (const Item& item : items) {
            if (item.clips.get() != clipped) {
                cairo_restore(cr);
                cairo_save(cr);
                clipped = item.clips.get();
                for (const Clip& clip : clipped ? *clipped : kNoClips) {
                    cairo_matrix_t m;
                    cairo_matrix_multiply(&m, &clip.matrix, &base);
                    cairo_set_matrix(cr, &m);
                    cairo_new_path(cr);
                    roundedRect(cr, clip.rect, clip.radius);
                    cairo_clip(cr);
                }
            }
            cairo_matrix_t m;
            cairo_matrix_multiply(&m, &item.matrix, &base);
            cairo_set_matrix(cr, &m);
            drawItem(cr, item);
        }
        cairo_restore(cr);
        cairo_destroy(cr);
        cairo_surface_finish(target);
        cairo_surface_destroy(target);
        return pictureOf(std::move(pixels), width, height, scale);
    }

private:
    void drawItem(cairo_t* cr, const Item& item) {
        const pf::Rect& r = item.rect;
        switch (item.kind) {
            case Item::Kind::Fill:
                cairo_new_path(cr);
                roundedRect(cr, r, item.radius);
                setColor(cr, item.color, item.alpha);
                cairo_fill(cr);
                return;
            case Item::Kind::Border:
                cairo_new_path(cr);
                roundedRect(cr, r, item.radius);
                setColor(cr, item.color, item.alpha);
                cairo_set_line_width(cr, item.lineWidth);
                cairo_stroke(cr);
                return;
            case Item::Kind::Gradient: {
                cairo_pattern_t* pattern = cairo_pattern_create_linear(item.start.x, item.start.y, item.end.x, item.end.y);
                for (const auto& [at, c] : item.stops) {
                    cairo_pattern_add_color_stop_rgba(pattern, at, c.red(), c.green(), c.blue(), c.alpha() * item.alpha);
                }
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                cairo_set_source(cr, pattern);
                cairo_fill(cr);
                cairo_pattern_destroy(pattern);
                return;
            }
            case Item::Kind::Picture: {
                const pf::Image& image = *item.picture;
                if (r.width <= 0 || r.height <= 0) return;
                Converted& converted = surfaces_[&image.bytes()];
                if (!converted.surface) converted = {item.picture, surfaceOf(image), item.sharedPicture};
                cairo_surface_t* surface = converted.surface;
                cairo_save(cr);
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                cairo_clip(cr);
                cairo_translate(cr, r.x, r.y);
                cairo_scale(cr, r.width / image.width(), r.height / image.height());
                cairo_set_source_surface(cr, surface, 0, 0);
                cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_paint_with_alpha(cr, item.alpha);
                cairo_restore(cr);
                return;
            }
            case Item::Kind::Text: {
                PangoLayout*& layout = layouts_[item.layoutKey];
                if (!layout) layout = layOutText(item);
                cairo_save(cr);
                drawText(cr, item, layout);
                cairo_restore(cr);
                return;
            }
            case Item::Kind::Recording:
                cairo_set_source_surface(cr, item.recording.get(), 0, 0);
                cairo_paint_with_alpha(cr, item.alpha);
                return;
            case Item::Kind::Shadow: {
                const int steps = item.lineWidth > 0 ? 3 : 1;
                const double each = item.color.alpha() * item.alpha / (steps * steps);
                if (item.recording) {
                    // The shape's alpha, moved about the blur's square, only around the shape.
                    const double margin = item.lineWidth + 1;
                    cairo_save(cr);
                    cairo_rectangle(cr, std::min(r.minX(), r.minX() + item.start.x) - margin,
                                    std::min(r.minY(), r.minY() + item.start.y) - margin,
                                    r.width + std::fabs(item.start.x) + 2 * margin, r.height + std::fabs(item.start.y) + 2 * margin);
                    cairo_clip(cr);
                    // The drawing rasterised once into a group as small as the clip, then masked.
                    cairo_push_group(cr);
                    cairo_set_source_surface(cr, item.recording.get(), 0, 0);
                    cairo_paint(cr);
                    cairo_pattern_t* shape = cairo_pop_group(cr);
                    for (int i = 0; i < steps; ++i) {
                        for (int j = 0; j < steps; ++j) {
                            cairo_save(cr);
                            cairo_translate(cr, item.start.x + (steps > 1 ? item.lineWidth * (i - 1) / 2 : 0),
                                            item.start.y + (steps > 1 ? item.lineWidth * (j - 1) / 2 : 0));
                            cairo_set_source_rgba(cr, item.color.red(), item.color.green(), item.color.blue(), each);
                            cairo_mask(cr, shape);
                            cairo_restore(cr);
                        }
                    }
                    cairo_pattern_destroy(shape);
                    cairo_restore(cr);
                    return;
                }
                for (int i = 0; i < steps; ++i) {
                    for (int j = 0; j < steps; ++j) {
                        cairo_save(cr);
                        cairo_translate(cr, item.start.x + (steps > 1 ? item.lineWidth * (i - 1) / 2 : 0),
                                        item.start.y + (steps > 1 ? item.lineWidth * (j - 1) / 2 : 0));
                        cairo_new_path(cr);
                        cairo_append_path(cr, item.path.get());
                        cairo_set_source_rgba(cr, item.color.red(), item.color.green(), item.color.blue(), each);
                        cairo_fill(cr);
                        cairo_restore(cr);
                    }
                }
                return;
            }
        }
    }

    std::unordered_map<std::string, PangoLayout*> layouts_;
    // A picture converted, held so that its pixels stay the same.
    struct Converted {
        std::shared_ptr<const pf::Image> picture;
        cairo_surface_t* surface = nullptr;
        bool shared = false;
    };
    // The pictures converted, by their pixels.
    std::unordered_map<const pf::Data*, Converted> surfaces_;
};

// Processor seconds of the whole process, every thread's: on a busy machine wall time also counts
// the waits for a core, so each benchmark reports this ratio beside the wall one.
inline double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The share of pixels on which the two pictures agree within a small tolerance (0 when their sizes
// differ).
inline double sameShare(const pf::Image& ours, const pf::Image& bare) {
    if (ours.width() != bare.width() || ours.height() != bare.height() || ours.layout() != bare.layout()) return 0;
    const std::size_t bytes = ours.bytesPerPixel();
    std::size_t same = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const std::uint8_t* a = ours.row(y);
        const std::uint8_t* b = bare.row(y);
        for (int x = 0; x < ours.width(); ++x, a += bytes, b += bytes) {
            bool close = true;
            for (std::size_t c = 0; c < bytes; ++c) close = close && std::abs(int(a[c]) - int(b[c])) <= 24;
            same += close;
        }
    }
    return static_cast<double>(same) / (static_cast<double>(ours.width()) * ours.height());
}

// Both pictures as PNG files in the folder VELTRANO_BENCH_PICTURES names, when it names one, for a
// person to compare.
inline void writePictures(const std::string& name, const std::optional<pf::Image>& ours, const std::optional<pf::Image>& bare) {
    const char* folder = std::getenv("VELTRANO_BENCH_PICTURES");
    if (!folder || !*folder) return;
    const std::filesystem::path path(folder);
    std::filesystem::create_directories(path);
    if (ours) (void)ours->writePNG(path / (name + "-ours.png"));
    if (bare) (void)bare->writePNG(path / (name + "-bare.png"));
}

}  // namespace barescreen
