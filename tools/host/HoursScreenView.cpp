/*
 * Lays out the hours screen: a picture or placeholder on top, a table of all rows below it, and a
 * height that follows from both. The constructor does the measuring, so rows and picture are fixed
 * from then on. The table asks this view for its title, row count and cells, and each cell is
 * filled by HourCell::show.
 */
#include "tools/host/HoursScreenView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace host {
namespace {

constexpr const char* kCell = "HourCell";
constexpr double kMissingPictureHeight = 200;
const pf::Color kTemperatureBlue{0.1, 0.35, 0.7};

// One hour: the time and the temperature on the left, the weather and the details beside them.
class HourCell : public pf::ui::TableViewCell {
public:
    // The subtitle style provides the second label, which the code here dereferences without a
    // test.
    explicit HourCell(const std::string& identifier) : TableViewCell(Style::Subtitle, identifier) {
        textLabel().setFont(pf::Font::systemFontOfSize(16, pf::Font::Weight::Bold));
        detailTextLabel()->setTextColor(pf::Color::colorWithWhite(0.35));
        temperature_->setFont(pf::Font::systemFontOfSize(20));
        temperature_->setTextColor(kTemperatureBlue);
        temperature_->setTextAlignment(pf::TextAlignment::Right);
        contentView().addSubview(temperature_);
        setSelectionStyle(SelectionStyle::None);
    }

    void show(const HoursScreenView::Row& row) {
        textLabel().setText(row.time + "   " + row.summary);
        detailTextLabel()->setText(row.details);
        temperature_->setText(row.temperature);
        // A reused cell brings the frames of its former texts, so it is laid out anew.
        setNeedsLayout();
    }

    void layoutSubviews() override {
        // The base class places its labels first; the loop below reads their positions and only
        // changes the widths.
        TableViewCell::layoutSubviews();
        const pf::Rect content = contentView().bounds();
        const double width = 80;
        temperature_->setFrame({content.width - kMargin - width, 0, width, content.height});
        for (pf::ui::Label* label : {&textLabel(), detailTextLabel()}) {
            pf::Rect f = label->frame();
            // Keeps the texts 8 points clear of the temperature column. With a content width of
            // 375, a margin of 15 and a label at 15, that leaves 375 - 15 - 80 - 8 - 15 = 257. A
            // very narrow cell gives 0 instead of a negative width.
            f.width = std::max(0.0, content.width - kMargin - width - 8 - f.x);
            label->setFrame(f);
        }
    }

private:
    std::shared_ptr<pf::ui::Label> temperature_ = std::make_shared<pf::ui::Label>();
};

std::shared_ptr<pf::ui::View> pictureView(const std::shared_ptr<const pf::Image>& picture) {
    // The width is a divisor below, so an empty picture is treated like a missing one.
    if (picture && picture->size().width > 0) {
        const pf::Size size = picture->size();
        // The height keeps the picture's proportions: at a view width of 375, a picture of 400 by
        // 300 gets 281.25, rounded to 281.
        auto view = std::make_shared<pf::ui::ImageView>(pf::Rect{0, 0, HoursScreenView::kWidth,
                                                                 std::round(HoursScreenView::kWidth * size.height / size.width)});
        view->setContentMode(pf::ui::View::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        view->setImage(picture);
        return view;
    }
    auto box = std::make_shared<pf::ui::View>(pf::Rect{0, 0, HoursScreenView::kWidth, kMissingPictureHeight});
    box->layer().setMissingContentsName("radar");
    return box;
}

}  // namespace

HoursScreenView::HoursScreenView(std::string title, std::vector<Row> rows, std::shared_ptr<const pf::Image> picture)
    : title_(std::move(title)), rows_(std::move(rows)) {
    setBackgroundColor(pf::Color::whiteColor());
    const std::shared_ptr<pf::ui::View> top = pictureView(picture);
    addSubview(top);
    // The height of 100 is provisional; the real one is known only when the table can count its
    // rows.
    table_ = std::make_shared<pf::ui::TableView>(pf::Rect{0, top->frame().height, kWidth, 100});
    table_->setRowHeight(kRowHeight);
    table_->setScrollEnabled(false);
    table_->registerCell(kCell, [](const std::string& id) { return std::make_shared<HourCell>(id); });
    table_->setDataSource(this);
    // Needs the row height and the data source set above, since the section's extent comes from
    // them. It covers the header and all rows, so nothing is cut off in a snapshot.
    table_->setFrame({0, top->frame().height, kWidth, table_->rectForSection(0).maxY()});
    addSubview(table_);
    setFrame({0, 0, kWidth, table_->frame().maxY()});
}

// The table is shared and may outlive this view, while its data source is a plain pointer to it.
HoursScreenView::~HoursScreenView() { table_->setDataSource(nullptr); }

int HoursScreenView::numberOfRowsInSection(pf::ui::TableView&, int) { return static_cast<int>(rows_.size()); }

std::shared_ptr<pf::ui::TableViewCell> HoursScreenView::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                             const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCell, indexPath);
    // The cast holds because HourCell is the only class registered under kCell. A row outside the
    // list throws from at.
    static_cast<HourCell&>(*cell).show(rows_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

std::optional<std::string> HoursScreenView::titleForHeaderInSection(pf::ui::TableView&, int) { return title_; }

}  // namespace host
