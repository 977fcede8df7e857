/*
 * Exercises the headset library store against a simulated clock, a local HTTP server and a data
 * folder on disk. An update runs as a chain: ask for the version, fetch the list, fetch a
 * thumbnail and a profile per name, remove what the list lacks, then store version and date. Tests
 * prepare server, files and preferences first, then add the store and move time forward, because
 * the first check can run in the very first frame. Most then read the outcome from files, stored
 * preferences, counted requests and captured log lines. The plain tests near the end call the
 * profile parser and the screen matching directly, without a world.
 */
#include "app/sdk/headset_compatibility_core.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/sdk/flenn_utility.h"
#include "engine/platform/screen.h"
#include "tests/app/sdk/sdk_data_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using FlennCube::FlennUtility;
using FlennCube::HeadsetCompatibilityCore;
using FlennCube::HeadsetsConfigurationData;
using FlennCube::HeadsetsConfigurationDataList;

// Real pictures, as the picker decodes them: a red and a blue 2 x 2 PNG, a green 8 x 8 JPEG.
const std::string kThumbA(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x02\x00\x00\x00\xFD\xD4\x9A\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x5E\x63\xFC\xCF\x00\x02"
    "\x4C\x60\x92\x01\x00\x0D\x1D\x01\x03\xAE\x33\x4B\xA8\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60"
    "\x82",
    73);
// The length is passed because the bytes contain zeros. Built from the pointer alone, the string
// would stop at the first zero, here after four bytes. A changed picture needs its count changed
// too.
const std::string kThumbB(
    "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x84"
    "\x00\x06\x04\x05\x06\x05\x04\x06\x06\x05\x06\x07\x07\x06\x08\x0A\x10\x0A\x0A\x09\x09\x0A\x14\x0E"
    "\x0F\x0C\x10\x17\x14\x18\x18\x17\x14\x16\x16\x1A\x1D\x25\x1F\x1A\x1B\x23\x1C\x16\x16\x20\x2C\x20"
    "\x23\x26\x27\x29\x2A\x29\x19\x1F\x2D\x30\x2D\x28\x30\x25\x28\x29\x28\x01\x07\x07\x07\x0A\x08\x0A"
    "\x13\x0A\x0A\x13\x28\x1A\x16\x1A\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28"
    "\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28"
    "\x28\x28\x28\x28\x28\x28\x28\x28\x28\x28\xFF\xC0\x00\x11\x08\x00\x08\x00\x08\x03\x01\x22\x00\x02"
    "\x11\x01\x03\x11\x01\xFF\xC4\x01\xA2\x00\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x10\x00\x02\x01\x03\x03\x02\x04\x03\x05"
    "\x05\x04\x04\x00\x00\x01\x7D\x01\x02\x03\x00\x04\x11\x05\x12\x21\x31\x41\x06\x13\x51\x61\x07\x22"
    "\x71\x14\x32\x81\x91\xA1\x08\x23\x42\xB1\xC1\x15\x52\xD1\xF0\x24\x33\x62\x72\x82\x09\x0A\x16\x17"
    "\x18\x19\x1A\x25\x26\x27\x28\x29\x2A\x34\x35\x36\x37\x38\x39\x3A\x43\x44\x45\x46\x47\x48\x49\x4A"
    "\x53\x54\x55\x56\x57\x58\x59\x5A\x63\x64\x65\x66\x67\x68\x69\x6A\x73\x74\x75\x76\x77\x78\x79\x7A"
    "\x83\x84\x85\x86\x87\x88\x89\x8A\x92\x93\x94\x95\x96\x97\x98\x99\x9A\xA2\xA3\xA4\xA5\xA6\xA7\xA8"
    "\xA9\xAA\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xD2\xD3\xD4\xD5"
    "\xD6\xD7\xD8\xD9\xDA\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9"
    "\xFA\x01\x00\x03\x01\x01\x01\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x05"
    "\x06\x07\x08\x09\x0A\x0B\x11\x00\x02\x01\x02\x04\x04\x03\x04\x07\x05\x04\x04\x00\x01\x02\x77\x00"
    "\x01\x02\x03\x11\x04\x05\x21\x31\x06\x12\x41\x51\x07\x61\x71\x13\x22\x32\x81\x08\x14\x42\x91\xA1"
    "\xB1\xC1\x09\x23\x33\x52\xF0\x15\x62\x72\xD1\x0A\x16\x24\x34\xE1\x25\xF1\x17\x18\x19\x1A\x26\x27"
    "\x28\x29\x2A\x35\x36\x37\x38\x39\x3A\x43\x44\x45\x46\x47\x48\x49\x4A\x53\x54\x55\x56\x57\x58\x59"
    "\x5A\x63\x64\x65\x66\x67\x68\x69\x6A\x73\x74\x75\x76\x77\x78\x79\x7A\x82\x83\x84\x85\x86\x87\x88"
    "\x89\x8A\x92\x93\x94\x95\x96\x97\x98\x99\x9A\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xB2\xB3\xB4\xB5"
    "\xB6\xB7\xB8\xB9\xBA\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xE2"
    "\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFF\xDA\x00\x0C\x03\x01\x00"
    "\x02\x11\x03\x11\x00\x3F\x00\xA3\x45\x14\x57\xE6\x67\xE3\xE7\xFF\xD9",
    617);
