/*
 * Builds the views of the observation screen in code and positions them. build() creates each
 * view, adds it to its parent and stores a raw pointer in the screen's outlets, then installs
 * place() as the screen's layout function. place() computes the frames from the current bounds and
 * the top safe area, so it can run again whenever the size changes. It dereferences most outlets
 * unchecked and therefore needs build() to have run first.
 */
#include "Veltrano/forecast/obs/ObsLayout.h"

#include "Veltrano/forecast/obs/ObsViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/storyboard/NibBuilder.h"

namespace app {
namespace {

using pf::ui::Label;
using pf::ui::View;

// Returns a raw pointer for the outlets; the parent holds the label as its subview, so the pointer
// is good only while the label stays in that hierarchy.
Label* addLabel(View& parent, pf::ui::NibBuilder& builder, double size, bool bold = false,
                pf::TextAlignment alignment = pf::TextAlignment::Left) {
    auto label = builder.make<Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label.get();
}

template <class T>
T* add(View& parent, pf::ui::NibBuilder& builder) {
    auto made = builder.make<T>();
    parent.addSubview(made);
    return made.get();
}

}  // namespace

void ObsLayout::build(ObsViewController& screen, View& view, pf::ui::NibBuilder& builder, bool withContentView) {
    auto& o = screen.outlets();
    // Everything below is added to the content view if there is one, otherwise straight to the
    // screen's view. The frames are the same in both cases because place() gives the content view
    // the full bounds.
    View* parent = &view;
    if (withContentView) {
        o.contentView = add<View>(view, builder);
        parent = o.contentView;
    }
    o.obsDateLabel = addLabel(*parent, builder, 12);
    o.obsDate = addLabel(*parent, builder, 15, true);
    o.w_symbol = add<pf::ui::ImageView>(*parent, builder);
    o.weatherText = addLabel(*parent, builder, 15);
    o.weatherText->setNumberOfLines(2);
    o.tt = addLabel(*parent, builder, 44, true);
    // The screen hands the speed with its unit, so the arrow shows no unit of its own.
    auto wind = builder.make<OVWindArrow>(OVWindArrow::NibParts{.unit = false});
    parent->addSubview(wind);
    o.windView = wind.get();
    o.rainIcon = add<View>(*parent, builder);
    o.rainIcon->setBackgroundColor(Colors::rain());
    o.rrr = addLabel(*parent, builder, 15);
    auto alert = pf::ui::Button::buttonWithType(pf::ui::Button::Type::Custom);
    // The button comes from its own factory and not from builder.make(), so it is handed to the
    // builder separately.
    builder.adopt(alert);
    parent->addSubview(alert);
    o.alertButton = alert.get();

    o.mapContainer = builder.make<View>();
    parent->addSubview(o.mapContainer);
    o.mapView = add<pf::ui::ImageView>(*o.mapContainer, builder);
    o.imageTitle = addLabel(*o.mapContainer, builder, 15, true);
    o.imageDtg = addLabel(*o.mapContainer, builder, 13);

    o.extendedObsView = builder.make<View>();
    parent->addSubview(o.extendedObsView);
    // The extended values get the same frame as the map and are added after it, so they start
    // hidden to let the map show.
    o.extendedObsView->setHidden(true);
    View& extended = *o.extendedObsView;
    o.tdLabel = addLabel(extended, builder, 12);
    o.td = addLabel(extended, builder, 17, true);
    o.wcLabel = addLabel(extended, builder, 12);
    o.wc = addLabel(extended, builder, 17, true);
    o.rhLabel = addLabel(extended, builder, 12);
    o.rh = addLabel(extended, builder, 17, true);
    o.pppLabel = addLabel(extended, builder, 12);
    o.ppp = addLabel(extended, builder, 17, true);

    o.overviewContainer = add<View>(*parent, builder);
    o.overViewTitle = addLabel(*o.overviewContainer, builder, 13, true);
    // Added ahead of the times, columns and separators, so that it lies behind them.
    o.overviewBackground = builder.make<View>();
    o.overviewContainer->addSubview(o.overviewBackground);
    for (auto& label : o.labels) label = addLabel(*o.overviewContainer, builder, 12, false, pf::TextAlignment::Center);
    for (int i = 0; i < 3; ++i) {
        // Symbol, temperature and rain are children of their column, so place() can give them the
        // same frames in all three.
        o.ranges[i] = add<View>(*o.overviewContainer, builder);
        o.symbols[i] = add<pf::ui::ImageView>(*o.ranges[i], builder);
        o.tts[i] = addLabel(*o.ranges[i], builder, 16, true, pf::TextAlignment::Center);
        o.rrrs[i] = addLabel(*o.ranges[i], builder, 12, false, pf::TextAlignment::Center);
    }
    for (auto& separator : o.separators) {
        separator = add<View>(*o.overviewContainer, builder);
        separator->setBackgroundColor(pf::Color::colorWithWhite(1, 0.5));
    }
    // A double tap anywhere asks for a fresh observation.
    std::weak_ptr<pf::ui::ViewController> weak = screen.shared_from_this();
    auto refresh = std::make_shared<pf::ui::TapGestureRecognizer>([weak](pf::ui::GestureRecognizer&) {
        // The pointer is typed as the base controller, hence the cast; a double tap after the
        // screen is gone does nothing.
        if (auto owner = std::dynamic_pointer_cast<ObsViewController>(weak.lock())) owner->handleDoubleDoubleTap();
    });
    refresh->setNumberOfTapsRequired(2);
    view.addGestureRecognizer(refresh);
    screen.layout = place;
}

void ObsLayout::place(ObsViewController& screen) {
    auto& o = screen.outlets();
    const pf::Rect bounds = screen.view().bounds();
    const double top = screen.view().safeAreaInsets().top;
    const double w = bounds.width;
    // The content view is optional and exists only if build() was asked for it.
    if (o.contentView) o.contentView->setFrame(bounds);
    o.alertButton->setFrame({w - 52, top + 8, 36, 32});
    o.obsDateLabel->setFrame({16, top + 8, 120, 16});
    o.obsDate->setFrame({16, top + 24, 120, 20});
    o.w_symbol->setFrame({16, top + 52, 100, 100});
    o.weatherText->setFrame({128, top + 52, w - 144, 40});
    o.tt->setFrame({128, top + 92, 130, 52});
    // With a width of 375 the arrow starts at 291, which leaves 33 points after the temperature,
    // ending at 258.
    o.windView->setFrame({w - 84, top + 90, 68, 68});
    // Eight points high from 153, the icon has its middle at 157, the same as the rain text beside
    // it (148 plus half of 18).
    o.rainIcon->setFrame({128, top + 153, 8, 8});
    o.rrr->setFrame({142, top + 148, w - 158, 18});

    // The panel ends at top + 328, which leaves 16 points before the strip below. The map takes a
    // square of the panel's height at its left, and the two captions use the rest.
    const pf::Rect panel{16, top + 178, w - 32, 150};
    o.mapContainer->setFrame(panel);
    o.mapView->setFrame({0, 0, panel.height, panel.height});
    o.imageTitle->setFrame({panel.height + 12, 40, panel.width - panel.height - 12, 20});
    o.imageDtg->setFrame({panel.height + 12, 64, panel.width - panel.height - 12, 18});
    o.extendedObsView->setFrame(panel);
    Label* pairs[][2] = {{o.tdLabel, o.td}, {o.wcLabel, o.wc}, {o.rhLabel, o.rh}, {o.pppLabel, o.ppp}};
    for (int i = 0; i < 4; ++i) {
        // Remainder and integer quotient turn the index into a grid of two columns and two rows.
        // In a panel 343 wide, i = 3 gives x = 183.5 and y = 80.
        const double x = (i % 2) * panel.width / 2 + 12;
        const double y = (i / 2) * 70 + 10;
        pairs[i][0]->setFrame({x, y, panel.width / 2 - 24, 16});
        pairs[i][1]->setFrame({x, y + 18, panel.width / 2 - 24, 24});
    }

    const pf::Rect strip{0, top + 344, w, 170};
    o.overviewContainer->setFrame(strip);
    o.overViewTitle->setFrame({16, 0, w - 32, 18});
    o.overviewBackground->setFrame({0, 22, w, strip.height - 22});
    const double column = (w - 32) / 3;
    // Four times mark the edges of three columns, each 72 wide and centred on its edge. At a width
    // of 375 a column is 114.33 wide, so the first time would start at -20 and the last would end
    // at 395; both are moved in below.
    for (int i = 0; i < 4; ++i) o.labels[i]->setFrame({16 + column * i - 36, 30, 72, 16});
    // The outer times stay inside the strip.
    o.labels[0]->setFrame({8, 30, 72, 16});
    o.labels[0]->setTextAlignment(pf::TextAlignment::Left);
    o.labels[3]->setFrame({w - 80, 30, 72, 16});
    o.labels[3]->setTextAlignment(pf::TextAlignment::Right);
    for (int i = 0; i < 3; ++i) {
        // The column's children are placed relative to the column, so their x does not depend on
        // i. The lowest, the rain text, ends at 96 of the column's 114 points.
        o.ranges[i]->setFrame({16 + column * i, 50, column, strip.height - 56});
        o.symbols[i]->setFrame({column / 2 - 26, 0, 52, 52});
        o.tts[i]->setFrame({0, 54, column, 22});
        o.rrrs[i]->setFrame({0, 78, column, 18});
    }
    // Between and beside the three columns, as wide as the screen's pixel.
    for (int i = 0; i < 4; ++i) {
        // The four lines share their x with the column edges, so the two inner times stand centred
        // above their lines. The width is read from the outlets on each pass.
        if (o.separators[i]) o.separators[i]->setFrame({16 + column * i, 50, o.separatorWidths[i], strip.height - 62});
    }
}

}  // namespace app
