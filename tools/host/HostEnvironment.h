#pragma once

#include "platform/foundation/Error.h"
#include "tools/host/HostOptions.h"

namespace host {

// Sets up the process as the application finds it on a device: the host's clock (the system's
// time, run ahead where a step would otherwise wait), the sandbox below the output folder (kept
// between runs, so the weather store and settings survive), the resources, the locale and
// language, and the unit choices in the standard user defaults. Pictures a killed run left
// half-written in the output folder and its gallery go.
class HostEnvironment {
public:
    // The host runs as a British English device unless told another language.
    static constexpr const char* kLocale = "en_GB";

    HostEnvironment() = delete;

    // The error of a sandbox folder that cannot be made below the output folder; nothing is set up then.
    static pf::Error prepare(const HostOptions& options);
    // The language the weather texts are read in.
    static std::string language();
    // Stores the standard look with the wind range at its defaults, as the walks through the
    // weather tab need them at their start: the application keeps the look a person chose, so a
    // run ended inside the wind walk would leave the wind look to every later run. True when
    // something stored changed, so that screens already shown must be told.
    static bool useStandardLook();

private:
    static void setUnits(HostOptions::Units units);
};

}  // namespace host
