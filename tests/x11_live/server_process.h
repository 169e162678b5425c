// A server program of a test's own (Xvfb, PulseAudio, a session bus), started from its argument
// list without a shell and ended with the test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velora::test {

class ServerProcess {
  public:
    // `args[0]` is looked up on PATH. With `report_fd`, the child's end of a pipe is passed as that
    // argument's "{fd}" and the first line written to it is kept (Xvfb's -displayfd).
    explicit ServerProcess(std::vector<std::string> args, bool report_fd = false);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& report() const { return report_; }

  private:
    pid_t pid_ = -1;
    std::string report_;
};

// Runs a program to its end (no shell); its standard output, or none when it failed.
bool run_program(const std::vector<std::string>& args, std::string* output = nullptr);

}  // namespace velora::test
