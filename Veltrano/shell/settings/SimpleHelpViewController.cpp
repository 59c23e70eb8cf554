/*
 * Builds a small text screen in code and keeps its text view in step with a stored string. The
 * scene's closure creates the view and hands it to the controller. The text reaches it from
 * setHelptext once the view exists and from viewDidLoad otherwise, so a caller may set it before
 * or after loading.
 */
#include "Veltrano/shell/settings/SimpleHelpViewController.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/View.h"

namespace app {

using namespace pf::ui;

void SimpleHelpViewController::registerScene(const std::string& storyboard) {
    Storyboard::registerScene<SimpleHelpViewController>(
        storyboard, kStoryboardIdentifier,
        {.view = [](SimpleHelpViewController& screen, View& root, NibBuilder& builder) {
            auto text = builder.make<TextView>(root.bounds());
            text->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
            text->setEditable(false);
            text->setBackgroundColor(pf::Color::clearColor());
            text->setTextColor(pf::Color::whiteColor());
            text->setFont(pf::Font::systemFontOfSize(13));
            text->setTextContainerInset({8, 8, 8, 8});
            root.addSubview(text);
            // The controller keeps only a weak reference, so the view hierarchy and not the
            // controller keeps the text view alive.
            screen.setHelptextView(text);
        }});
}

void SimpleHelpViewController::setHelptext(const std::string& text) {
    helptext_ = text;
    if (TextView* view = helptextView()) view->setText(helptext_);
}

void SimpleHelpViewController::viewDidLoad() {
    view().setBackgroundColor(Colors::background());
    setPreferredContentSize({kPreferredWidth, kPreferredHeight});
    if (TextView* view = helptextView()) view->setText(helptext_);
}

}  // namespace app
