/*
 * Holds what one annotation's view shows and its selection state, and passes changes on to the map
 * view it sits in. A new annotation or centre offset asks the map for layout, while selection and
 * callout changes call the map directly. Without a map the values are just stored.
 */
#include "platform/ui/map/AnnotationView.h"

#include "platform/ui/map/MapView.h"

namespace pf::ui {

AnnotationView::AnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    annotation_ = std::move(annotation);
    if (MapView* map = mapView()) map->setNeedsLayout();
}

void AnnotationView::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    layer().setContents(image_);
    if (!image_) return;
    // The centre is read before the resize and put back after it, so the view changes size around
    // the same point. A picture 64 pixels wide at scale 2 gives 32 points.
    const Point c = center();
    const double scale = image_->scale() > 0 ? image_->scale() : 1;
    setBounds({0, 0, image_->width() / scale, image_->height() / scale});
    setCenter(c);
}

void AnnotationView::setCenterOffset(const Point& offset) {
    centerOffset_ = offset;
    if (MapView* map = mapView()) map->setNeedsLayout();
}

void AnnotationView::setCalloutOffset(const Point& offset) {
    calloutOffset_ = offset;
    calloutChanged();
}

void AnnotationView::setSelected(bool selected, bool animated) {
    // Only selecting is refused; a view disabled while selected can still be deselected.
    if (selected && !enabled_) return;
    selected_ = selected;
    if (MapView* map = mapView()) map->annotationViewSelectionChanged(*this, animated);
}

void AnnotationView::setCanShowCallout(bool can) {
    canShowCallout_ = can;
    calloutChanged();
}

void AnnotationView::setLeftCalloutAccessoryView(std::shared_ptr<View> view) {
    leftAccessory_ = std::move(view);
    calloutChanged();
}

void AnnotationView::setRightCalloutAccessoryView(std::shared_ptr<View> view) {
    rightAccessory_ = std::move(view);
    calloutChanged();
}

void AnnotationView::setDragState(DragState state, bool) { dragState_ = state; }

void AnnotationView::prepareForReuse() {
    // Written straight to the field, so the map is not called back.
    selected_ = false;
    dragState_ = DragState::None;
}

// Only a direct parent counts; any other superview, or none, gives null.
MapView* AnnotationView::mapView() const { return dynamic_cast<MapView*>(superview()); }

void AnnotationView::calloutChanged() {
    if (MapView* map = mapView()) map->annotationViewCalloutChanged(*this);
}

}  // namespace pf::ui
