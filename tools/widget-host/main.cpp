/*
 * Turns the command line into options, runs the widget host on them and passes its result on as
 * the exit status.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/widget-host/WidgetHost.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = widgethost::WidgetHostOptions::parse(args, &error);
    if (!options) {
        std::cerr << "widget-host: " << error << "\n" << widgethost::WidgetHostOptions::usage() << "\n";
        // Status 2 means nothing was asked of the widgets, as in `run`; 1 means a run that failed
        // on the way.
        return 2;
    }
    if (options->help) {
        std::cout << widgethost::WidgetHostOptions::usage() << "\n";
        return 0;
    }
    // What the session did not foresee still ends with a message, never an abort.
    try {
        return widgethost::WidgetHost::run(*options);
    } catch (const std::exception& e) {
        std::cerr << "widget-host: " << e.what() << "\n";
        return 1;
    }
}