const std::string kThumbC(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x02\x00\x00\x00\xFD\xD4\x9A\x73\x00\x00\x00\x12\x49\x44\x41\x54\x78\x5E\x63\x64\x60\xF8\xCF"
    "\xC0\xC0\xC0\xC4\x00\x06\x00\x0B\x1F\x01\x03\x27\x15\x35\xDB\x00\x00\x00\x00\x49\x45\x4E\x44\xAE"
    "\x42\x60\x82",
    75);
// The all-zero deviceScreen makes this entry fit any screen, so the result does not depend on the
// screen size the test runs with.
const std::string kProfileA =
    R"({"headsetList":[{"size":{"x":4,"y":4},"positions":{"x":6,"y":0},"deviceScreen":{"x":0,"y":0,"z":0}}]})";
// Leaves out deviceScreen and the other keys, which then keep the record's defaults. Its text
// differs from kProfileA, so comparing file contents shows which profile was written.
const std::string kProfileC = R"({"headsetList":[{"size":{"x":5,"y":5}}]})";

// Reads the bundled default from the source tree, so the expected bytes follow the resource when
// it is edited.
std::string Resource(const std::string& file) {
  return test_support::ReadFileBytes(std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content/resources" /
                                     file);
}

HeadsetsConfigurationData Entry(float x, float y, float dpi, bool ignoreDpi, float tag) {
  HeadsetsConfigurationData d;
  // The third component of deviceScreen carries the dpi, not a depth.
  d.deviceScreen = engine::Vector3(x, y, dpi);
  d.ignorDpi = ignoreDpi;
  d.size = engine::Vector2(tag, tag);  // tells the entries apart
  return d;
}

// Fixture for the store tests. The expected paths, the small server library and the store itself
// are set up through these helpers, while the world, clock, network and server come from the base
// class.
class HeadsetCoreTest : public sdk_test::SdkDataTest {
 protected:
  // The object's name matters: tests that need a second store look it up as "FlennCubeSDK" and
  // destroy it first, since a store added beside a living one removes itself.
  HeadsetCompatibilityCore* AddStore(bool debug = false) {
    engine::GameObject* manager = world_->CreateGameObject("FlennCubeSDK");
    auto* store = manager->AddComponent<HeadsetCompatibilityCore>();
    // AddComponent has already chosen the run mode and built URL_Com by now, so the flag set here
    // affects later behaviour such as logging but not which library is used. The debug library
    // needs LoadSdkScene with debug mode on.
    store->debug = debug;
    return store;
  }
  // Encodes name and support in one string, so one comparison checks both: "A+" has a usable
  // profile, "B-" has none.
  std::vector<std::string> Names(const HeadsetCompatibilityCore& store) const {
    std::vector<std::string> names;
    for (const auto& h : store.GetHeadsets()) names.push_back(h.name + (h.isSupported ? "+" : "-"));
    // Sorted so that the expectations do not depend on the order in which the store lists its
    // headsets.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Like Conf, gives a path relative to the data folder, in the form the data file helpers take.
  std::string Thumb(const std::string& name) const { return "/pbsdkdata/headset/thumb/" + name + ".thumb"; }
  std::string Conf(const std::string& name) const { return "/pbsdkdata/headset/conf/" + name + ".conf"; }
  // Publishes three headsets that cover the main cases: A and C with thumbnail and profile, B with
  // a thumbnail only. Call it before the store's first frame, or the first version check finds no
  // library.
  void PublishLibrary(const std::string& version) {
    ServerFile("headsets/A.thumb", kThumbA);
    ServerFile("headsets/A.conf", kProfileA);
    ServerFile("headsets/B.thumb", kThumbB);  // no profile: the server answers "none"
    ServerFile("headsets/C.thumb", kThumbC);
    ServerFile("headsets/C.conf", kProfileC);
    // The line end is not part of the version: after an update from "5\n" the tests expect "5" to
    // be stored.
    ServerFile("headsets/version.txt", version + "\n");
  }
  // Uses the store's own day calculation on the simulated clock, so it can be compared directly
  // with the stored check date.
  int Today() const { return HeadsetCompatibilityCore::DayNumber(engine::Clock::Now()); }
};

TEST_F(HeadsetCoreTest, FreshInstallOfflineCopiesTheDefaultHeadsetAndRetriesEvery300Seconds) {
  // Must come before the first frame, which already runs the first update check.
  network().SetReachable(false);
  engine::LogCapture log;
  HeadsetCompatibilityCore* store = AddStore();
  // Checked before any frame has run: the mode, the URL and the folders are settled while the
  // component is being added.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Set To Run mode"));
  EXPECT_EQ(store->URL_Com, platform_->settings().dataServer + "/PBSDK/HEADSETS2/");
  EXPECT_TRUE(DataFileExists("/pbsdkdata/headset/thumb"));
  EXPECT_TRUE(DataFileExists("/pbsdkdata/playerprefs"));
  Frame();
  // The default headset is copied in the first frame, without the network, so a fresh install has
  // one usable headset straight away.
  EXPECT_EQ(DataFile(Conf("Flenn")), Resource("FlennConf.json"));
  EXPECT_EQ(DataFile(Thumb("Flenn")), Resource("FlennThumb.bytes"));
  EXPECT_EQ(Names(*store), std::vector<std::string>{"Flenn+"});
  EXPECT_EQ(store->GetHeadsets()[0].thumb.size(), Resource("FlennThumb.bytes").size());
  EXPECT_FALSE(store->dataIsReady());
  // The ready flag comes about 3 s after the start, although the headset is already loaded. The
  // two steps bracket that moment: still false after 2.95 s, true 0.1 s later.
  Advance(2.95);
  EXPECT_FALSE(store->dataIsReady());
  Advance(0.1);
  EXPECT_TRUE(store->dataIsReady());

  // The first check ran in the first frame (at 1/60 s): retries at 300 s and 600 s after it.
  AdvanceTo(400);
  // The retry at 300 s has passed by now. With the network down it sent no request and only
  // scheduled the next one.
  EXPECT_EQ(http_->urls.size(), 0u);
  EXPECT_TRUE(store->IsInvoking("StartCheckUpdate"));
  // Coming back online does not trigger a check by itself. The pending retry is due at about
  // 600.02 s, so nothing is sent at 599.9 and one request has gone out by 600.2.
  network().SetReachable(true);
  AdvanceTo(599.9);
  EXPECT_EQ(http_->urls.size(), 0u);
  AdvanceTo(600.2);
  EXPECT_EQ(Requests("/PBSDK/HEADSETS2/?action=version"), 1);
}

TEST_F(HeadsetCoreTest, UpdateDownloadsTheLibraryRemovesStaleHeadsetsAndStoresVersionAndDate) {
  PublishLibrary("5");
  // Written before the store is added, so that they look like the remains of an earlier library.
  WriteDataFile(Thumb("Old"), "old thumb");
  WriteDataFile(Conf("Old"), kProfileA);
  WriteDataFile(Conf("B"), kProfileC);  // an older profile of a headset now answered "none"
  HeadsetCompatibilityCore* store = AddStore();
  // A tenth of a second covers the whole update: with no stored version the check runs in the
  // first frame instead of waiting 2 s.
  Advance(0.1);

  EXPECT_EQ(DataFile(Thumb("A")), kThumbA);
  EXPECT_EQ(DataFile(Conf("A")), kProfileA);
  EXPECT_EQ(DataFile(Thumb("B")), kThumbB);
  EXPECT_EQ(DataFile(Conf("B")), kProfileC);  // "none" keeps what was there
  EXPECT_EQ(DataFile(Thumb("C")), kThumbC);
  // Not on the server's list: the stale headset and the default one go.
  EXPECT_FALSE(DataFileExists(Thumb("Old")));
  EXPECT_FALSE(DataFileExists(Conf("Old")));
  EXPECT_FALSE(DataFileExists(Thumb("Flenn")));
  EXPECT_FALSE(DataFileExists(Conf("Flenn")));
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "5");
  // Version and date are stored together once the library is complete. The date is what holds back
  // further checks on the same day.
  EXPECT_EQ(FlennUtility::GetInt("HeadsetCompatibilityCheckTime"), Today());
  EXPECT_EQ(store->currVersion, "5");
  // Reloaded without the ready delay.
  EXPECT_TRUE(store->dataIsReady());
  // B counts as supported only because its older profile is still on disk. Without that file the
  // same library gives "B-", as the next test shows.
  EXPECT_EQ(Names(*store), (std::vector<std::string>{"A+", "B+", "C+"}));
  EXPECT_EQ(Requests("action=file&arg=list"), 1);
}

