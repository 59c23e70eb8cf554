/*
 * Runs the life of a screen: loading its view on demand, moving it through the appearance states,
 * and keeping the tree of child controllers with the traits handed down it. Parents own their
 * children through shared pointers, while the links back to the parent and the presenter are raw
 * pointers that have to be cleared when either end goes away. Appearance changes come in pairs,
 * beginAppearanceTransition and then endAppearanceTransition, and pass from parent to child.
 * Presenting and dismissing are handed to ModalTransition, and the presentation links are read at
 * the root of the container chain.
 */
#include "platform/ui/controller/ViewController.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/foundation/Log.h"
#include "platform/ui/controller/ControllerRootView.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controller/UserActivity.h"
#include "platform/ui/presentation/ModalTransition.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

std::string demangled(const char* name) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free as the deleter. If it fails, the raw
    // name is returned.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

template <class Container>
Container* nearest(const ViewController* controller) {
    // The search starts at the parent, so a container never finds itself, and it follows
    // containment only, not presentation.
    for (ViewController* p = controller->parentViewController(); p; p = p->parentViewController()) {
        if (auto* found = dynamic_cast<Container*>(p)) return found;
    }
    return nullptr;
}

}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The default root view was built with a reference to this controller and may be held
    // elsewhere, so it is detached first.
    if (auto* root = dynamic_cast<ControllerRootView*>(view_.get())) root->detach();
    // Others may share ownership of a child, so its raw parent pointer must not be left pointing
    // at a destroyed object.
    for (const std::shared_ptr<ViewController>& child : children_) child->parent_ = nullptr;
    // What this controller presented may live on (a test or the window holds it): it must not
    // find its way back here.
    if (presented_) presented_->presenting_ = nullptr;
    if (userActivity_) userActivity_->setUpdateHandler({});
}

View& ViewController::view() {
    loadViewIfNeeded();
    return *view_;
}

std::shared_ptr<View> ViewController::viewPtr() {
    loadViewIfNeeded();
    return view_;
}

void ViewController::loadViewIfNeeded() {
    // A view given through setView before the first use also ends the call here, so neither
    // loadView nor viewDidLoad runs for it.
    if (view_) return;
    loadView();
    if (!view_) ViewController::loadView();  // a subclass's loadView that set nothing gets the default
    // view_ is set by now, so viewDidLoad may call view() freely. An overriding loadView must not
    // call view() before it has set one, as that would start the load again.
    viewDidLoad();
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old root view may still be in a tree or held by someone, so its tie to this controller
    // is cut before it is replaced.
    if (auto* root = dynamic_cast<ControllerRootView*>(view_.get())) root->detach();
    view_ = std::move(view);
}

void ViewController::loadView() {
    auto root = std::make_shared<ControllerRootView>(Screen::mainScreen().bounds(), *this);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view_ = std::move(root);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Both states of a direction count as already there, so a repeated call is dropped. A reversal
    // is let through: appearing while Disappearing calls viewWillAppear with no viewDidDisappear
    // in between.
    const bool alreadyThere = appearing ? (appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared)
                                        : (appearance_ == AppearanceState::Disappearing ||
                                           appearance_ == AppearanceState::Disappeared);
    if (alreadyThere) return;
    // Kept for endAppearanceTransition, which takes no argument but must pass the same flag to the
    // "did" call.
    appearanceAnimated_ = animated;
    if (appearing) {
        // The view is loaded before the state changes, so viewDidLoad comes before viewWillAppear
        // and still sees the old state.
        loadViewIfNeeded();
        appearance_ = AppearanceState::Appearing;
        viewWillAppear(animated);
    } else {
        appearance_ = AppearanceState::Disappearing;
        viewWillDisappear(animated);
    }
    if (!shouldAutomaticallyForwardAppearanceMethods()) return;
    // The list is built after this controller's own callback, so a child whose view was put into
    // the tree there is included. Each child drops the call itself if it is already in that state.
    for (ViewController* child : childrenForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // No transition was begun, so there is nothing to finish here or in the children.
        return;
    }
    if (!shouldAutomaticallyForwardAppearanceMethods()) return;
    for (ViewController* child : childrenForAppearance()) child->endAppearanceTransition();
}

