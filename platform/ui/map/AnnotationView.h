#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/graphics/Point.h"
#include "platform/ui/map/MapAnnotation.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

class MapView;

// The view that shows one annotation on a map view: its centre sits on the annotation's point,
// moved by the centre offset. A selected view that can show a callout has the map show one above
// it (title, subtitle and the two accessory views). Views carry a reuse identifier: the map keeps
// the views of removed annotations, and of those scrolled out of sight, for
// MapView::dequeueReusableAnnotationView. Main thread only.
class AnnotationView : public View {
public:
    enum class DragState { None, Starting, Dragging, Canceling, Ending };

    AnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);
    ~AnnotationView() override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<MapAnnotation>& annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation);

    // A picture shown at its own size; the view takes the picture's size. Kinds of view that draw
    // themselves may answer their drawing when none was set.
    virtual const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);

    // Points from the annotation's point to the view's centre, and from the view's top centre to
    // the callout's tip.
    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(const Point& offset);
    Point calloutOffset() const { return calloutOffset_; }
    void setCalloutOffset(const Point& offset);

    // A disabled view cannot be selected.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    // Its map makes the annotation the selected one (or none) and opens or closes the callout.
    virtual void setSelected(bool selected, bool animated = false);

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can);
    const std::shared_ptr<View>& leftCalloutAccessoryView() const { return leftAccessory_; }
    void setLeftCalloutAccessoryView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& rightCalloutAccessoryView() const { return rightAccessory_; }
    void setRightCalloutAccessoryView(std::shared_ptr<View> view);

    bool isDraggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }
    DragState dragState() const { return dragState_; }
    virtual void setDragState(DragState state, bool animated = false);

    // Called when the map hands the view out again: selection and drag state are reset.
    virtual void prepareForReuse();

    // The map view showing it; null while it is queued for reuse or not on a map.
    MapView* mapView() const;

private:
    friend class MapView;

    // The map's own change of the selection: no call back to it.
    void applySelected(bool selected) { selected_ = selected; }
    void calloutChanged();

    std::shared_ptr<MapAnnotation> annotation_;
    std::string reuseIdentifier_;
    std::shared_ptr<const Image> image_;
    Point centerOffset_{};
    Point calloutOffset_{};
    bool enabled_ = true;
    bool selected_ = false;
    bool canShowCallout_ = false;
    std::shared_ptr<View> leftAccessory_;
    std::shared_ptr<View> rightAccessory_;
    bool draggable_ = false;
    DragState dragState_ = DragState::None;
};

}  // namespace pf::ui