TEST_F(HeadsetCoreTest, NoneProfileWritesTheThumbnailOnlyAndTheHeadsetIsUnsupported) {
  PublishLibrary("5");
  HeadsetCompatibilityCore* store = AddStore();
  Advance(0.1);
  EXPECT_EQ(DataFile(Thumb("B")), kThumbB);
  EXPECT_FALSE(DataFileExists(Conf("B")));
  // Both ways of asking agree when the file is absent: CheckConf says false and GetConf returns an
  // empty optional rather than a default record.
  EXPECT_FALSE(store->CheckConf("B"));
  EXPECT_FALSE(store->GetConf("B").has_value());
  EXPECT_EQ(Names(*store), (std::vector<std::string>{"A+", "B-", "C+"}));
}

TEST_F(HeadsetCoreTest, AFailureOnTheThirdHeadsetKeepsTheFirstTwoAndRetriesTheWholeUpdateIn120Seconds) {
  PublishLibrary("5");
  std::filesystem::path aside = serverFolder_.path() / "aside";
  std::filesystem::create_directories(aside);
  // The server loses headset C between the list and C's profile: that request is a 404.
  bool removed = false;
  // The hook sees each request before it is sent, which lets the test change the server in the
  // middle of an update. The flag makes it act once: the retry asks for C.conf again, and renaming
  // a file that has already moved would throw.
  http_->beforeGet = [&](const std::string& url) {
    if (!removed && url.ends_with("arg=C.conf")) {
      // The thumbnail has to go as well. With the thumbnail still there, a missing profile would
      // be answered "none", which is a normal reply and not a failure.
      std::filesystem::rename(serverRoot() / "headsets/C.thumb", aside / "C.thumb");
      std::filesystem::rename(serverRoot() / "headsets/C.conf", aside / "C.conf");
      removed = true;
    }
  };
  engine::LogCapture log;
  HeadsetCompatibilityCore* store = AddStore(/*debug=*/true);
  Advance(0.1);
  // Stops here if the hook did not fire, since the checks below would then describe an ordinary,
  // successful update.
  ASSERT_TRUE(removed);
  EXPECT_TRUE(DataFileExists(Thumb("A")));
  EXPECT_TRUE(DataFileExists(Conf("A")));
  EXPECT_TRUE(DataFileExists(Thumb("B")));
  // A thumbnail is not left on disk when its profile request fails, so a half-fetched headset does
  // not show up as a new, unsupported one.
  EXPECT_FALSE(DataFileExists(Thumb("C")));
  // With version and date still unset, the partial library does not count as the server's version
  // 5 or as today's finished update.
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "");
  EXPECT_EQ(FlennUtility::GetInt("HeadsetCompatibilityCheckTime"), 0);
  EXPECT_FALSE(log.Contains("Done All File Download"));
  EXPECT_TRUE(store->IsInvoking("StartUpdateFiles"));
  // Level and file name must be found on the same line. Two separate searches could be satisfied
  // by two unrelated lines.
  bool loggedFailure = false;
  for (const auto& line : log.lines())
    loggedFailure |= line.level == engine::LogLevel::Error && line.text.find("C.conf") != std::string::npos;
  EXPECT_TRUE(loggedFailure);

  // The server has C again by the retry.
  std::filesystem::rename(aside / "C.thumb", serverRoot() / "headsets/C.thumb");
  std::filesystem::rename(aside / "C.conf", serverRoot() / "headsets/C.conf");
  // The failure came within the first 0.1 s, so the retry is due shortly after 120 s. This step
  // ends at about 119.9 s, the next one at about 120.3 s.
  Advance(119.8);
  EXPECT_EQ(Requests("arg=list"), 1);
  Advance(0.4);
  EXPECT_EQ(Requests("arg=list"), 2);
  EXPECT_EQ(Requests("action=version"), 1);  // the retry starts from the list
  EXPECT_EQ(DataFile(Thumb("C")), kThumbC);
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "5");
  EXPECT_TRUE(log.Contains("Done All File Download"));
}

