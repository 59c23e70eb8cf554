#pragma once

namespace pf::ui {

class ScrollView;
class View;

// What a scroll view tells its owner, all optional. The order of one drag: willBeginDragging,
// didScroll for each move, didEndDragging (with whether it decelerates), then when it does
// willBeginDecelerating, didScroll for each frame and didEndDecelerating. A pinch: willBeginZooming,
// didZoom (and didScroll when the offset moves) for each change, didEndZooming. An animated
// offset ends with didEndScrollingAnimation; an animated zoom is reported as a pinch is.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }

    // The view that zooms; none (the default) means the scroll view does not zoom.
    virtual View* viewForZoomingInScrollView(ScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {
        (void)scrollView;
        (void)view;
    }
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {
        (void)scrollView;
        (void)view;
        (void)scale;
    }
};

}  // namespace pf::ui
