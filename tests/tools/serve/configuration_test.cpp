/*
 * Checks how files of Key=Value lines become the one-line record sent to a client. The parser and
 * the formatter are tested on plain strings, then the fixture writes a folder tree and asks for
 * replies from it. There a base config.txt is overlaid by platform, app and app-version files, and
 * the merged version is compared with the client's. The body is the record, "1" for a client that
 * is current, "0" for an unknown configuration or "-1" with a problem text.
 */
#include "tools/serve/configuration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace serve {
namespace {

TEST(ParseEntries, ReadsKeyValueLines) {
  // The byte order mark, the CRLF ends and the spaces around '=' must not reach a key or a value.
  // LinkTry's value holds a second '=', so a line is split at its first one.
  const std::string text =
      "\xEF\xBB\xBF# links\r\n"
      "LinkBuy = https://www.example.org/needacube\r\n"
      "\n"
      "LinkTry=https://www.example.org/download/file.php?f=paper-flenn-cube.pdf\n"
      "ShowTryIt=true\n"
      "Empty=\n"
      "LinkBuy=https://shop.example.org/\n";  // a repeat replaces in place
  EntriesParseResult parsed = ParseEntries(text, "PBSDK/config.txt");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Order counts in this comparison: LinkBuy stays first although its final value comes from the
  // last line.
  std::vector<ConfigurationEntry> expected = {
      {"LinkBuy", "https://shop.example.org/"},
      {"LinkTry", "https://www.example.org/download/file.php?f=paper-flenn-cube.pdf"},
      {"ShowTryIt", "true"},
      {"Empty", ""}};
  EXPECT_EQ(parsed.entries, expected);
}

TEST(ParseEntries, ErrorsNameFileAndLine) {
  struct Case { std::string text, error; };
  for (const Case& c : std::vector<Case>{
           {"A=1\n# note\nNoEquals\n", "conf.txt:3: expected Key=Value"},
           {" = value", "conf.txt:1: empty key"},
           {"A=1\nK^ey=v", "conf.txt:2: key \"K^ey\" holds '^' or '|'"},
           {"Link=a|b", "conf.txt:1: value of \"Link\" holds '^' or '|'"},
           {"Link=a^b\r\n", "conf.txt:1: value of \"Link\" holds '^' or '|'"}}) {
    EntriesParseResult parsed = ParseEntries(c.text, "conf.txt");
    EXPECT_EQ(parsed.error, c.error) << c.text;
    // An error leaves no entries at all, not even the good ones read before it.
    EXPECT_TRUE(parsed.entries.empty());
  }
}

TEST(FormatRecord, JoinsWithoutTrailingSeparator) {
  // '^' parts a key from its value and '|' parts entries, so either one inside a value would be
  // read as a separator. An empty value keeps its '^'.
  EXPECT_EQ(FormatRecord({{"A", "1"}, {"B", "2"}}), "A^1|B^2");
  EXPECT_EQ(FormatRecord({{"Version", "3"}, {"Empty", ""}}), "Version^3|Empty^");
}

class AnswerConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "conf_XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string itself, so conf_ can only be set
    // after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    conf_ = pattern;
    Write("PBSDK/config.txt", "Version=3\nUpdateFrequency=24\nShowTryIt=true\n");
  }
  void TearDown() override { std::filesystem::remove_all(conf_); }

  void Write(const std::string& relative, const std::string& text) {
    // An ofstream does not create folders, so the parents are made first.
    std::filesystem::create_directories((conf_ / relative).parent_path());
    std::ofstream(conf_ / relative, std::ios::binary) << text;
  }

  // The tests fill the request by position: configuration, platform, app, app version, then the
  // version the client holds.
  ConfigurationReply Ask(ConfigurationRequest request) { return AnswerConfiguration(conf_, request); }

  std::filesystem::path conf_;
};

