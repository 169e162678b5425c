/*
 * Starts child programs with fork and execvp: a ServerProcess keeps its child until the destructor
 * ends it, while run_program collects the child's output and exit status before returning.
 */
#include "server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace velora::test {
namespace {

// The pointers lead into `args`, which must outlive the result unchanged; execvp needs the closing
// null.
std::vector<char*> argv_of(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args, bool report_fd) {
    int fds[2] = {-1, -1};
    if (report_fd && pipe(fds) != 0) {
        return;
    }
    // Filled in before the fork, since the child inherits the same descriptor numbers: with fds
    // {5, 6}, "{fd}" becomes "6".
    for (auto& a : args) {
        if (a == "{fd}") {
            a = std::to_string(fds[1]);
        }
    }
    pid_ = fork();
    if (pid_ == 0) {
        if (report_fd) {
            close(fds[0]);
        }
        auto argv = argv_of(args);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (!report_fd) {
        return;
    }
    // With the parent's copy open, a child that exits without a newline would leave the read
    // waiting forever.
    close(fds[1]);
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        report_.push_back(c);
    }
    close(fds[0]);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool run_program(const std::vector<std::string>& args, std::string* output) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<std::string> copy = args;
        auto argv = argv_of(copy);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[512];
    // Drained before waitpid, as a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output != nullptr) {
        *output = std::move(text);
    }
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace velora::test
