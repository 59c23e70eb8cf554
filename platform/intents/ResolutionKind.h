#pragma once

namespace pf {

// How a parameter was resolved while the user edits an intent.
enum class ResolutionKind { success, disambiguation, confirmationRequired, needsValue, notRequired, unsupported };

}  // namespace pf