TEST_F(AnswerConfigurationTest, FourKindsOfReply) {
  EXPECT_EQ(Ask({"PBSDK", {}, {}, {}, "1"}).body, "Version^3|UpdateFrequency^24|ShowTryIt^true");
  EXPECT_EQ(Ask({"PBSDK", {}, {}, {}, {}}).body, "Version^3|UpdateFrequency^24|ShowTryIt^true");
  EXPECT_EQ(Ask({"PBSDK", {}, {}, {}, "3"}).body, "1");
  EXPECT_EQ(Ask({"Other", {}, {}, {}, "1"}).body, "0");

  std::filesystem::create_directories(conf_ / "NoFile");  // a folder alone is no configuration
  EXPECT_EQ(Ask({"NoFile", {}, {}, {}, "1"}).body, "0");

  Write("Broken/config.txt", "Version=2\nLinkBuy\n");
  ConfigurationReply broken = Ask({"Broken", {}, {}, {}, "1"});
  EXPECT_EQ(broken.body, "-1");
  EXPECT_EQ(broken.problem, "Broken/config.txt:2: expected Key=Value");
}

TEST_F(AnswerConfigurationTest, MissingVersionIsAServerError) {
  // Without a version the app could never hear "1" and would take the data at every start.
  Write("NoVersion/config.txt", "ShowTryIt=false\nVersion=\n");
  // The file has a Version key with nothing after it, which counts as no version.
  ConfigurationReply reply = Ask({"NoVersion", {}, {}, {}, ""});
  EXPECT_EQ(reply.body, "-1");
  EXPECT_NE(reply.problem.find("Version"), std::string::npos) << reply.problem;
}

TEST_F(AnswerConfigurationTest, OverlaysApplyInOrderAndMergeInPlace) {
  Write("PBSDK/platform/Android.txt", "ShowTryIt=false\nLinkBuy=https://android.example.org/\n");
  Write("PBSDK/platform/IOS.txt", "ShowTryIt=ios\n");
  Write("PBSDK/app/com.example.cube.txt", "UpdateFrequency=48\nLinkBuy=https://app.example.org/\n");
  Write("PBSDK/app/com.example.cube/2.0.txt", "Version=4\nBeta=on\n");

  // ShowTryIt is replaced where it stood in the base file, while LinkBuy is new and goes to the
  // end.
  EXPECT_EQ(Ask({"PBSDK", "Android", {}, {}, "1"}).body,
            "Version^3|UpdateFrequency^24|ShowTryIt^false|LinkBuy^https://android.example.org/");
  // There is no 1.0.txt, and that overlay is simply skipped. The app's LinkBuy wins over the
  // platform's because it is applied later.
  EXPECT_EQ(Ask({"PBSDK", "Android", "com.example.cube", "1.0", "1"}).body,
            "Version^3|UpdateFrequency^48|ShowTryIt^false|LinkBuy^https://app.example.org/");
  // The app-version overlay raises the version, so a client at 3 is not current for it.
  EXPECT_EQ(Ask({"PBSDK", "Android", "com.example.cube", "2.0", "3"}).body,
            "Version^4|UpdateFrequency^48|ShowTryIt^false|LinkBuy^https://app.example.org/|Beta^on");
  EXPECT_EQ(Ask({"PBSDK", "Android", "com.example.cube", "2.0", "4"}).body, "1");
  // An app version means nothing without its app.
  EXPECT_EQ(Ask({"PBSDK", {}, {}, "2.0", "1"}).body, "Version^3|UpdateFrequency^24|ShowTryIt^true");
}

TEST_F(AnswerConfigurationTest, BrokenOverlayIsNamed) {
  Write("PBSDK/platform/Android.txt", "ShowTryIt=true\nLink=a|b\n");
  ConfigurationReply reply = Ask({"PBSDK", "Android", {}, {}, "1"});
  EXPECT_EQ(reply.body, "-1");
  // The problem names the overlay by its path below the configuration root, not the base file it
  // was to be merged into.
  EXPECT_EQ(reply.problem, "PBSDK/platform/Android.txt:2: value of \"Link\" holds '^' or '|'");
  // Other platforms are unaffected.
  EXPECT_EQ(Ask({"PBSDK", "IOS", {}, {}, "3"}).body, "1");
}

}  // namespace
}  // namespace serve
