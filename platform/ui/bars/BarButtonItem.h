#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace pf::ui {

class View;

// A button of a navigation bar or toolbar: a title, a picture, a system kind (drawn by the
// platform and titled by it) or a custom view, with an action that runs when it is tapped and
// enabled. Spaces (flexible, fixed) only take room. Items announce changes to the bar showing
// them, which lays itself out again.
class BarButtonItem {
public:
    enum class Style { Plain, Done };
    enum class SystemItem {
        Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize, Bookmarks,
        Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo
    };
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style = Style::Plain, Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<const Image> image, Style style = Style::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withSystemItem(SystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    BarButtonItem() = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // What the bar shows and the driver finds it by: the title, else the system kind's title.
    std::string displayTitle() const;
    // A glyph that stands for a system kind drawn as a symbol (Stop, Add…); empty for the others.
    std::string systemGlyph() const;
    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    std::optional<SystemItem> systemItem() const { return systemItem_; }
    Style style() const { return style_; }
    void setStyle(Style style);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(const std::optional<Color>& color);
    // The width of a fixed space, or of a button when positive.
    double width() const { return width_; }
    void setWidth(double width);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isSpace() const;

    void setAction(Action action) { action_ = std::move(action); }
    // Runs the action when the item is enabled and has one; answers whether it ran.
    bool performAction();

    // The bar showing the item listens here.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() const;

    std::string title_;
    std::shared_ptr<const Image> image_;
    std::shared_ptr<View> customView_;
    std::optional<SystemItem> systemItem_;
    Style style_ = Style::Plain;
    bool enabled_ = true;
    std::optional<Color> tintColor_;
    double width_ = 0;
    int tag_ = 0;
    Action action_;
    std::function<void()> changed_;
};

}  // namespace pf::ui
