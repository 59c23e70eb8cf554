/*
 * Turns the command line into options, hands them to the session and returns its status. A refused
 * command line ends with 2 and the usage on the error stream, an escaping standard exception with
 * 1.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/intents-host/IntentsHostSession.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = intentshost::IntentsHostOptions::parse(args, &error);
    if (!options) {
        std::cerr << "intents-host: " << error << "\n" << intentshost::IntentsHostOptions::usage() << "\n";
        return 2;
    }
    // Help that was asked for is a success, so it goes to standard output.
    if (options->help) {
        std::cout << intentshost::IntentsHostOptions::usage() << "\n";
        return 0;
    }
    // What the session did not foresee still ends with a message, never an abort.
    try {
        return intentshost::IntentsHostSession::run(*options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "intents-host: " << e.what() << "\n";
        return 1;
    }
}