TEST_F(HeadsetCoreTest, SameVersionFetchesNothingAndStoresNoDate) {
  PublishLibrary("5");
  // Stored before the store starts, so that it finds a known version and takes the delayed check.
  FlennUtility::SetString("FlennHeadsetVersion", "5");
  engine::LogCapture log;
  AddStore(/*debug=*/true);
  Advance(1.9);
  EXPECT_EQ(http_->urls.size(), 0u);  // a known version is checked 2 s after the first frame
  Advance(0.2);
  EXPECT_EQ(Requests("action=version"), 1);
  EXPECT_EQ(Requests("action=file"), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "DB Version Are Same"));
  // The date marks a completed download, not a check. A reply with the same version leaves it at
  // 0.
  EXPECT_EQ(FlennUtility::GetInt("HeadsetCompatibilityCheckTime"), 0);
}

TEST_F(HeadsetCoreTest, AfterACompleteDownloadTheServerIsNotAskedAgainThatDay) {
  PublishLibrary("5");
  AddStore();
  Advance(0.1);
  ASSERT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "5");
  // The first store must be gone before the next is added. Preferences and data files survive
  // this, so it acts as a restart of the app.
  world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  // A newer version is waiting, so the unchanged request count below shows that the store did not
  // ask, not that there was nothing new.
  ServerFile("headsets/version.txt", "6");

  AddStore();
  // Long enough to pass the 2 s wait that applies when a version is stored. A shorter step would
  // show no request either way.
  Advance(3);
  EXPECT_EQ(Requests("action=version"), 1);
  world_->DestroyImmediate(world_->Find("FlennCubeSDK"));

  // The stored day number no longer equals today's, so the check runs again and this time picks up
  // version 6.
  clock().SetStart(engine::DateTime{2026, 1, 2, 0, 30, 0});  // the next day
  AddStore();
  Advance(3);
  EXPECT_EQ(Requests("action=version"), 2);
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "6");
}

TEST_F(HeadsetCoreTest, ServerErrorsOnTheVersionRetryIn300Seconds) {
  // No headsets folder on the server: every request is a 404.
  engine::LogCapture log;
  HeadsetCompatibilityCore* store = AddStore(/*debug=*/true);
  Advance(0.1);
  EXPECT_EQ(Requests("action=version"), 1);
  EXPECT_TRUE(store->IsInvoking("StartCheckUpdate"));
  bool logged = false;
  // rfind with position 0 can match only at the start of the text, so this is a prefix test.
  for (const auto& line : log.lines()) logged |= line.text.rfind("mywww.error - HTTP 404", 0) == 0;
  EXPECT_TRUE(logged);
  // The failed request was made in the first frame, so the retry falls at about 300.02 s: the
  // clock stands at 299.9 s after this step and at 300.2 s after the next.
  Advance(299.8);
  EXPECT_EQ(Requests("action=version"), 1);
  Advance(0.3);
  EXPECT_EQ(Requests("action=version"), 2);
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "");
}

TEST_F(HeadsetCoreTest, DebugModeOfTheCoreUsesTheDebugLibrary) {
  // Only the debug folder is published. Headset D can therefore arrive only if the store asks the
  // debug address.
  ServerFile("headsets_debug/D.thumb", kThumbA);
  ServerFile("headsets_debug/D.conf", kProfileA);
  ServerFile("headsets_debug/version.txt", "1");
  // Capturing starts before the scene is loaded, because the mode line is logged during loading.
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Set To Debug mode"));
  Advance(0.1);
  EXPECT_EQ(Requests("/PBSDK/HEADSETS2_Debug/?action=version"), 1);
  EXPECT_EQ(DataFile(Thumb("D")), kThumbA);
  EXPECT_TRUE(log.Contains("Start File Update"));
}

