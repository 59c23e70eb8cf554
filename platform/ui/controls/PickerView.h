#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"

namespace pf::ui {

class Label;
class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView& picker) = 0;
    virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

// Optional answers (none: the picker's default) and the notice of a choice.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView& picker, int row, int component) {
        (void)picker, (void)row, (void)component;
        return std::nullopt;
    }
    virtual std::optional<double> widthForComponent(PickerView& picker, int component) {
        (void)picker, (void)component;
        return std::nullopt;
    }
    virtual std::optional<double> rowHeightForComponent(PickerView& picker, int component) {
        (void)picker, (void)component;
        return std::nullopt;
    }
    virtual void didSelectRow(PickerView& picker, int row, int component) { (void)picker, (void)row, (void)component; }
};

// Wheels of rows side by side, each with one row chosen in its middle band. Rows come from the
// data source and their titles from the delegate, read again on reload. A vertical drag turns a
// wheel a row per row height; a tap above or below the band turns it to the row tapped; either
// tells the delegate once the wheel stops on a new row. Choosing in code tells no one.
class PickerView : public View {
public:
    static constexpr double kHeight = 216;
    static constexpr double kRowHeight = 32;
    // A touch moving less than this is a tap.
    static constexpr double kTapMovement = 10;

    explicit PickerView(const Rect& frame = {});

    void setDataSource(std::weak_ptr<PickerViewDataSource> source);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

    int numberOfComponents() const { return static_cast<int>(components_.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 for a wheel without rows or a component that does not exist.
    int selectedRowInComponent(int component) const;
    // A row past the end stops at the last one.
    void selectRow(int row, int component, bool animated = false);
    void reloadAllComponents();
    void reloadComponent(int component);
    double rowHeightForComponent(int component) const;

    Size sizeThatFits(const Size& size) const override { return Size{size.width, kHeight}; }
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void touchesBegan(const Touches& touches, const Event* event) override;
    void touchesMoved(const Touches& touches, const Event* event) override;
    void touchesEnded(const Touches& touches, const Event* event) override;
    void touchesCancelled(const Touches& touches, const Event* event) override;

private:
    struct Component {
        int rows = 0;
        int selected = -1;
        std::vector<std::shared_ptr<Label>> labels;
    };
    struct Drag {
        int component;
        int rowAtStart;
        Point start;
        bool moved = false;
    };

    void readComponent(int component);
    Rect componentRect(int component) const;
    int componentAt(const Point& point) const;
    // Turns a wheel; true when its row changed.
    bool turn(int component, int row);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<Component> components_;
    std::optional<Drag> drag_;
};

}  // namespace pf::ui
