/*
 * Tests the check that decides whether an address may be opened, and the headless browser that
 * applies it. The check returns an empty string for an acceptable address and otherwise the
 * reason, and the browser puts that same reason into its error log. Accepted addresses are
 * recorded and logged.
 */
#include "engine/platform/browser.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(OpenableUrlProblem, AcceptsOnlyAbsoluteHttpAddressesWithAHost) {
  struct Case {
    std::string url;
    std::string problem;  // empty: may be opened
  };
  // User and port are not a host, so user@ or :443 alone fails, while the colons inside [::1]
  // belong to one. Bytes above 0x7f pass, as in the row with a UTF-8 letter, but 0x7f itself
  // counts as a control character. The last address is 20 + 9000 = 9020 characters long, over the
  // limit of 8192.
  const Case cases[] = {
      {"https://www.example.org/need-a-cube", ""},
      {"http://www.example.org", ""},
      {"HTTPS://EXAMPLE.ORG/?a=1&b=2#top", ""},
      {"http://127.0.0.1:8080/x", ""},
      {"http://[::1]:8080/x", ""},
      {"https://user@example.org/", ""},
      {"https://example.org/caf\xc3\xa9", ""},
      {"", "the address is empty"},
      {"file:///etc/passwd", "only http:// and https:// addresses are opened"},
      {"javascript:alert(1)", "only http:// and https:// addresses are opened"},
      {"ftp://example.org/", "only http:// and https:// addresses are opened"},
      {"--help", "only http:// and https:// addresses are opened"},
      {"www.example.org", "only http:// and https:// addresses are opened"},
      {"http:/example.org", "only http:// and https:// addresses are opened"},
      {"https://", "the address has no host"},
      {"https:///path", "the address has no host"},
      {"https://:443/", "the address has no host"},
      {"https://user@/", "the address has no host"},
      {"https://example.org/a b", "the address contains a space or control character"},
      {"https://example.org/\n--new-window", "the address contains a space or control character"},
      {"https://example.org/\x7f", "the address contains a space or control character"},
      {"https://example.org/" + std::string(9000, 'a'),
       "the address is longer than 8192 characters"},
  };
  for (const auto& c : cases) {
    // Shows at most 60 characters, so the 9020 character row does not flood the output.
    EXPECT_EQ(OpenableUrlProblem(c.url), c.problem) << c.url.substr(0, 60);
  }
}

TEST(HeadlessBrowser, RecordsAndLogsOpenedAddressesAndRefusesOthers) {
  LogCapture log;
  HeadlessBrowser browser;
  EXPECT_TRUE(browser.OpenURL("https://www.example.org/story"));
  EXPECT_FALSE(browser.OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(browser.OpenURL("https://example.org/\x1b[2J"));
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://www.example.org/story"});

  // One line per OpenURL call: one opened, two refused.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Open URL: https://www.example.org/story"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot open URL \"file:///etc/passwd\": only http:// "
                                            "and https:// addresses are opened"));
  // A refused address is shown with its control characters escaped.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot open URL \"https://example.org/\\x1b[2J\": the "
                                            "address contains a space or control character"));
}

}  // namespace
}  // namespace engine