std::vector<ViewController*> ViewController::childrenForAppearance() const {
    std::vector<ViewController*> inTree;
    if (!view_) return inTree;
    for (const std::shared_ptr<ViewController>& child : children_) {
        // Reads view_ directly, so a child that has not loaded its view is skipped and not made to
        // load it.
        if (child->view_ && child->view_->isDescendantOfView(view_.get())) inTree.push_back(child.get());
    }
    return inTree;
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    // The navigation item takes each new title, but a tab bar item is filled only while its title
    // is empty: with an untitled tab item, setting "A" and then "B" leaves the navigation item at
    // "B" and the tab at "A".
    navigationItem().setTitle(title_);
    if (tabBarItem_ && tabBarItem_->title().empty()) tabBarItem_->setTitle(title_);
}

NavigationItem& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return *navigationItem_;
}

std::shared_ptr<NavigationItem> ViewController::navigationItemPtr() {
    navigationItem();
    return navigationItem_;
}

void ViewController::setToolbarItems(NavigationItem::Items items, bool) {
    toolbarItems_ = std::move(items);
    if (NavigationController* navigation = navigationController()) navigation->toolbarItemsChanged(*this);
}

TabBarItem& ViewController::tabBarItem() {
    // Made with the title of this moment; without one the item starts empty and the next setTitle
    // fills it.
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr);
    return *tabBarItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItemPtr() {
    tabBarItem();
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    // Null is accepted: the next tabBarItem() call then makes a new default item.
    tabBarItem_ = std::move(item);
    if (TabBarController* tabs = tabBarController()) tabs->tabBarItemsChanged();
}

unsigned ViewController::supportedInterfaceOrientations() const {
    return Device::currentDevice().userInterfaceIdiom() == Device::UserInterfaceIdiom::Pad
               ? InterfaceOrientationMaskAll
               : InterfaceOrientationMaskAllButUpsideDown;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this) return;
    // Adding a child twice to the same parent changes nothing, so it appears once in the list and
    // hears no second notice.
    if (child->parent_ == this) return;
    // The child leaves its old parent first, hearing didMoveToParentViewController(nullptr) before
    // the new parent's notice. The shared pointer held here keeps it alive in between.
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(child);
    // Comes after the link is made, so a traitCollectionDidChange override can already reach its
    // new containers.
    child->updateTraitCollection(traitsForChild(*child));
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    const auto at = std::find_if(parent->children_.begin(), parent->children_.end(),
                                 [this](const auto& c) { return c.get() == this; });
    if (at == parent->children_.end()) return;
    std::shared_ptr<ViewController> keep = *at;  // the parent may have been the only owner
    parent->children_.erase(at);
    // Overrides are keyed by raw address, so the entry has to go along with the child.
    std::erase_if(parent->childTraits_, [this](const auto& entry) { return entry.first == this; });
    // Cleared before the notice, so parentViewController() is already null inside it.
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
    return nearest<NavigationController>(this);
}

TabBarController* ViewController::tabBarController() const { return nearest<TabBarController>(this); }

SplitViewController* ViewController::splitViewController() const { return nearest<SplitViewController>(this); }

ViewController& ViewController::rootContainer() {
    ViewController* root = this;
    while (root->parent_) root = root->parent_;
    return *root;
}

void ViewController::show(std::shared_ptr<ViewController> controller, const void*) {
    if (!controller) return;
    // Ancestors are asked from the nearest outwards, then this controller itself, which lets a
    // container with no parent show things its own way. Presenting is the last resort.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (p->showAsContainer(controller)) return;
    }
    if (showAsContainer(controller)) return;
    presentViewController(std::move(controller), true);
}

void ViewController::showDetailViewController(std::shared_ptr<ViewController> controller, const void* sender) {
    if (!controller) return;
    if (SplitViewController* split = splitViewController()) {
        split->showDetail(std::move(controller));
        return;
    }
    show(std::move(controller), sender);
}

bool ViewController::showAsContainer(std::shared_ptr<ViewController>) { return false; }

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    ModalTransition::present(*this, std::move(controller), animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    ModalTransition::dismiss(*this, animated, std::move(completion));
}

ViewController* ViewController::presentedViewController() const {
    // A child inside containers gives the same answer as its outermost container, since the link
    // is read there.
    const ViewController* root = this;
    while (root->parent_) root = root->parent_;
    return root->presented_.get();
}

ViewController* ViewController::presentingViewController() const {
    const ViewController* root = this;
    while (root->parent_) root = root->parent_;
    return root->presenting_;
}

