#pragma once

namespace pf::ui {

// Why a web view is about to load a page.
enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

}  // namespace pf::ui
