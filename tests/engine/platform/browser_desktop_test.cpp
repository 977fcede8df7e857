/*
 * Tests opening a web address by starting an external program, with a generated shell script as
 * that program. The script writes down the arguments it received, and the test waits for that
 * record and compares it with the address. Where an address is refused or the program cannot be
 * started, the return value and the log are checked.
 */
#include "engine/platform/browser_desktop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes its argument count and arguments, one per line, to a file.
class DesktopBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name in the folder name keep parallel runs and different tests
    // apart.
    folder = fs::temp_directory_path() /
             ("cubestory-browser-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    opener = folder / "opener";
    record = folder / "argv.txt";
    // The script writes to a temporary name and then renames it, so the waiting test cannot find a
    // half-written record. The argument count comes first, which tells one argument from several.
    std::ofstream(opener) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$#\" \"$@\" > '" + record.string() + ".tmp'\n"
                             "mv '" + record.string() + ".tmp' '" + record.string() + "'\n";
    fs::permissions(opener, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The opener runs on its own; wait (bounded) for its record.
  std::string WaitForRecord() {
    // At most 1000 waits of 10 ms, about 10 seconds. If no record appears the result is an empty
    // string, so the caller's comparison fails instead of hanging.
    for (int i = 0; i < 1000 && !fs::exists(record); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder, opener, record;
};

TEST_F(DesktopBrowserTest, PassesTheAddressAsOneArgumentWithoutAShell) {
  // Shell syntax in the address must arrive as plain characters and run nothing.
  const fs::path marker = folder / "ran";
  const std::string url = "https://example.org/?q=$(touch%20" + marker.string() + ")&x=`id`;'\"|";
  LogCapture log;
  DesktopBrowser browser(opener.string());
  ASSERT_TRUE(browser.OpenURL(url));
  EXPECT_EQ(WaitForRecord(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Open URL: " + url));
}

TEST_F(DesktopBrowserTest, RefusedAddressStartsNothing) {
  LogCapture log;
  DesktopBrowser browser(opener.string());
  EXPECT_FALSE(browser.OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(browser.OpenURL("-h"));
  ASSERT_TRUE(browser.OpenURL("http://example.org/after"));  // proves the opener works
  EXPECT_EQ(WaitForRecord(), "1\nhttp://example.org/after\n");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot open URL \"file:///etc/passwd\": only http:// "
                                            "and https:// addresses are opened"));
}

TEST_F(DesktopBrowserTest, MissingOpenerIsAnErrorNotACrash) {
  LogCapture log;
  DesktopBrowser browser((folder / "no-such-opener").string());
  EXPECT_FALSE(browser.OpenURL("https://example.org/"));
  bool logged = false;
  // Matches the start of the line and leaves open whatever reason follows "failed".
  for (const auto& line : log.lines()) {
    logged = logged || (line.level == LogLevel::Error &&
                        line.text.starts_with("Cannot open URL: starting " +
                                              (folder / "no-such-opener").string() + " failed"));
  }
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace engine
