#pragma once

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace pf::ui {

// One item of a collection: a content view for the item's views over an optional background
// view. A cell the collection no longer shows waits in its reuse queue; prepareForReuse runs when
// it is handed out again.
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(std::string reuseIdentifier = {}, const Rect& frame = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View& contentView() const { return *contentView_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }

    virtual void prepareForReuse() { setSelected(false); }
    void layoutSubviews() override;

private:
    const std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    bool selected_ = false;
};

}  // namespace pf::ui