TEST_F(HeadsetCoreTest, ListItemsThatAreEmptyOrNotPlainFileNamesAreSkipped) {
  // The reference server never lists such names, so a scripted one answers here.
  test_support::HttpTestServer scripted;
  // The list mixes two good names with an empty item, ".", and two names holding a slash. A and B
  // are answered in full, so the update can finish if the other items are skipped and not treated
  // as failures.
  scripted.AddHandler("/PBSDK/HEADSETS2/", [](const httplib::Request& request, httplib::Response& response) {
    std::string action = request.get_param_value("action"), arg = request.get_param_value("arg");
    if (action == "version")
      response.set_content("3", "text/plain");
    else if (arg == "list")
      response.set_content("A,,B,../evil,.,sub/x", "text/plain");
    else if (arg == "A.thumb")
      response.set_content(kThumbA, "application/octet-stream");
    else if (arg == "A.conf")
      response.set_content(kProfileA, "application/json");
    else if (arg == "B.thumb")
      response.set_content(kThumbB, "application/octet-stream");
    else if (arg == "B.conf")
      response.set_content("none", "text/plain");
    else
      response.status = 404;
  });
  // Must be set before the store is added, because the store builds its URL from this setting at
  // that point.
  platform_->settings().dataServer = scripted.baseUrl();
  // On disk but not on the list, so it must be removed. This shows that the clean-up still runs
  // when some list items were skipped.
  WriteDataFile(Thumb("Third"), "x");
  WriteDataFile(Conf("Third"), kProfileA);
  HeadsetCompatibilityCore* store = AddStore();
  Advance(0.1);
  EXPECT_EQ(Names(*store), (std::vector<std::string>{"A+", "B-"}));
  EXPECT_FALSE(DataFileExists(Thumb("Third")));
  EXPECT_FALSE(DataFileExists(Conf("Third")));
  EXPECT_EQ(Requests("evil"), 0);
  EXPECT_EQ(Requests("sub"), 0);
  // An empty item would be requested as ".thumb" and the item "." as "..thumb", so these two
  // patterns catch either one slipping through.
  EXPECT_EQ(Requests("arg=.thumb"), 0);
  EXPECT_EQ(Requests("arg=..thumb"), 0);
  // This is where "../evil" would end up if it were joined to the thumb folder: one level up,
  // beside thumb and conf.
  EXPECT_FALSE(std::filesystem::exists(data_.path() / "pbsdkdata/headset/evil.thumb"));
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "3");
}

// A captive portal answers 200 with its sign-in page whatever is asked; from the first request
// it reaches on, nothing it says may change or remove the library.
TEST_F(HeadsetCoreTest, AnswersThatAreNotDataLeaveTheLibraryAsItWas) {
  const std::string portal = "<!DOCTYPE html>\n<html><body>Sign in to the network</body></html>\n";
  // Without line ends, the line end rule cannot be what refuses it, and its comma splits it into
  // two list items. The refusal has to come from the markup in the name.
  const std::string onePortalLine = "<html><body>Sign in, then continue</body></html>";
  // One reply sequence per case. The text in error pins down which step refused, since the library
  // looks the same afterwards in each case.
  struct Case {
    const char* what;
    std::string version, list, thumb;
    std::string error;  // how the refusal's error line starts
  };
  // The bad answer moves one request further along: version, then list, then thumbnail. Version
  // "3" differs from the stored "2", so the update goes on to the later steps. The cut thumbnail
  // keeps the first 50 of 73 bytes, so it still begins like a PNG, and looking at the opening
  // bytes alone would accept it.
  const Case cases[] = {
      {"version", portal, portal, portal, "error - Headset version reply refused, the library stays: it holds markup"},
      {"version and a header", "3\r\nX-Portal: sign-in", portal, portal,
       "error - Headset version reply refused, the library stays: it holds a line end"},
      {"list", "3", onePortalLine, portal, "error - Download list refused, the library stays: a name it holds markup"},
      {"thumbnail", "3", "A,Flenn", onePortalLine, "error - Download A.thumb refused: it is not a picture"},
      {"thumbnail cut short", "3", "A,Flenn", kThumbA.substr(0, 50),
       "error - Download A.thumb refused: it is not a picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::HttpTestServer scripted;
    scripted.AddHandler("/PBSDK/HEADSETS2/", [&c](const httplib::Request& request, httplib::Response& response) {
      std::string action = request.get_param_value("action"), arg = request.get_param_value("arg");
      if (action == "version")
        response.set_content(c.version, "text/html");
      else if (arg == "list")
        response.set_content(c.list, "text/html");
      else if (arg.ends_with(".thumb"))
        response.set_content(c.thumb, "text/html");
      else
        response.set_content(kProfileA, "application/json");
    });
    platform_->settings().dataServer = scripted.baseUrl();
    // Version and files are reset for each case. The stored version also means that the check
    // waits 2 s, which is why the clock moves 3.5 s below.
    FlennUtility::SetString("FlennHeadsetVersion", "2");
    WriteDataFile(Thumb("A"), kThumbA);
    WriteDataFile(Conf("A"), kProfileA);
    engine::LogCapture log;
    HeadsetCompatibilityCore* store = AddStore();
    Advance(3.5);
    bool logged = false;
    for (const auto& line : log.lines())
      logged |= line.level == engine::LogLevel::Error && line.text.rfind(c.error, 0) == 0;
    EXPECT_TRUE(logged) << c.error;
    // Flenn is the bundled default, copied at the start. Had the refused answers been taken as a
    // library, A or Flenn could have been replaced or removed.
    EXPECT_EQ(Names(*store), (std::vector<std::string>{"A+", "Flenn+"}));
    EXPECT_EQ(DataFile(Thumb("A")), kThumbA);
    EXPECT_EQ(DataFile(Conf("A")), kProfileA);
    EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "2");
    // A refused answer leads to a retry like a failed request does. Either timer is accepted,
    // because the cases fail at different steps.
    EXPECT_TRUE(store->IsInvoking("StartCheckUpdate") || store->IsInvoking("StartUpdateFiles"));
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  }
}

