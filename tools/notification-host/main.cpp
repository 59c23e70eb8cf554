/*
 * Parses the options, sets the resource root and runs the session, whose status is the exit
 * status; 2 stands for a refused command line, 1 for an escaping standard exception.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/foundation/Environment.h"
#include "tools/notification-host/NotificationHostSession.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = notificationhost::NotificationHostOptions::parse(args, &error);
    if (!options) {
        std::cerr << "notification-host: " << error << "\n" << notificationhost::NotificationHostOptions::usage() << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << notificationhost::NotificationHostOptions::usage() << "\n";
        return 0;
    }
    // The root comes from a macro and is put in place before the session instantiates the
    // extension's interface.
    pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
    // What the session did not foresee still ends with a message, never an abort.
    try {
        return notificationhost::NotificationHostSession::run(*options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "notification-host: " << e.what() << "\n";
        return 1;
    }
}
