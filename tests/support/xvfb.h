#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kolmira::test {

// An X server of the test's own (Xvfb, no window manager), ended with the test. Display() is
// empty when Xvfb could not be started.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "640x480x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it listens; one that fails closes the pipe.
    char number[16] = {};
    std::size_t got = 0;
    while (got + 1 < sizeof number) {
      const ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (number[got - 1] == '\n') break;
    }
    close(fds[0]);
    if (got > 1 && number[got - 1] == '\n') {
      number[got - 1] = '\0';
      display_ = std::string(":") + number;
    }
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace kolmira::test
