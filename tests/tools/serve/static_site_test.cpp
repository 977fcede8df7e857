/*
 * Publishes a small data root as a folder of static files and checks that each file holds what the
 * server would have answered. Root writes the input, Publish runs the conversion, and Site reads
 * one output file back. Data that cannot be published is left out and listed as a problem, while
 * an unusable root or output makes the whole run fail.
 */
#include "tools/serve/static_site.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace serve {
namespace {

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

class StaticSiteTest : public ::testing::Test {
 protected:
  void Root(const std::string& relative, const std::string& bytes) {
    std::filesystem::path file = folder_.path() / "root" / relative;
    std::filesystem::create_directories(file.parent_path());
    WriteFileBytes(file, bytes);
  }
  PublishResult Publish() { return PublishStaticSite(folder_.path() / "root", site()); }
  std::filesystem::path site() const { return folder_.path() / "site"; }
  // The marker keeps an absent file apart from an empty one, which would read as "".
  std::string Site(const std::string& relative) const {
    std::filesystem::path file = site() / relative;
    return std::filesystem::exists(file) ? ReadFileBytes(file) : "<missing>";
  }

  test_support::TempFolder folder_;
};

TEST_F(StaticSiteTest, EveryFileHoldsTheReferenceAnswer) {
  Root("multicube/version.txt", "5\r\n");
  Root("multicube/FlennCube.xml", "<x/>");
  Root("headsets/version.txt", "h2\n");
  Root("headsets/B.thumb", "b");
  Root("headsets/A.thumb", "a");
  Root("headsets/A.conf", "{}");
  Root("headsets/Bad name.thumb", "c");  // not listable
  Root("headsets_debug/version.txt", "");  // empty: an error at the reference server
  Root("conf/PBSDK/config.txt", "Version=3\nX=base\n");
  Root("conf/PBSDK/platform/IOS.txt", "X=ios\n");
  // Together with the files around it this makes four layers, later ones replacing single keys:
  // base, platform, app, app version. For IOS, org.x and 1.0, Version goes from 3 to 4 and X from
  // base to ios to one, giving "Version^4|X^one".
  Root("conf/PBSDK/app/org.x.txt", "Version=4\n");
  Root("conf/PBSDK/app/org.x/1.0.txt", "X=one\n");
  Root("conf/Broken/config.txt", "Version=2\nno equals\n");
  PublishResult published = Publish();
  ASSERT_TRUE(published.ok()) << published.error;

  struct Case {
    const char* file;
    std::string bytes;
  };
  // The three levels under a configuration are platform, app and app version, with @ where none is
  // chosen. A current-N file exists only for the version in the record beside it, so org.x has
  // current-4 and no current-3. The broken configuration has a record of "-1" and no current file.
  // The version file is published on its own, not under files.
  const Case cases[] = {
      {"multicube/version", "5"},
      {"multicube/files/FlennCube.xml", "<x/>"},
      {"multicube/files/version.txt", "<missing>"},
      {"headsets/version", "h2"},
      {"headsets/files/list", "A,B"},
      {"headsets/files/A.conf", "{}"},
      {"headsets/files/B.conf", "none"},
      {"headsets/files/B.thumb", "b"},
      {"headsets_debug/version", "<missing>"},
      {"conf/PBSDK/@/@/@/record", "Version^3|X^base"},
      {"conf/PBSDK/@/@/@/current-3", "1"},
      {"conf/PBSDK/IOS/@/@/record", "Version^3|X^ios"},
      {"conf/PBSDK/IOS/org.x/@/record", "Version^4|X^ios"},
      {"conf/PBSDK/IOS/org.x/@/current-4", "1"},
      {"conf/PBSDK/IOS/org.x/@/current-3", "<missing>"},
      {"conf/PBSDK/@/org.x/1.0/record", "Version^4|X^one"},
      {"conf/PBSDK/IOS/org.x/1.0/record", "Version^4|X^one"},
      {"conf/Broken/@/@/@/record", "-1"},
      {"conf/Broken/@/@/@/current-2", "<missing>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Site(c.file), c.bytes) << c.file;
  // What was left out is said.
  bool reported = false;
  // Leaving something out does not fail the run: ok() held above, and the omission shows only in
  // this list.
  for (const std::string& problem : published.problems) reported |= problem.find("Bad name.thumb") != std::string::npos;
  EXPECT_TRUE(reported);
}

// A single unrelated file is enough for a refusal, so old and new output cannot mix. The last
// check covers the other side, a root that does not exist.
TEST_F(StaticSiteTest, RefusesAnOutputThatHoldsFiles) {
  Root("multicube/version.txt", "5");
  std::filesystem::create_directories(site());
  WriteFileBytes(site() / "old", "x");
  PublishResult published = Publish();
  EXPECT_FALSE(published.ok());
  EXPECT_NE(published.error.find("is not empty"), std::string::npos) << published.error;
  EXPECT_FALSE(PublishStaticSite(folder_.path() / "absent", folder_.path() / "out").ok());
}

}  // namespace
}  // namespace serve
