// A window run on a real X server (Xvfb), ended as a user ends it from a terminal or a script:
// Ctrl+C (SIGINT) or SIGTERM. The transcript on a pipe shows the story while the run goes on.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A child process with its standard output on a pipe that the test reads.
struct Child {
  pid_t pid = -1;
  int out = -1;  // the read end of the child's standard output
  std::string read;

  // Reads what has arrived until `done` holds for it, or the process closes its output, or
  // `seconds` pass (a guard against a hang, not a measure of speed).
  template <class Done>
  bool ReadUntil(Done done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done(read)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(out, buffer, sizeof buffer);
      if (n <= 0) return done(read);
      read.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  // The exit status, or -1 when the process did not exit by itself within `seconds` (then it is
  // killed) or was ended by a signal.
  int Wait(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
      }
      // Keeps the pipe drained, so a child writing its last lines does not block on it.
      ReadUntil([](const std::string&) { return false; }, 0.05);
      usleep(10000);
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Asked to end (an X server then cleans up its socket), killed if it does not.
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      Wait(10);
    }
    if (out >= 0) close(out);
  }
};

// Starts `argv` with `env` added to this process's environment, SIGINT ignored as a script's
// background job has it, and standard error into `errorFile`.
bool Spawn(Child& child, const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const std::string& errorFile) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  child.pid = fork();
  if (child.pid < 0) return false;
  if (child.pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    signal(SIGINT, SIG_IGN);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  child.out = pipeEnds[0];
  return true;
}

class PlayWindowEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kXvfb)) GTEST_SKIP() << "no " << kXvfb;
    // The server picks a free display and writes its number on the pipe when it is ready.
    ASSERT_TRUE(Spawn(server, {kXvfb, "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {},
                      (tmp.path() / "xvfb.log").string()));
    ASSERT_TRUE(server.ReadUntil([](const std::string& s) { return s.find('\n') != std::string::npos; }, 60))
        << "Xvfb did not start";
    display = ":" + server.read.substr(0, server.read.find('\n'));
  }

  static constexpr const char* kXvfb = "/usr/bin/Xvfb";
  test_support::TempFolder tmp;
  Child server;
  std::string display;
};

TEST_F(PlayWindowEndTest, InterruptAndTerminateEndTheRunCleanlyAndTheTranscriptShowsAsItGoes) {
  for (int sig : {SIGINT, SIGTERM}) {
    const std::string name = sig == SIGINT ? "SIGINT" : "SIGTERM";
    Child play;
    // The leak checker's tracer trips over the GL driver's threads in a process started from here.
    ASSERT_TRUE(Spawn(play,
                      {CUBESTORY_BINARY, "play", "--content", std::string(CUBESTORY_SOURCE_DIR) + "/content", "--data",
                       (tmp.path() / ("data-" + name)).string(), "--device", "480x270"},
                      {"DISPLAY=" + display, "ASAN_OPTIONS=detect_leaks=0", "SDL_AUDIODRIVER=dummy"},
                      (tmp.path() / ("play-" + name + ".err")).string()));
    // A transcript line arrives while the window is still open, not when the run ends.
    EXPECT_TRUE(play.ReadUntil([](const std::string& s) { return s.find('\n') != std::string::npos; }, 60))
        << name << ": no transcript line while the window runs";
    ASSERT_EQ(waitpid(play.pid, nullptr, WNOHANG), 0) << name << ": the run ended by itself";
    kill(play.pid, sig);
    EXPECT_EQ(play.Wait(30), 0) << name << " did not end the run cleanly";
  }
}

}  // namespace
