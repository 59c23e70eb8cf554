/*
 * Runs a program with its standard output and error joined in one pipe, collects what it writes,
 * and reports how it ended. The run reads until the pipe closes or the time limit passes, kills
 * the program in the latter case, and reaps it either way. The result tells these outcomes apart
 * through its ended flag, with an exit status or a signal set only when the output ended in time.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace {

// An end set to -1 is closed, so closing twice is harmless and the destructor can follow an early
// close.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        // Close-on-exec keeps the original ends out of the child. The copies made by dup2 do not
        // carry the flag, so its output stays open.
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("child process: no pipe");
        read = ends[0];
        write = ends[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

pid_t spawnWithOutputTo(const std::filesystem::path& program, const std::vector<std::string>& arguments, int out) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into words, which must not change until the spawn is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("child process: cannot start " + program.string() + ": " + std::strerror(failed));
    return pid;
}

}  // namespace

ChildProcess ChildProcess::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               std::chrono::seconds limit) {
    Pipe output;
    const pid_t pid = spawnWithOutputTo(program, arguments, output.write);
    // While the parent holds a write end, read would never report the end of output.
    output.closeWrite();
    ChildProcess child;
    // The output ends when the program and everything it started have closed it.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::array<char, 4096> buffer{};
    while (true) {
        // Recomputed on each pass, so steady output or interrupted calls cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd watched{output.read, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(output.read, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            child.ended = true;
            break;
        }
        child.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    if (!child.ended) ::kill(pid, SIGKILL);
    int how = 0;
    while (::waitpid(pid, &how, 0) < 0 && errno == EINTR) {
    }
    // Returns with status and signal unset, so the kill above is not reported as the program's own
    // ending.
    if (!child.ended) return child;
    if (WIFEXITED(how)) child.status = WEXITSTATUS(how);
    if (WIFSIGNALED(how)) child.signal = WTERMSIG(how);
    return child;
}

std::string ChildProcess::describe() const {
    if (!ended) return "still running after the limit";
    if (signal) return "signal " + std::to_string(*signal) + " (" + strsignal(*signal) + ")";
    return "exit status " + std::to_string(status.value_or(-1));
}

}  // namespace testsupport
