/*
 * Starts a program with fork and execv, sends its output streams to two files and later collects
 * its exit status with their contents. The constructor returns while the child may still be
 * running, so the files are read only after wait() has reaped it. A child that cannot be set up or
 * executed exits with 127, which the parent sees as an ordinary status.
 */
#include "tests/tools/ToolRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace testsupport {
namespace {

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream text(file);
    std::ostringstream read;
    read << text.rdbuf();
    return read.str();
}

}  // namespace

ToolRun::ToolRun(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& folder,
                 const std::string& name, unsigned longestSeconds)
    : outFile_(folder / (name + ".stdout")), errFile_(folder / (name + ".stderr")) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers refer into words, which must not change or go away before execv.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Built before the fork, because allocating memory in the child is not safe if the parent has
    // other threads.
    const std::string err = errFile_.string();
    const std::string out = outFile_.string();
    const std::string dir = folder.string();

    child_ = ::fork();
    if (child_ == 0) {
        // Only what is safe between fork and exec.
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The files are opened before chdir, so a relative folder still resolves from the parent's
        // directory.
        if (errFd < 0 || outFd < 0 || ::dup2(errFd, 2) < 0 || ::dup2(outFd, 1) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
        ::alarm(longestSeconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

ToolRun::~ToolRun() {
    if (child_ > 0) wait();
}

ToolRun::Ended ToolRun::wait() {
    Ended ended;
    int status = 0;
    // Clearing child_ first makes a second wait() return a default Ended and keeps the destructor
    // from waiting again.
    const pid_t child = std::exchange(child_, -1);
    if (child < 0 || ::waitpid(child, &status, 0) != child) return ended;
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    ended.out = contentsOf(outFile_);
    ended.err = contentsOf(errFile_);
    return ended;
}

}  // namespace testsupport
