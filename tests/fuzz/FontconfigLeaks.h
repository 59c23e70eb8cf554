#pragma once

// Targets that lay out text warm fontconfig up; its configuration lives until the process ends
// and the leak checker sees it as lost (as in tests/lsan.supp). Each target is one translation
// unit that includes this once, so the hook is defined once.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
