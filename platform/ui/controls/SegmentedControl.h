#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Control.h"

namespace pf::ui {

class ImageView;
class Label;

// A row of equal segments, each a title or a picture, one of them selected. A touch lifted inside
// an enabled segment selects it and sends value-changed; a momentary control shows the segment
// only while touched (its index stays readable, and each tap sends value-changed).
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;
    static constexpr double kHeight = 29;

    struct Item {
        std::optional<std::string> title;
        std::shared_ptr<const Image> image;
    };

    explicit SegmentedControl(std::vector<Item> items = {});

    std::size_t numberOfSegments() const { return segments_.size(); }
    int selectedSegmentIndex() const { return selected_; }
    // Out of range is none; sends nothing.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary);

    void insertSegment(const Item& item, std::size_t index);
    void removeSegment(std::size_t index);
    void removeAllSegments();
    void setTitle(const std::string& title, std::size_t segment);
    std::optional<std::string> titleForSegment(std::size_t segment) const;
    void setImage(std::shared_ptr<const Image> image, std::size_t segment);
    std::shared_ptr<const Image> imageForSegment(std::size_t segment) const;
    void setEnabledForSegment(bool enabled, std::size_t segment);
    bool isEnabledForSegment(std::size_t segment) const;
    // The segment under a point of the bounds, or none.
    int segmentAtPoint(const Point& point) const;

    Size sizeThatFits(const Size& size) const override;
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void tintColorDidChange() override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void cancelTrackingWithEvent(const Event* event) override;

private:
    struct Segment {
        Item item;
        bool enabled = true;
        std::shared_ptr<Label> label;
        std::shared_ptr<ImageView> imageView;
    };

    Segment makeSegment(const Item& item);
    void refreshSegment(std::size_t index);
    void refreshAll();
    Rect segmentRect(std::size_t index) const;
    int shownIndex() const { return touched_ != kNoSegment ? touched_ : momentary_ ? kNoSegment : selected_; }

    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    int touched_ = kNoSegment;
    bool momentary_ = false;
};

}  // namespace pf::ui
