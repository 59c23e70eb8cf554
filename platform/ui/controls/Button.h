#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace pf::ui {

// A control with a title and an image (image first, then the title, centred in the content
// edge insets) over an optional background picture, each set per state; a state without its own
// falls back to the normal state's. A custom button draws only what it is given; a system button
// shows its title in the tint and dims it while highlighted; the info and contact-add buttons
// draw their round sign in the tint when given no image.
class Button : public Control {
public:
    enum class Type { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };
    // A highlighted system title shows at this alpha.
    static constexpr double kHighlightedAlpha = 0.2;
    // The round signs of the info and contact-add buttons, and their buttons.
    static constexpr double kSignDiameter = 22;

    static std::shared_ptr<Button> buttonWithType(Type type);
    explicit Button(const Rect& frame = {}, Type type = Type::Custom);

    Type buttonType() const { return type_; }
    // A soft white glow behind the button while it is touched.
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool shows);

    void setTitle(const std::optional<std::string>& title, unsigned state = Normal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(const std::optional<Color>& color, unsigned state = Normal);
    Color titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<const Image> image, unsigned state = Normal);
    std::shared_ptr<const Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<const Image> image, unsigned state = Normal);
    std::shared_ptr<const Image> backgroundImageForState(unsigned state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::shared_ptr<const Image> currentImage() const { return imageForState(state()); }

    Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView() const { return *imageView_; }
    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts) { adjustsImageWhenDisabled_ = adjusts; }

    Size sizeThatFits(const Size& size) const override;
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void tintColorDidChange() override;

protected:
    void stateDidChange() override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    bool drawsSign() const;
    void refresh();

    Type type_;
    bool showsTouch_ = false;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<const Image>> images_;
    std::map<unsigned, std::shared_ptr<const Image>> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<ImageView> backgroundView_;
    EdgeInsets contentEdgeInsets_{};
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
};

}  // namespace pf::ui