TEST_F(HeadsetCoreTest, ProfilesThatAreNotJsonOrHaveNoEntriesCountAsNoProfile) {
  // Covers bad syntax, an empty list, wrong types at the root, list, entry and field levels, and
  // an empty file. 1e300 is valid JSON and fits a double, but it is far beyond the largest float,
  // about 3.4e38.
  const char* broken[] = {"{not json",
                          R"({"headsetList": []})",
                          R"({"headsetList": {}})",
                          R"([1, 2])",
                          R"({"headsetList": [{"size": {"x": "wide"}}]})",
                          R"({"headsetList": [{"ignorDpi": "yes"}]})",
                          R"({"headsetList": [{"size": {"x": 1e300}}]})",
                          R"({"headsetList": [3]})",
                          ""};
  // Offline, so no update replaces or removes the profile that the test keeps rewriting.
  network().SetReachable(false);
  HeadsetCompatibilityCore* store = AddStore();
  Frame();
  for (const char* text : broken) {
    WriteDataFile(Conf("Flenn"), text);
    // A new capture for each text, so that the first line belongs to this profile and not to the
    // one before.
    engine::LogCapture log;
    EXPECT_FALSE(store->CheckConf("Flenn")) << text;
    EXPECT_FALSE(store->GetConf("Flenn").has_value()) << text;
    // A hard stop, because the next lines read the first element.
    ASSERT_FALSE(log.lines().empty()) << text;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(DataPath(Conf("Flenn"))), std::string::npos) << log.lines()[0].text;
  }
  // A usable profile with some keys left out: they keep the record's defaults.
  WriteDataFile(Conf("Flenn"), R"({"headsetList": [{"size": {"x": 3}}]})");
  // The file was rewritten without a reload, so GetConf has to read it from disk at the time of
  // the call. The missing y becomes 0, and the missing deviceScreen stays all zero, which means
  // any screen.
  std::optional<HeadsetsConfigurationData> conf = store->GetConf("Flenn");
  ASSERT_TRUE(conf.has_value());
  EXPECT_EQ(conf->size, engine::Vector2(3, 0));
  EXPECT_EQ(conf->deviceScreen, engine::Vector3::zero());
  EXPECT_TRUE(conf->ignorDpi);
}

TEST_F(HeadsetCoreTest, ADownloadedProfileThatIsNotUsableIsNotWritten) {
  ServerFile("headsets/A.thumb", kThumbA);
  ServerFile("headsets/A.conf", R"({"headsetList": []})");
  ServerFile("headsets/version.txt", "2");
  WriteDataFile(Conf("A"), kProfileA);
  engine::LogCapture log;
  HeadsetCompatibilityCore* store = AddStore();
  Advance(0.1);
  // An unusable profile is treated like "none": the older one stays and the headset is still
  // supported. The new thumbnail is written all the same, unlike when the profile request itself
  // fails.
  EXPECT_EQ(DataFile(Conf("A")), kProfileA);
  EXPECT_EQ(DataFile(Thumb("A")), kThumbA);
  EXPECT_EQ(Names(*store), std::vector<std::string>{"A+"});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Headset profile downloaded A.conf: headsetList is empty; not written"));
}

TEST_F(HeadsetCoreTest, GetConfPicksTheEntryForTheScreen) {
  network().SetReachable(false);
  struct Case {
    int width, height;
    float dpi;
    float expectedSizeX;  // the bundled profile's entries: 4.6 any screen, 4.2 at 2960 x 1440 / 570, 4.8 at
                          // 1920 x 1080
  };
  // At 2960 x 1440 the dpi decides: 570 gets 4.2, while 560 falls back to the any-screen 4.6. The
  // 1920 x 1080 entry applies at dpi 123 and 400 alike. It also applies to 1080 x 1920, so GetConf
  // matches a screen held upright as well.
  const Case cases[] = {{2960, 1440, 570, 4.2f},
                        {2960, 1440, 560, 4.6f},
                        {1920, 1080, 123, 4.8f},
                        {1080, 1920, 400, 4.8f},
                        {1280, 720, 320, 4.6f}};
  for (const Case& c : cases) {
    // The screen is set before the store is added, so the result holds whether the size is read at
    // the start or at the call.
    platform_->headlessScreen()->SetSize(c.width, c.height);
    platform_->headlessScreen()->SetDpi(c.dpi);
    HeadsetCompatibilityCore* store = AddStore();
    Frame();
    std::optional<HeadsetsConfigurationData> conf = store->GetConf("Flenn");
    ASSERT_TRUE(conf.has_value());
    EXPECT_FLOAT_EQ(conf->size.x, c.expectedSizeX) << c.width << "x" << c.height << "@" << c.dpi;
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  }
}

