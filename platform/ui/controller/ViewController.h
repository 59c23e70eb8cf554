#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/TraitCollection.h"
#include "platform/ui/view/Responder.h"

namespace pf::ui {

class NavigationController;
class PopoverPresentationController;
class PresentationController;
class PreviewingContext;
class PreviewingDelegate;
class SplitViewController;
class Storyboard;
class StoryboardSegue;
class TabBarController;
class TransitionCoordinator;
class TransitioningDelegate;
class UserActivity;
class View;
class Window;
class ModalTransition;

// Manages one screen: its view (made on first use), the calls around its appearing and
// disappearing, layout, traits and size changes, what it shows in bars, the screens it presents
// and the child controllers it contains. Made with std::make_shared; main thread only.
//
// Appearance calls come in the platform's order: the parent's before its children's, and in a
// change of screens the leaving screen's "will" before the coming one's, then the leaving one's
// "did" before the coming one's. A controller hears each call once per change of state.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    enum class ModalPresentationStyle {
        FullScreen, PageSheet, FormSheet, CurrentContext, Custom, OverFullScreen, OverCurrentContext, Popover, None
    };
    enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
    enum class StatusBarStyle { Default, LightContent, DarkContent };
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first use by loadView, then viewDidLoad.
    View& view();
    std::shared_ptr<View> viewPtr();
    View* viewIfLoaded() const { return view_.get(); }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    void setView(std::shared_ptr<View> view);

    // Subclasses: loadView sets the view (the default is a plain view of the main screen's size
    // whose layout calls viewWillLayoutSubviews and viewDidLayoutSubviews around the layout);
    // the rest are notices.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The application hands it to every controller of its key window.
    virtual void didReceiveMemoryWarning() {}
    virtual void awakeFromNib() {}

    // Appearance, as containers drive it for their children; calls that do not change the state
    // are dropped. Children whose views lie in this view's tree follow automatically.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return appearance_; }
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // The title also titles the navigation and tab bar items that have none.
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    NavigationItem& navigationItem();
    std::shared_ptr<NavigationItem> navigationItemPtr();
    const NavigationItem::Items& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(NavigationItem::Items items, bool animated = false);
    TabBarItem& tabBarItem();
    std::shared_ptr<TabBarItem> tabBarItemPtr();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }

    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(const Size& size) { preferredContentSize_ = size; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // Counted; the status bar itself is drawn by no one here.
    void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
    int statusBarAppearanceUpdates() const { return statusBarUpdates_; }
    // All orientations on a tablet, all but upside down on a phone.
    virtual unsigned supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }

    // Containment: addChildViewController calls willMoveToParentViewController(this) on the child;
    // the container calls didMoveToParentViewController when its view is in place.
    // removeFromParentViewController calls didMoveToParentViewController(nullptr) after the
    // container called willMoveToParentViewController(nullptr).
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    SplitViewController* splitViewController() const;

    // Shows `controller` the way the nearest container that shows things does (a navigation
    // controller pushes it); with none, presents it.
    void show(std::shared_ptr<ViewController> controller, const void* sender = nullptr);
    void showDetailViewController(std::shared_ptr<ViewController> controller, const void* sender = nullptr);

    // Presentation. A presentation while this controller (or the root of its containers)
    // presents or is in a transition, or while its view is in no window, is refused with a log
    // line and no completion.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller when it is presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    std::shared_ptr<TransitioningDelegate> transitioningDelegate() const { return transitioningDelegate_.lock(); }
    void setTransitioningDelegate(std::weak_ptr<TransitioningDelegate> delegate) {
        transitioningDelegate_ = std::move(delegate);
    }
    // What this controller (or the root of its containers) presents.
    ViewController* presentedViewController() const;
    // What presents this controller (or the root of its containers).
    ViewController* presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    // Made on first use: a popover controller when the style is Popover, else a plain one.
    PresentationController& presentationController();
    // Null unless the style is Popover.
    PopoverPresentationController* popoverPresentationController();
    bool definesPresentationContext() const { return definesContext_; }
    void setDefinesPresentationContext(bool defines) { definesContext_ = defines; }

    // Traits: the window's, as containers hand them down; a change calls traitCollectionDidChange
    // with the previous ones, then reaches the children.
    const TraitCollection& traitCollection() const { return traits_; }
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }
    void setOverrideTraitCollection(const std::optional<TraitCollection>& traits, ViewController* child);
    void updateTraitCollection(const TraitCollection& traits);
    // The default hands the change to the children.
    virtual void viewWillTransitionToSize(const Size& size, TransitionCoordinator& coordinator);

    // The activity this screen stands for; its update callback calls updateUserActivityState.
    const std::shared_ptr<UserActivity>& userActivity() const { return userActivity_; }
    void setUserActivity(std::shared_ptr<UserActivity> activity);
    virtual void updateUserActivityState(UserActivity& activity) { (void)activity; }
    virtual void restoreUserActivityState(const UserActivity& activity) { (void)activity; }

    // Previewing: a firm press in `sourceView` asks the delegate (held weakly) for a controller.
    std::shared_ptr<PreviewingContext> registerForPreviewing(std::weak_ptr<PreviewingDelegate> delegate,
                                                             std::shared_ptr<View> sourceView);
    void unregisterForPreviewing(const PreviewingContext* context);
    const std::vector<std::shared_ptr<PreviewingContext>>& previewingContexts() const { return previewing_; }

    // Where it came from and what its segues hand over.
    const std::shared_ptr<Storyboard>& storyboard() const { return storyboard_; }
    void setStoryboard(std::shared_ptr<Storyboard> storyboard) { storyboard_ = std::move(storyboard); }
    virtual void prepareForSegue(StoryboardSegue& segue, const void* sender) { (void)segue, (void)sender; }
    virtual bool shouldPerformSegue(const std::string& identifier, const void* sender) {
        (void)identifier, (void)sender;
        return true;
    }

    // After the controller, events go to its view's superview, else its parent, else what
    // presents it.
    Responder* nextResponder() const override;

    // A readable name for log lines: the class name and the title.
    std::string description() const;

    // Containers: the children that hear this controller's appearance calls (default: children
    // whose views lie in this view's tree).
    virtual std::vector<ViewController*> childrenForAppearance() const;
    // Containers: shows `controller` their way; answers false when they do not show things.
    virtual bool showAsContainer(std::shared_ptr<ViewController> controller);
    // Containers: lay out the views they manage, between the layout callbacks.
    virtual void layoutContainedViews() {}
    // Containers: the traits of `child` (the override set for it, else this controller's).
    virtual TraitCollection traitsForChild(const ViewController& child) const;
    // The root of the chain of containers this controller is in.
    ViewController& rootContainer();

    // What this very controller presents (presentedViewController asks the root container).
    const std::shared_ptr<ViewController>& presentedPtr() const { return presented_; }
    // A transitioning delegate's own presentation controller, set before the presentation.
    void setPresentationController(std::shared_ptr<PresentationController> controller);
    bool hasPresentationController() const { return presentationController_ != nullptr; }
    // Containers mark the controllers they push or pop while the change runs.
    void setMovingToParent(bool moving) { movingToParent_ = moving; }
    void setMovingFromParent(bool moving) { movingFromParent_ = moving; }

private:
    friend class ModalTransition;

    void setPresented(std::shared_ptr<ViewController> presented) { presented_ = std::move(presented); }
    void setPresenting(ViewController* presenting) { presenting_ = presenting; }
    void setBeingPresented(bool being) { beingPresented_ = being; }
    void setBeingDismissed(bool being) { beingDismissed_ = being; }

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    NavigationItem::Items toolbarItems_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBar_ = false;
    Size preferredContentSize_;
    int statusBarUpdates_ = 0;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;

    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::vector<std::pair<const ViewController*, TraitCollection>> childTraits_;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::weak_ptr<TransitioningDelegate> transitioningDelegate_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool definesContext_ = false;
    std::shared_ptr<PresentationController> presentationController_;

    TraitCollection traits_;
    std::shared_ptr<UserActivity> userActivity_;
    std::vector<std::shared_ptr<PreviewingContext>> previewing_;
    std::shared_ptr<Storyboard> storyboard_;
};

}  // namespace pf::ui
