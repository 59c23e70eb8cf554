// Runs the feed server in the foreground until interrupted.
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/WholeNumber.h"

namespace {

constexpr const char* kUsage = "usage: feed-server [--port N]\n       feed-server --help";

int usage(const std::string& why) {
    std::cerr << "feed-server: " << why << "\n" << kUsage << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = tools::FeedServer::kAnyPort;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage << "\n";
            return 0;
        }
        if (arg == "--port" && i + 1 < argc) {
            // The whole text is the port: "18931x" is no port, not 18931.
            const auto number = tools::WholeNumber::of<int>(argv[++i]);
            if (!number || *number <= 0 || *number > 65535) return usage("--port takes a whole number from 1 to 65535");
            port = *number;
            continue;
        }
        return usage("cannot use " + std::string(arg));
    }

    // Signals are taken by sigwait below; the server's threads inherit the blocked set.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        tools::FeedServer server(port);
        std::cout << "feed-server: listening on " << server.baseURL() << " (Ctrl-C stops)" << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout << "feed-server: stopping" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