// Calls the choice directly with made-up lists, where the tag in size.x shows which entry was
// returned.
TEST(HeadsetWhichToUse, ExactScreenWinsThenTheLastAnyScreenEntryThenTheFirst) {
  auto any = [](float tag) { return Entry(0, 0, 0, true, tag); };
  struct Case {
    const char* what;
    std::vector<HeadsetsConfigurationData> list;
    int screenX, screenY;
    float dpi;
    float chosen;
  };
  // For a 2960 x 1440 screen at dpi 560, the entry for 570 without ignorDpi does not match, so the
  // last all-zero entry, 3, wins over the first, 1. With neither kind present, the first entry is
  // returned. Sizes are compared as whole numbers: 2960.9 and 1440.99 become 2960 and 1440. 1e30
  // has no int value, and converting it would be undefined in C++, so such an entry must count as
  // no match.
  const Case cases[] = {
      {"dpi differs", {any(1), Entry(2960, 1440, 570, false, 2), any(3)}, 2960, 1440, 560, 3},
      {"dpi matches", {any(1), Entry(2960, 1440, 570, false, 2), any(3)}, 2960, 1440, 570, 2},
      {"dpi ignored", {any(1), Entry(2960, 1440, 570, true, 2), any(3)}, 2960, 1440, 100, 2},
      {"another screen only", {Entry(1280, 720, 320, true, 7)}, 2960, 1440, 570, 7},
      {"no match, no any-screen", {Entry(1, 2, 3, true, 4), Entry(5, 6, 7, true, 5)}, 2960, 1440, 570, 4},
      {"first exact match stops",
       {Entry(2960, 1440, 0, true, 1), Entry(2960, 1440, 0, true, 2)},
       2960,
       1440,
       1,
       1},
      {"truncated towards zero", {any(1), Entry(2960.9f, 1440.99f, 0, true, 2)}, 2960, 1440, 1, 2},
      {"short and long side kept apart", {any(1), Entry(1440, 2960, 0, true, 2)}, 2960, 1440, 1, 1},
      {"partly zero is not any-screen",
       {Entry(0, 0, 400, false, 1), Entry(9, 9, 9, true, 2)},
       2960,
       1440,
       1,
       1},
      {"huge values match nothing", {any(1), Entry(1e30f, 1440, 0, true, 2)}, 2960, 1440, 1, 1},
  };
  for (const Case& c : cases) {
    HeadsetsConfigurationData chosen =
        HeadsetCompatibilityCore::WhichToUse(c.list, c.screenX, c.screenY, c.dpi);
    EXPECT_EQ(chosen.size.x, c.chosen) << c.what;
  }
}

TEST(HeadsetProfileParse, ReadsEveryKeyOfAnEntry) {
  // The five keys get values that differ from the defaults, so a key that is not read shows up.
  // The second entry is empty and must equal a default record, which also shows that nothing
  // carries over from the first.
  FlennCube::HeadsetProfileParse parsed = HeadsetsConfigurationDataList::Parse(
      R"({"headsetList":[{"size":{"x":4.5,"y":4.25},"positions":{"x":6.5,"y":1},
          "distortionCoefficients":{"x":0.2,"y":-0.1},"deviceScreen":{"x":2960,"y":1440,"z":570},
          "ignorDpi":false}, {}]})",
      "test");
  ASSERT_TRUE(parsed.headsetList.has_value()) << parsed.error;
  ASSERT_EQ(parsed.headsetList->size(), 2u);
  const HeadsetsConfigurationData& e = (*parsed.headsetList)[0];
  EXPECT_EQ(e.size, engine::Vector2(4.5f, 4.25f));
  EXPECT_EQ(e.positions, engine::Vector2(6.5f, 1));
  EXPECT_EQ(e.distortionCoefficients, engine::Vector2(0.2f, -0.1f));
  EXPECT_EQ(e.deviceScreen, engine::Vector3(2960, 1440, 570));
  EXPECT_FALSE(e.ignorDpi);
  EXPECT_EQ((*parsed.headsetList)[1], HeadsetsConfigurationData{});
}

