/*
 * Declares the table row that shows one webcam. The row owns its three views and hands them out by
 * reference, so the screen fills them directly; those references are valid only while the row
 * lives.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

// A webcam's row: its picture, title and time of the latest picture.
class WebcamCell : public pf::ui::TableViewCell {
public:
    // The webcam screen dequeues its rows under this same constant, so a table has to know the row
    // class by it.
    static constexpr const char* kReuseIdentifier = "webcamCellIdent";

    explicit WebcamCell(const std::string& reuseIdentifier = kReuseIdentifier);

    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    pf::ui::Label& descriptionLabel() const { return *descriptionLabel_; }
    pf::ui::ImageView& myImageView() const { return *myImageView_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::Label> titleLabel_;
    std::shared_ptr<pf::ui::Label> descriptionLabel_;
    std::shared_ptr<pf::ui::ImageView> myImageView_;
};

}  // namespace app