PresentationController& ViewController::presentationController() {
    // The style counts only when the object is made: changing it later does not replace an
    // existing presentation controller.
    if (!presentationController_) {
        if (presentationStyle_ == ModalPresentationStyle::Popover) {
            presentationController_ = std::make_shared<PopoverPresentationController>(*this);
        } else {
            presentationController_ = std::make_shared<PresentationController>(*this);
        }
    }
    return *presentationController_;
}

PopoverPresentationController* ViewController::popoverPresentationController() {
    // The style is tested first so that asking does not create a controller for other styles. The
    // cast still gives null if one of another kind was made or set earlier.
    if (presentationStyle_ != ModalPresentationStyle::Popover) return nullptr;
    return dynamic_cast<PopoverPresentationController*>(&presentationController());
}

void ViewController::setPresentationController(std::shared_ptr<PresentationController> controller) {
    presentationController_ = std::move(controller);
}

void ViewController::setOverrideTraitCollection(const std::optional<TraitCollection>& traits, ViewController* child) {
    // An override applies only to a direct child; other controllers are ignored.
    if (!child || child->parent_ != this) return;
    // The old entry is removed first, so a child has at most one override, and nullopt just takes
    // it away. The child then gets its effective traits at once.
    std::erase_if(childTraits_, [child](const auto& entry) { return entry.first == child; });
    if (traits) childTraits_.emplace_back(child, *traits);
    child->updateTraitCollection(traitsForChild(*child));
}

TraitCollection ViewController::traitsForChild(const ViewController& child) const {
    for (const auto& [who, traits] : childTraits_) {
        if (who == &child) return traits;
    }
    return traits_;
}

void ViewController::updateTraitCollection(const TraitCollection& traits) {
    if (traits != traits_) {
        const TraitCollection previous = traits_;
        // Stored before the callback, so traitCollection() gives the new values there while the
        // old ones come as the argument.
        traits_ = traits;
        traitCollectionDidChange(previous);
    }
    // Children are visited even when this controller's traits stayed the same, since their own may
    // differ. The copy keeps the loop valid and the children alive if a callback adds or removes
    // some.
    for (const std::shared_ptr<ViewController>& child : std::vector(children_)) {
        child->updateTraitCollection(traitsForChild(*child));
    }
}

void ViewController::viewWillTransitionToSize(const Size& size, TransitionCoordinator& coordinator) {
    // Children get the same size as this controller, not their share of it. The copy guards the
    // loop against changes to the child list.
    for (const std::shared_ptr<ViewController>& child : std::vector(children_)) {
        child->viewWillTransitionToSize(size, coordinator);
    }
}

void ViewController::setUserActivity(std::shared_ptr<UserActivity> activity) {
    // The old activity may live on elsewhere; without its handler it no longer asks this
    // controller for updates.
    if (userActivity_) userActivity_->setUpdateHandler({});
    userActivity_ = std::move(activity);
    if (!userActivity_) return;
    // The controller owns the activity and the activity owns the handler, so a strong pointer here
    // would form a cycle that keeps both alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    userActivity_->setUpdateHandler([weak](UserActivity& updated) {
        if (const auto self = weak.lock()) self->updateUserActivityState(updated);
    });
}

std::shared_ptr<PreviewingContext> ViewController::registerForPreviewing(std::weak_ptr<PreviewingDelegate> delegate,
                                                                         std::shared_ptr<View> sourceView) {
    if (!sourceView) return nullptr;
    auto context = std::make_shared<PreviewingContext>(std::move(delegate), std::move(sourceView));
    previewing_.push_back(context);
    return context;
}

void ViewController::unregisterForPreviewing(const PreviewingContext* context) {
    // Matched by address; an unknown or null context removes nothing.
    std::erase_if(previewing_, [context](const auto& c) { return c.get() == context; });
}

Responder* ViewController::nextResponder() const {
    // Reads view_ directly, so walking the responder chain does not load a view.
    if (view_ && view_->superview()) return view_->superview();
    if (parent_) return parent_;
    return presenting_;
}

std::string ViewController::description() const {
    // typeid on the object gives its dynamic class, so a TableViewController titled Inbox reads as
    // pf::ui::TableViewController "Inbox".
    std::string name = demangled(typeid(*this).name());
    if (!title_.empty()) name += " \"" + title_ + "\"";
    return name;
}

}  // namespace pf::ui
