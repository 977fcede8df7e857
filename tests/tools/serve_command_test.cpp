// Runs the real `cubestory serve` process: start-up line, request log, signals, exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <thread>

// Handed to posix_spawn so that the child runs with this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the binary with its standard output and standard error each going to a pipe. The parent
// keeps the read ends for the life of the object.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& arguments) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> all = {CUBESTORY_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers point into the strings of `all`, which must therefore stay unchanged until
    // the spawn call is done. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave the pid unspecified, so it is reset to
    // keep started() false.
    if (posix_spawn(&pid_, CUBESTORY_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copies of the write ends. Otherwise the pipes would never report
    // end of file, and Errors would wait for ever.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }

  ~ChildProcess() {
    // A test that fails halfway leaves a running server behind; this ends and reaps it. Once the
    // process has been waited for, its pid may belong to another process and must not be
    // signalled.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The next line of standard output, or nullopt when none comes within the time.
  std::optional<std::string> ReadLine(std::chrono::seconds within = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + within;
    while (true) {
      // One read can bring several lines or part of one. From "a\nb" this returns "a" and keeps
      // "b" for the next call.
      size_t newline = outBuffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = outBuffer_.substr(0, newline);
        outBuffer_.erase(0, newline + 1);
        return line;
      }
      // The time left is worked out again on each round, so output that trickles in cannot stretch
      // the total wait.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[512];
      ssize_t n = read(out_, chunk, sizeof chunk);
      // At end of file, text without a final newline is not returned as a line.
      if (n <= 0) return std::nullopt;
      outBuffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // The exit status once the process ends; nullopt (and the process killed) if it does not.
  std::optional<int> WaitForExit(std::chrono::seconds within = std::chrono::seconds(30)) {
    const auto deadline = Clock::now() + within;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      // exited_ stays false here, so the killing is left to the destructor.
      if (Clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exited_ = true;
    // A death by signal is mapped as shells do it: SIGTERM, 15, gives 143, which cannot be
    // mistaken for a normal exit with 0.
    if (!WIFEXITED(status)) return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return WEXITSTATUS(status);
  }

  // Everything written to standard error; call after the process has ended.
  std::string Errors() {
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = read(err_, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    return text;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool exited_ = false;
  std::string outBuffer_;
};

class ServeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "serve_command_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "multicube");
    std::ofstream(root_ / "multicube/version.txt") << "5\n";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_F(ServeCommandTest, ServesAndLogsUntilStopSignal) {
  for (int stopSignal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(stopSignal == SIGTERM ? "SIGTERM" : "SIGINT");
    ChildProcess serve({"serve", "--root", root_.string(), "--port", "0"});
    ASSERT_TRUE(serve.started());
    // The banner carries the port the system chose for --port 0, so no request can be sent before
    // it is read.
    std::optional<std::string> banner = serve.ReadLine();
    ASSERT_TRUE(banner) << serve.Errors();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(*banner, match, std::regex("Serving (.+) on http://127\\.0\\.0\\.1:(\\d+)")))
        << *banner;
    EXPECT_EQ(match[1].str(), root_.string());
    int port = std::stoi(match[2].str());
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    httplib::Result version = client.Get("/PBSDK/MULTICUBE/?action=version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(version->body, "5");
    // Standard output is a pipe here, so the line arrives in time only if the process flushes it
    // after each request.
    EXPECT_EQ(serve.ReadLine(), "GET /PBSDK/MULTICUBE/?action=version 200");
    EXPECT_EQ(client.Get("/PBSDK/MULTICUBE/?action=file&arg=..%2Fx")->status, 400);
    EXPECT_EQ(serve.ReadLine(), "GET /PBSDK/MULTICUBE/?action=file&arg=..%2Fx 400");

    ASSERT_EQ(kill(serve.pid(), stopSignal), 0);
    // 0 shows that the process handled the signal and shut down itself. The default action would
    // give 143 for SIGTERM or 130 for SIGINT.
    EXPECT_EQ(serve.WaitForExit(), 0);
  }
}

TEST_F(ServeCommandTest, PublishWritesTheStaticSiteAndExits) {
  const std::filesystem::path site = root_ / "site";
  ChildProcess publish({"serve", "--root", root_.string(), "--publish", site.string()});
  ASSERT_TRUE(publish.started());
  EXPECT_EQ(publish.ReadLine(), "Published " + root_.string() + " as a static site in " + site.string());
  EXPECT_EQ(publish.WaitForExit(), 0);
  // If the file is absent the stream yields no characters, and the comparison fails with an empty
  // text.
  std::ifstream version(site / "multicube/version");
  std::string text((std::istreambuf_iterator<char>(version)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "5");

  // An output that already holds a site is never written over.
  ChildProcess again({"serve", "--root", root_.string(), "--publish", site.string()});
  ASSERT_TRUE(again.started());
  EXPECT_EQ(again.WaitForExit(), 1);
  EXPECT_NE(again.Errors().find("is not empty"), std::string::npos);
}

// Status 2 covers arguments that can never work: no root, a root that is absent or is a file, and
// a port that is above 65535 or not a number. Failures at run time give 1 instead.
TEST_F(ServeCommandTest, BadUsageExitsWithTwo) {
  const std::string file = (root_ / "multicube/version.txt").string();
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"serve"},
           {"serve", "--port", "0"},
           {"serve", "--root", (root_ / "absent").string(), "--port", "0"},
           {"serve", "--root", file, "--port", "0"},
           {"serve", "--root", root_.string(), "--port", "70000"},
           {"serve", "--root", root_.string(), "--port", "eighty"},
       }) {
    ChildProcess serve(arguments);
    ASSERT_TRUE(serve.started());
    EXPECT_EQ(serve.WaitForExit(), 2) << arguments.back();
    EXPECT_FALSE(serve.Errors().empty()) << arguments.back();
  }
}

TEST_F(ServeCommandTest, PortInUseExitsWithOne) {
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  // The port is left at zero, so bind picks a free one and getsockname reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t length = sizeof address;
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));

  ChildProcess serve({"serve", "--root", root_.string(), "--port", port});
  ASSERT_TRUE(serve.started());
  EXPECT_EQ(serve.WaitForExit(), 1);
  EXPECT_NE(serve.Errors().find("cannot listen on 127.0.0.1:" + port), std::string::npos);
  // Held until the child has exited, or the port might be free when the child tries it.
  close(holder);
}

}  // namespace
