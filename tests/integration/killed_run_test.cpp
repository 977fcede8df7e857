// A phone app is killed by the system without warning. `cubestory play` killed with SIGKILL right
// after its story reached the end page keeps what the story wrote, and its --log file holds what
// was logged up to then.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "tests/support/temp_folder.h"

namespace {

const std::filesystem::path kFixture = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/story";

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The story variable "path" as the next start would read it from the data folder.
std::string StoredPath(const std::filesystem::path& data) {
  if (!std::filesystem::exists(data / "prefs.store")) return "";
  engine::PreferenceStore store;
  if (!store.Open((data / "prefs.store").string())) return "";
  return store.GetString("Please Enter Player Namepath");
}

TEST(KilledRunTest, AKillAfterTheEndPageKeepsTheStoryAndTheLog) {
  test_support::TempFolder dir;
  const std::filesystem::path content = dir.path() / "story2d", data = dir.path() / "data",
                              log = dir.path() / "run.log", script = dir.path() / "script.yaml";
  std::filesystem::copy(kFixture, content, std::filesystem::copy_options::recursive);
  std::ofstream(content / "app.yaml") << "scenes: [scenes/story2d.yaml, scenes/main.yaml]\n";
  // To the end page in 20 simulated seconds, then on for hours: only the kill ends this run.
  std::ofstream(script) << R"(stop: {seconds: 36000}
events:
  - {at: 0, set: {object: PageHolder, position: [0, 0, 0]}}
  - {at: 10, set: {object: PageHolder, position: [9.5, 0, 0]}}
  - {at: 10.1, set: {object: PageHolder, position: [0, 0, 0]}}
  - {at: 20, set: {object: PageHolder, position: [-9.5, 0, 0]}}
)";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execl(CUBESTORY_BINARY, CUBESTORY_BINARY, "play", "--headless", "--content", content.c_str(), "--data",
          data.c_str(), "--script", script.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the end page's line is in the log and its variable on the disk, at most a minute.
  bool reached = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !reached && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reached = ReadAll(log).find("\tinfo\tChange page to End (Page) on frame ") != std::string::npos &&
              StoredPath(data).ends_with("E");
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended on its own before the kill";
  ASSERT_TRUE(reached) << "the end page never reached the log and the disk while the run went on:\n"
                       << ReadAll(log);
  EXPECT_TRUE(StoredPath(data).ends_with("E")) << StoredPath(data);
  EXPECT_EQ(ReadAll(log).back(), '\n') << "every line whole";
}

}  // namespace
