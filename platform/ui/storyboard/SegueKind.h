#pragma once

namespace pf::ui {

// How a storyboard segue shows its destination: shown by the source's container (pushed on a
// navigation stack), presented modally, presented as a popover anchored at the sender, or
// embedded as a child in a container view of the source when the source's view loads.
enum class SegueKind { Show, Modal, Popover, Embed };

}  // namespace pf::ui