TEST(HeadsetProfileParse, SizeAndNestingAreRefusedBeforeParsing) {
  // Builds a text exactly depth levels deep, for depths of 3 and up. For 8 it adds five arrays to
  // the three fixed levels, which is the deepest text allowed; for 9 it adds six and is refused.
  auto nested = [](int depth) {
    // headsetList's own array and its entry object are two levels under the root object.
    return R"({"headsetList":[{"size":)" + std::string(depth - 3, '[') + "1" + std::string(depth - 3, ']') +
           "}]}";
  };
  // The padding alone is 262144 bytes, so the whole text is over the limit. Its nesting is
  // shallow, which leaves size as the reason for the refusal.
  std::string big = R"({"headsetList":[{"size":{"x":1,"y":1}}], "pad": ")" + std::string(256 * 1024, 'x') + "\"}";
  struct Case {
    std::string json;
    std::string error;  // what the error text holds; "" when the text gets to the parser
  };
  // The depth of 100000 shows that the check itself copes with extreme nesting. Brackets inside a
  // string do not count: the ten in the note would otherwise make 11 levels with the root.
  const Case cases[] = {
      {nested(8), ""},
      {nested(9), "nested more than 8 deep"},
      {nested(100000), "nested more than 8 deep"},
      {R"({"headsetList":[{"size":{"x":1,"y":1}}], "note": "[[[[[[[[[[\\"[[[[[["})", ""},
      {big, std::to_string(big.size()) + " bytes, more than the 262144 a profile may have"},
  };
  for (const Case& c : cases) {
    FlennCube::HeadsetProfileParse parsed = HeadsetsConfigurationDataList::Parse(c.json, "test");
    // Such a text may still fail for another reason: nested(8) gives size an array where an object
    // belongs. Only the absence of the nesting error is checked.
    if (c.error.empty()) {
      EXPECT_EQ(parsed.error.find("nested"), std::string::npos) << parsed.error;
    } else {
      EXPECT_FALSE(parsed.headsetList.has_value());
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
  }
}

TEST_F(HeadsetCoreTest, NamesFromTheServerCannotWriteLinesOfTheirOwnIntoTheLog) {
  test_support::HttpTestServer scripted;
  // Written to the log as it is, this name would break the line and start one that reads like an
  // error entry of its own.
  const std::string forged = "X\n0\tError\tforged\x01";
  // Thumbnail and profile requests for the forged name are answered too, so if the list were
  // accepted, the name would go on into further log lines and be caught below.
  scripted.AddHandler("/PBSDK/HEADSETS2/", [&](const httplib::Request& request, httplib::Response& response) {
    std::string arg = request.get_param_value("arg");
    if (request.get_param_value("action") == "version")
      response.set_content("3", "text/plain");
    else if (arg == "list")
      response.set_content(forged, "text/plain");
    else if (arg == forged + ".thumb")
      response.set_content(kThumbA, "application/octet-stream");
    else if (arg == forged + ".conf")
      response.set_content("{broken", "application/json");
    else
      response.status = 404;
  });
  platform_->settings().dataServer = scripted.baseUrl();
  engine::LogCapture log;
  AddStore(/*debug=*/true);
  Advance(0.1);
  // A list holding such a name is refused whole; the refusal quotes it escaped.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "error - Download list refused, the library stays: a name it holds a line end or a "
                           "control character (\"X\\n0\\tError\\tforged\\x01\")"));
  // Looks at all captured lines, not only the refusal, because another message could quote the
  // name as well.
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find_first_of("\n\t\x01"), std::string::npos) << line.text;
}

TEST_F(HeadsetCoreTest, HeadsetsWhoseNamesStartWithADotAreListedAndRemoved) {
  ServerFile("headsets/.hidden.thumb", kThumbA);
  ServerFile("headsets/.hidden.conf", kProfileA);
  ServerFile("headsets/version.txt", "3");
  HeadsetCompatibilityCore* store = AddStore();
  Advance(0.1);
  // A leading dot is allowed. Only the bare name "." is refused, so the store must not pass over
  // such files as hidden ones.
  EXPECT_EQ(Names(*store), (std::vector<std::string>{".hidden+"}));
  ASSERT_TRUE(DataFileExists(Thumb(".hidden")));

  // A library without it removes it, and its profile with it.
  RemoveServerFile("headsets/.hidden.thumb");
  ServerFile("headsets/A.thumb", kThumbA);
  ServerFile("headsets/version.txt", "4");
  // The first update stored today's date, which would hold back the check started on the next
  // line. Calling it directly also avoids the 2 s wait for a known version.
  FlennUtility::SetInt("HeadsetCompatibilityCheckTime", 0);
  store->StartCheckUpdate();
  Advance(0.1);
  EXPECT_EQ(Names(*store), (std::vector<std::string>{"A-"}));
  EXPECT_FALSE(DataFileExists(Thumb(".hidden")));
  EXPECT_FALSE(DataFileExists(Conf(".hidden")));
}

TEST_F(HeadsetCoreTest, DownloadsOverTheirLimitFailTheUpdateWithAnErrorLine) {
  struct Case {
    const char* file;
    std::size_t bytes;
    const char* error;
  };
  // Each size is one byte over the limit: 4 MiB for a thumbnail, 256 KiB for a profile. An
  // oversized profile counts as a failed download and stops the update, whereas an unusable one of
  // normal size is merely not written.
  const Case cases[] = {
      {"headsets/A.thumb", 4 * 1024 * 1024 + 1, "error - Download A.thumb Server Error: Response body exceeds"},
      {"headsets/A.conf", 256 * 1024 + 1, "error - Download A.conf Server Error: Response body exceeds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Both good files are restored before one is replaced, so each case has exactly one oversized
    // file.
    ServerFile("headsets/A.thumb", kThumbA);
    ServerFile("headsets/A.conf", kProfileA);
    ServerFile(c.file, std::string(c.bytes, '['));
    ServerFile("headsets/version.txt", "3");
    FlennUtility::SetInt("HeadsetCompatibilityCheckTime", 0);
    engine::LogCapture log;
    HeadsetCompatibilityCore* store = AddStore();
    Advance(0.1);
    bool logged = false;
    for (const auto& line : log.lines()) logged |= line.text.rfind(c.error, 0) == 0;
    EXPECT_TRUE(logged);
    // Holds for the oversized profile too: the thumbnail is fine there but is not kept without an
    // answer for its profile.
    EXPECT_FALSE(DataFileExists(Thumb("A")));
    EXPECT_TRUE(store->IsInvoking("StartUpdateFiles"));
    EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "");
    world_->DestroyImmediate(store->gameObject());
  }
}

TEST_F(HeadsetCoreTest, ASecondStoreRemovesItself) {
  network().SetReachable(false);
  HeadsetCompatibilityCore* first = AddStore();
  engine::LogCapture log;
  engine::GameObject* other = world_->CreateGameObject("Other");
  other->AddComponent<HeadsetCompatibilityCore>();
  // The second store reports itself while it is being added, but it is checked as gone only after
  // the next frame.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "More than 1 HeadsetCompatibilityCore!!!"));
  Frame();
  EXPECT_EQ(other->GetComponent<HeadsetCompatibilityCore>(), nullptr);
  EXPECT_EQ(HeadsetCompatibilityCore::instance(), first);
  // The first store still works after the other has gone: it stays the shared instance and has
  // loaded the default headset.
  EXPECT_EQ(first->GetHeadsets().size(), 1u);
}

}  // namespace
