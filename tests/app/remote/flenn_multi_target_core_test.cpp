/*
 * Checks how the tracked cube's dataset is rescaled, cached, updated from a server and repaired
 * after an interrupted install. The first tests pass plain texts to static functions. The rest run
 * a scene against a data folder, a test server and a clock that moves only when the test advances
 * it. Each of those prepares connection, cached files, preferences and server files before it
 * loads the scene, because creation already reads the cache; it then compares files, preferences,
 * log lines and request counts. Those counts add up over a whole test, so loops compare against a
 * running total or a baseline.
 */
#include "app/remote/flenn_multi_target_core.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/remote/flenn_cube_core.h"
#include "app/sdk/flenn_utility.h"
#include "engine/platform/ar/dataset_data.h"
#include "engine/platform/ar/dataset_description.h"
#include "tests/app/sdk/sdk_data_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using FlennCube::FlennCubeCore;
using FlennCube::FlennMultiTargetCore;
using FlennCube::FlennUtility;

// Paths inside the app's data folder: DataFile and WriteDataFile take them as they stand, and
// DataPath turns them into the real path that stat and std::filesystem need.
constexpr const char* kXml = "/pbsdkdata/multicube/FlennCube.xml";
constexpr const char* kDat = "/pbsdkdata/multicube/FlennCube.dat";

// A description in the tracker's layout, every face `size` wide and `half` from the centre.
std::string Description(const std::string& size, const std::string& half,
                        const std::string& cube = "FlennCube") {
  // Faces are square, so the one number is written twice: "0.072" becomes size="0.072 0.072".
  std::string s = size + " " + size;
  // The result is compared byte for byte with rescaled and bundled descriptions, so spacing,
  // attribute order and line ends count as much as the numbers. Negative offsets are made by
  // putting "-" before `half`, which must therefore be passed without a sign.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrackingDataset version=\"1\">\n"
         "  <ImageTarget name=\"" +
         cube + ".Front\" size=\"" + s +
         "\"/>\n"
         "  <ImageTarget name=\"" +
         cube + ".Back\" size=\"" + s +
         "\"/>\n"
         "  <ImageTarget name=\"" +
         cube + ".Left\" size=\"" + s +
         "\"/>\n"
         "  <ImageTarget name=\"" +
         cube + ".Right\" size=\"" + s +
         "\"/>\n"
         "  <ImageTarget name=\"" +
         cube + ".Top\" size=\"" + s +
         "\"/>\n"
         "  <ImageTarget name=\"" +
         cube + ".Bottom\" size=\"" + s +
         "\"/>\n"
         "  <CubeTarget name=\"" +
         cube +
         "\">\n"
         "    <Part name=\"" +
         cube + ".Front\" translation=\"0 0 " + half +
         "\" rotation=\"0 0 0\"/>\n"
         "    <Part name=\"" +
         cube + ".Back\" translation=\"0 0 -" + half +
         "\" rotation=\"0 180 0\"/>\n"
         "    <Part name=\"" +
         cube + ".Left\" translation=\"-" + half +
         " 0 0\" rotation=\"0 -90 0\"/>\n"
         "    <Part name=\"" +
         cube + ".Right\" translation=\"" + half +
         " 0 0\" rotation=\"0 90 0\"/>\n"
         "    <Part name=\"" +
         cube + ".Top\" translation=\"0 " + half +
         " 0\" rotation=\"-90 0 0\"/>\n"
         "    <Part name=\"" +
         cube + ".Bottom\" translation=\"0 -" + half +
         " 0\" rotation=\"90 0 0\"/>\n"
         "  </CubeTarget>\n</TrackingDataset>\n";
}

// A whole data file holding `features`.
std::string Data(const std::string& features) {
  // MakeDatasetData puts a 16-byte frame around the features, so 300 bytes of features give a file
  // of 316. The span only borrows `features` for the length of this call.
  std::vector<std::uint8_t> bytes = engine::MakeDatasetData(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(features.data()), features.size()));
  return std::string(bytes.begin(), bytes.end());
}

// Both bundled files are read from the source tree, so the tests follow the content that ships.
// The data file is called FlennCubeDat.bytes there and FlennCube.dat once it is in the cache.
std::string BundledDescription() {
  return test_support::ReadFileBytes(std::filesystem::path(CUBESTORY_SOURCE_DIR) /
                                     "content/resources/FlennCube.xml");
}
std::string BundledData() {
  return test_support::ReadFileBytes(std::filesystem::path(CUBESTORY_SOURCE_DIR) /
                                     "content/resources/FlennCubeDat.bytes");
}

// ---------------------------------------------------------------------------------------------
// The scaling rule

TEST(ScaleFactorTheXML, SetsEveryFaceToTheEdgeAndEveryOffsetToHalfOfIt) {
  // This comes first because every expectation below is built by Description: if the bundled
  // layout drifts by a single byte, this line tells it apart from an error in the scaling.
  EXPECT_EQ(BundledDescription(), Description("1", "0.5"));  // the bundled dataset is a unit cube
  struct Case {
    float factor;
    const char* size;
    const char* half;
  };
  // The half offset is rounded from the factor itself to seven significant digits: 0.1234567891
  // gives the edge 0.1234568 and the offset 0.0617284.
  const Case cases[] = {{0.072f, "0.072", "0.036"},
                        {1.0f, "1", "0.5"},
                        {0.05f, "0.05", "0.025"},
                        {0.1234567891f, "0.1234568", "0.0617284"},
                        {2.5f, "2.5", "1.25"}};
  for (const Case& c : cases) {
    std::string once = FlennMultiTargetCore::ScaleFactorTheXML(BundledDescription(), c.factor);
    EXPECT_EQ(once, Description(c.size, c.half)) << c.factor;
    // Scaling sets a size and does not multiply the present one. Multiplying would turn 0.072 into
    // 0.005184 on the second pass, and a cached description is rescaled again and again over the
    // app's starts.
    EXPECT_EQ(FlennMultiTargetCore::ScaleFactorTheXML(once, c.factor), once) << "applied twice, " << c.factor;
    // The tracker reads the result, and sees the scaled cube.
    engine::DatasetParseResult parsed = engine::ParseDatasetDescription(once, "scaled");
    // An ASSERT and not an EXPECT, since the next lines reach through parsed.description, which is
    // only of use after a successful parse.
    ASSERT_TRUE(parsed) << parsed.error;
    // Seven significant digits: the size read back is the factor to within float rounding.
    EXPECT_FLOAT_EQ(parsed.description->imageTargets[0].size.x, c.factor);
    EXPECT_FLOAT_EQ(parsed.description->cubeTargets[0].parts[0].translation.z, c.factor / 2);
  }
  // From one scaled size to another.
  EXPECT_EQ(FlennMultiTargetCore::ScaleFactorTheXML(Description("0.072", "0.036"), 1.0f),
            Description("1", "0.5"));
}

TEST(ScaleFactorTheXML, OnlyTargetsOfTheFirstTargetsSizeChange) {
  std::string xml = Description("0.05", "0.025");
  std::string extra = "  <ImageTarget name=\"Poster\" size=\"0.2 0.3\"/>\n";
  // The poster goes in after the six faces, so a face is still the first target. Put before them,
  // its size would be the one taken as the cube's.
  xml.insert(xml.find("  <CubeTarget"), extra);
  std::string scaled = FlennMultiTargetCore::ScaleFactorTheXML(xml, 0.072f);
  std::string expected = Description("0.072", "0.036");
  expected.insert(expected.find("  <CubeTarget"), extra);
  EXPECT_EQ(scaled, expected);
}

TEST(ScaleFactorTheXML, TextWithoutTheMarkersIsLeftAsItIs) {
  // The third text has a space before its closing slash and the fourth has a part but no image
  // target to take an edge from. Neither may be half rewritten: the same text has to come back.
  for (const char* text : {"", "no markers here", "<ImageTarget name=\"x\" size=\"1 1\" />",
                           "<Part name=\"A.Left\" translation=\"-0.5 0 0\"/>"}) {
    EXPECT_EQ(FlennMultiTargetCore::ScaleFactorTheXML(text, 0.072f), text);
  }
}

TEST(ExtractString, TakesTheTextBetweenTheFirstStartAndTheNextEnd) {
  struct Case {
    const char* source;
    const char* start;
    const char* end;
    const char* expected;
  };
  // A missing start, a missing end and nothing between the two all give "", so a caller cannot
  // tell them apart. In "]x[y]" the end is searched for only after the start, which is why the
  // leading "]" does no harm and the result is "y".
  const Case cases[] = {
      {"a[1]b[2]", "[", "]", "1"}, {"a[1", "[", "]", ""},    {"a1]", "[", "]", ""},
      {"a[]b[2]", "[", "]", ""},   {"]x[y]", "[", "]", "y"}, {"size=\"3 3\"/>", "size=\"", "\"/>", "3 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FlennMultiTargetCore::ExtractString(c.source, c.start, c.end), c.expected) << c.source;
}

TEST(DateNumber, TwoDigitsEachForYearMonthDayAndHour) {
  struct Case {
    engine::DateTime time;
    int expected;
  };
  // 23 December 2026 at 10:59:59 becomes 26 * 1000000 + 12 * 10000 + 23 * 100 + 10 = 26122310;
  // minutes and seconds are dropped. Leading zeros vanish in an int, so the year 2000 gives 10100,
  // and 2148 keeps only its last two digits, 48. Later hours compare greater within one century.
  const Case cases[] = {{{2026, 12, 23, 10, 59, 59}, 26122310},
                        {{2026, 1, 1, 0, 0, 0}, 26010100},
                        {{2000, 1, 1, 0, 0, 0}, 10100},
                        {{2099, 12, 31, 23, 0, 0}, 99123123},
                        {{2148, 3, 4, 5, 0, 0}, 48030405}};
  for (const Case& c : cases)
    EXPECT_EQ(FlennMultiTargetCore::DateNumber(c.time), c.expected) << c.time.ToText();
}

// ---------------------------------------------------------------------------------------------
// The cache in a run

class DatasetCacheTest : public sdk_test::SdkDataTest {
 protected:
  // Looked up afresh at each call, because a restart or a second scene load replaces the component
  // and a kept pointer would be left dangling.
  FlennMultiTargetCore* cache() const { return FlennMultiTargetCore::instance(); }
  // An empty `xml` or `dat` leaves that file as it is on the server; if it was never published,
  // its request answers 404. The version is written with a line end, which the cache has to strip,
  // as the tests later read back a bare "3".
  void PublishDataset(const std::string& version, const std::string& xml, const std::string& dat) {
    if (!xml.empty()) ServerFile("multicube/FlennCube.xml", xml);
    if (!dat.empty()) ServerFile("multicube/FlennCube.dat", dat);
    ServerFile("multicube/version.txt", version + "\n");
  }
  // The inode of a file: an atomic rewrite makes a new one, so an unchanged inode means unwritten.
  ino_t Inode(const std::string& appPath) const {
    struct stat st {};
    // A missing file gives 0, so two missing files would compare equal; tests that use this take
    // the first inode of a file they know to exist.
    return ::stat(DataPath(appPath).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // Leaves a cache as a run with `factor` would have (files and stored factor).
  void SeedCache(float factor, const std::string& version = "") {
    // To be called before the scene loads, since the cache looks at files and stored factor when
    // it is created. An empty `version` does not clear one that was stored earlier.
    WriteDataFile(kXml, FlennMultiTargetCore::ScaleFactorTheXML(BundledDescription(), factor));
    WriteDataFile(kDat, BundledData());
    FlennUtility::SetFloat("cubeScaleFactor", factor);
    if (!version.empty()) FlennUtility::SetString("FlennMultiTargetVersion", version);
  }
  // Reads 0 as long as no install has stored a time.
  int CheckTime() const { return FlennUtility::GetInt("FlennTargetCoreCheckTime"); }
};

TEST_F(DatasetCacheTest, FirstRunCopiesBothFilesScaledAndTheNextStartStoresTheFactor) {
  // Offline, the version check cannot reach the server, so whatever is written comes from the
  // local copy and rescale alone.
  network().SetReachable(false);
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true);
  EXPECT_TRUE(log.Contains("Load Flenn Initdata"));
  EXPECT_EQ(DataFile(kXml), Description("0.072", "0.036"));
  EXPECT_EQ(DataFile(kDat), BundledData());
  // The first run scales its copy but stores no factor. That is what makes the second start below
  // read 0 and rewrite the description once more.
  EXPECT_FALSE(DataFileExists("/pbsdkdata/playerprefs/cubeScaleFactor"));
  EXPECT_EQ(FlennMultiTargetCore::DataSet(), DataPath(kXml));
  EXPECT_EQ(engine::DatasetDataPathFor(FlennMultiTargetCore::DataSet()), DataPath(kDat));
  Advance(1);

  // Second start: the stored factor reads 0, so the description is rewritten with the same
  // factor (giving the same text), one frame after creation, and the factor is stored.
  world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  // The rewrite will produce the same text, so only the inode can show at which moment it happens:
  // not at creation, but in the frame after it.
  ino_t before = Inode(kXml);
  // Without this, messages from the first start could satisfy the checks on the second.
  log.Clear();
  ASSERT_TRUE(world_->LoadSceneNow(0));
  EXPECT_TRUE(log.Contains("--- Saved 0   Current 0.072"));
  EXPECT_EQ(Inode(kXml), before);  // creation itself rewrites nothing
  Frame();
  EXPECT_TRUE(log.Contains("--- UpdateScale"));
  EXPECT_NE(Inode(kXml), before);
  EXPECT_EQ(DataFile(kXml), Description("0.072", "0.036"));
  EXPECT_EQ(DataFile("/pbsdkdata/playerprefs/cubeScaleFactor"), "0.072");
}

TEST_F(DatasetCacheTest, StoredFactorEqualToTheCurrentOneWritesNothing) {
  network().SetReachable(false);
  SeedCache(0.072f);
  // Inodes and not contents are compared, because a needless rewrite with identical bytes would
  // pass a comparison of texts.
  ino_t xml = Inode(kXml), dat = Inode(kDat), factor = Inode("/pbsdkdata/playerprefs/cubeScaleFactor");
  LoadSdkScene();
  Advance(1);
  EXPECT_EQ(Inode(kXml), xml);
  EXPECT_EQ(Inode(kDat), dat);
  EXPECT_EQ(Inode("/pbsdkdata/playerprefs/cubeScaleFactor"), factor);
}

TEST_F(DatasetCacheTest, AChangedFactorRescalesTheCachedDescriptionAFrameAfterCreation) {
  network().SetReachable(false);
  SeedCache(0.072f);
  // The second argument is the factor the core is created with. It differs from the stored 0.072,
  // and that difference is what starts the rescale.
  LoadSdkScene(false, 0.05f);
  EXPECT_EQ(DataFile(kXml), Description("0.072", "0.036"));
  Frame();
  EXPECT_EQ(DataFile(kXml), Description("0.05", "0.025"));
  EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 0.05f);
}

TEST_F(DatasetCacheTest, StartCoreRescalesAtOnceAndIsNotUndoneByTheRescaleStartedAtCreation) {
  network().SetReachable(false);
  SeedCache(0.072f);
  LoadSdkScene(false, 0.05f);  // creation started a rescale to 0.05, due next frame
  FlennCubeCore* core = FlennCubeCore::instance();
  core->StartCore(0.08f);  // the SDK root's first frame comes before that
  EXPECT_EQ(DataFile(kXml), Description("0.08", "0.04"));
  // Runs well past the frame in which the rescale to 0.05 was due. Had StartCore left it pending,
  // it would now replace 0.08 in the file and in the preference.
  Advance(0.5);
  EXPECT_EQ(DataFile(kXml), Description("0.08", "0.04"));
  EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 0.08f);
  EXPECT_EQ(core->cubeScaleFactor, 0.08f);
}

// The SDK root's configured factor differs from the core's default: the rescale that creation
// starts with the default must not write it back over the configured one, start after start.
TEST_F(DatasetCacheTest, FourStartsWithAConfiguredFactorWriteTheDescriptionOnlyOnce) {
  network().SetReachable(false);
  SeedCache(0.072f);
  // From the second round on, the stored factor is 1 while the core is created with 0.072, so
  // creation starts a rescale to 0.072. StartCore(1) must call that off and, finding 1 already
  // stored, write nothing; otherwise the file would be rewritten at each start.
  ino_t previous = Inode(kXml);
  for (int start = 1; start <= 4; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    LoadSdkScene();                            // the core's default factor, 0.072
    FlennCubeCore::instance()->StartCore(1);  // the SDK root's first frame
    Advance(1);
    EXPECT_EQ(DataFile(kXml), Description("1", "0.5"));
    EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 1.0f);
    if (start == 1) {
      EXPECT_NE(Inode(kXml), previous);
    } else {
      EXPECT_EQ(Inode(kXml), previous);  // nothing written
    }
    previous = Inode(kXml);
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  }
}

TEST_F(DatasetCacheTest, StartCoreWithZeroOrTheCurrentFactorDoesNothing) {
  network().SetReachable(false);
  SeedCache(0.072f);
  LoadSdkScene();
  Advance(0.5);
  ino_t xml = Inode(kXml);
  // Zero means that no factor is configured: the core keeps its 0.072 and the description is not
  // scaled down to nothing. The call after it passes the value already in use, which must not
  // cause a write either.
  FlennCubeCore::instance()->StartCore(0);
  FlennCubeCore::instance()->StartCore(0.072f);
  EXPECT_EQ(Inode(kXml), xml);
  EXPECT_EQ(FlennCubeCore::instance()->cubeScaleFactor, 0.072f);
}

TEST_F(DatasetCacheTest, AMissingFileMeansAFreshCopyEvenWhenTheOtherIsThere) {
  network().SetReachable(false);
  // Only the description exists, and its text is no dataset. The two files count as a pair, so one
  // without the other is replaced as a whole and not completed.
  WriteDataFile(kXml, "stale");
  LoadSdkScene();
  EXPECT_EQ(DataFile(kXml), Description("0.072", "0.036"));
  EXPECT_EQ(DataFile(kDat), BundledData());
}

TEST_F(DatasetCacheTest, UpdateScaleEditorWithoutADescriptionCopiesTheBundledOne) {
  network().SetReachable(false);
  LoadSdkScene();
  // With the description gone, the first call below takes the first-run path, which copies the
  // bundled pair and stores no factor. The second call finds a description, rescales it from 0.1
  // to 0.2 and does store the factor.
  std::filesystem::remove(DataPath(kXml));
  FlennMultiTargetCore::UpdateScaleEditor(0.1f);
  EXPECT_EQ(DataFile(kXml), Description("0.1", "0.05"));
  EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 0.0f);  // the first-run copy stores no factor
  FlennMultiTargetCore::UpdateScaleEditor(0.2f);
  EXPECT_EQ(DataFile(kXml), Description("0.2", "0.1"));
  EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 0.2f);
}

TEST_F(DatasetCacheTest, SameVersionOnTheServerDownloadsNothingAndTheNextStartChecksAgain) {
  // No version is seeded in this test, yet "2" on the server counts as the same, so it is the
  // version the app holds before any update. The other tests publish "3" to bring about an
  // install.
  PublishDataset("2", Description("0.03", "0.015"), Data("new data"));
  SeedCache(0.072f);
  platform_->settings().dataServer += "/";  // a setting written with a final "/" makes no "//"
  auto before = DataSnapshot();
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true);
  Advance(0.5);
  EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), 1);
  EXPECT_EQ(Requests("MULTICUBE/?action=file"), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "DB Version Are Same"));
  EXPECT_TRUE(log.Contains("Start Check Update"));
  // A check that installs nothing stores no time, and so the next start within the same hour asks
  // the server again.
  EXPECT_EQ(CheckTime(), 0);
  world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  ASSERT_TRUE(world_->LoadSceneNow(0));
  Advance(0.5);
  EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), 2);
  // Both loads were made by the test itself; a restart by the cache would have added a third.
  EXPECT_EQ(sceneLoads, 2);
  // The headset store and the configuration wrote their own files; the dataset's are as they were.
  for (const auto& [path, bytes] : before) EXPECT_EQ(DataFile(path), bytes) << path;
}

TEST_F(DatasetCacheTest, ANewVersionIsInstalledScaledTheGameRestartsAndNoCheckFollowsThatHour) {
  // Any minute of this hour gives the check time 26122310, which is stored with the install and
  // holds back further checks until 11:00.
  clock().SetStart(engine::DateTime{2026, 12, 23, 10, 15, 0});
  PublishDataset("3", Description("0.03", "0.015"), Data("new data bytes"));
  SeedCache(0.072f);
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true);
  // Kept only to compare addresses after the restart. The object behind it is destroyed by then
  // and must not be used.
  FlennCubeCore* firstCore = FlennCubeCore::instance();
  Advance(0.5);
  EXPECT_EQ(DataFile(kXml), Description("0.072", "0.036"));  // scaled to the app's factor
  EXPECT_EQ(DataFile(kDat), Data("new data bytes"));
  EXPECT_EQ(FlennUtility::GetString("FlennMultiTargetVersion"), "3");
  EXPECT_EQ(CheckTime(), 26122310);
  EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.install"));
  EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.xml.new"));
  EXPECT_TRUE(log.Contains("--- UpdateFiles"));
  EXPECT_TRUE(log.Contains("Done File Update"));
  // Restarted: every object went and the first scene was built again.
  EXPECT_EQ(sceneLoads, 2);
  EXPECT_NE(FlennCubeCore::instance(), nullptr);
  EXPECT_NE(FlennCubeCore::instance(), firstCore);
  // One root means that the restart removed the old objects before it built the scene again, and
  // did not add a second SDK root beside the first.
  EXPECT_EQ(world_->rootObjects().size(), 1u);
  EXPECT_EQ(cache()->currVersion, "3");
  // Gives the restarted scene time for another check. The count stays at 1 because the stored hour
  // equals the current one; without that, an install and its restart could follow each other
  // endlessly.
  Advance(10);
  EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), 1);  // installed within this hour
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 1);

  // A new start in the next hour checks again.
  clock().SetStart(engine::DateTime{2026, 12, 23, 11, 0, 0});
  world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  ASSERT_TRUE(world_->LoadSceneNow(0));
  Advance(0.5);
  EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), 2);
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 1);  // same version now
}

TEST_F(DatasetCacheTest, AClockSetBackAfterAnUpdateChecksOnlyOnceItPassesTheStoredTime) {
  SeedCache(0.072f, "3");
  // Stands for an install made at 10 o'clock on the 23rd, while the clock now shows the day
  // before.
  FlennUtility::SetInt("FlennTargetCoreCheckTime", 26122310);
  PublishDataset("3", "", "");
  clock().SetStart(engine::DateTime{2026, 12, 22, 10, 0, 0});
  UseSdkScene();
  // The three starts give 26122210, 26122310 and 26122311 against the stored 26122310. Lower and
  // equal both hold the check back; only a greater number lets it run. The second value of each
  // pair is the total of requests so far.
  for (auto [time, checks] : {std::pair{engine::DateTime{2026, 12, 22, 10, 0, 0}, 0},
                              std::pair{engine::DateTime{2026, 12, 23, 10, 59, 0}, 0},
                              std::pair{engine::DateTime{2026, 12, 23, 11, 0, 0}, 1}}) {
    clock().SetStart(time);
    // UseSdkScene has not loaded anything yet, so on the first pass there is no SDK object to
    // remove.
    if (world_->Find("FlennCubeSDK")) world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
    ASSERT_TRUE(world_->LoadSceneNow(0));
    Advance(0.5);
    EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), checks) << time.ToText();
  }
}

TEST_F(DatasetCacheTest, WhenTheSecondDownloadFailsEveryFileStaysAndTheRetryDownloadsBoth) {
  PublishDataset("3", Description("0.03", "0.015"), "");  // no data file: its request is a 404
  SeedCache(0.072f);
  auto before = DataSnapshot();
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true);
  Advance(0.5);
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 1);
  EXPECT_EQ(Requests("arg=FlennCube.dat"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "error - Download FlennCube.dat Server Error"));
  EXPECT_TRUE(cache()->IsInvoking("StartUpdateFiles"));
  // The description had already arrived when the data file failed. Installing it alone would pair
  // a new description with old data, so nothing of the old state may change until both are there.
  for (const auto& [path, bytes] : before) EXPECT_EQ(DataFile(path), bytes) << path;
  EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.xml.new"));
  EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.install"));

  ServerFile("multicube/FlennCube.dat", Data("the data"));
  // The first check ran at 1/60 s; the retry is 120 s after the failure.
  AdvanceTo(120.0);
  // The 120 seconds count from the failure, which came a little after the first check at 1/60 s,
  // so at exactly 120.0 the retry is still due.
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 1);
  AdvanceTo(120.6);
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 2);
  // The retry goes straight to the files with the version already learnt, without a second version
  // request.
  EXPECT_EQ(Requests("MULTICUBE/?action=version"), 1);
  EXPECT_EQ(DataFile(kDat), Data("the data"));
  EXPECT_EQ(FlennUtility::GetString("FlennMultiTargetVersion"), "3");
}

TEST_F(DatasetCacheTest, AFailedDescriptionDownloadIsRetriedIn120Seconds) {
  ServerFile("multicube/version.txt", "3");  // the files are missing: 404
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true);
  Advance(0.5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "error - Download FlennCube.xml Server Error"));
  // The files are fetched one after the other, description first, so its failure ends the attempt
  // before the data file is asked for.
  EXPECT_EQ(Requests("arg=FlennCube.dat"), 0);
  AdvanceTo(120.6);
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 2);
}

TEST_F(DatasetCacheTest, VersionCheckRetriesIn300SecondsOfflineAndOnServerErrors) {
  network().SetReachable(false);
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true);
  AdvanceTo(299.9);
  EXPECT_EQ(Requests("MULTICUBE"), 0);
  network().SetReachable(true);  // the server has no dataset folder: a 404
  AdvanceTo(300.3);
  EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), 1);
  bool logged = false;
  // Only the start of the line is compared, which leaves the rest of the message free to change.
  for (const auto& line : log.lines()) logged |= line.text.rfind("mywww.error - HTTP 404", 0) == 0;
  EXPECT_TRUE(logged);
  // The second wait of 300 seconds starts at the failed request shortly after 300 s, so it ends
  // just after 600.0 and not on it.
  AdvanceTo(600.0);
  EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), 1);
  AdvanceTo(600.5);
  EXPECT_EQ(Requests("/PBSDK/MULTICUBE/?action=version"), 2);
}

TEST_F(DatasetCacheTest, FileUpdateWaitsFor120SecondsWhileOffline) {
  PublishDataset("3", Description("0.03", "0.015"), Data("data"));
  SeedCache(0.072f);
  // The connection drops as the version answer comes back.
  http_->beforeGet = [this](const std::string& url) {
    // Only the version request trips this, so the version is learnt and the cache finds itself
    // offline as it turns to the files. StartUpdateFiles is then what waits, not StartCheckUpdate.
    if (url.ends_with("MULTICUBE/?action=version")) network().SetReachable(false);
  };
  LoadSdkScene();
  AdvanceTo(100);
  EXPECT_EQ(Requests("MULTICUBE/?action=file"), 0);
  EXPECT_TRUE(cache()->IsInvoking("StartUpdateFiles"));
  AdvanceTo(200);  // a retry at 120 s, still offline
  EXPECT_EQ(Requests("MULTICUBE/?action=file"), 0);
  // Coming back online at 200 s triggers nothing by itself. Attempts fall shortly after 0, 120 and
  // 240 s, and only the third finds a connection.
  network().SetReachable(true);
  AdvanceTo(240.0);
  EXPECT_EQ(Requests("MULTICUBE/?action=file"), 0);
  AdvanceTo(240.5);
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 1);
  EXPECT_EQ(DataFile(kDat), Data("data"));
}

TEST_F(DatasetCacheTest, ADownloadedDescriptionThatIsNotADatasetIsNotInstalled) {
  // Three ways to fail: a web page, a well-formed dataset that names no target, and text that does
  // not parse as XML.
  const std::string refused[] = {"<html>Service moved</html>",
                                 "<TrackingDataset version=\"1\">\n</TrackingDataset>\n", "not xml at all <"};
  for (const std::string& xml : refused) {
    SCOPED_TRACE(xml);
    SeedCache(0.072f, "2");
    PublishDataset("3", xml, Data("data"));
    auto before = DataSnapshot();
    engine::LogCapture log;
    LoadSdkScene();
    Advance(0.5);
    // `xml` refers into the array, so the pointer difference is its index and index + 1 is the
    // number of rounds so far. That the data file was requested too shows that this description is
    // judged only after both downloads.
    EXPECT_EQ(Requests("arg=FlennCube.dat"), static_cast<int>(&xml - refused) + 1);
    bool logged = false;
    for (const auto& line : log.lines())
      logged |= line.level == engine::LogLevel::Error &&
                line.text.rfind("error - Downloaded dataset refused, the old dataset stays: ", 0) == 0;
    EXPECT_TRUE(logged);
    for (const auto& [path, bytes] : before) {
      // The rest of the data folder is left out of the comparison, since a start may write other
      // files of its own there.
      if (path.find("multicube") != std::string::npos || path.find("playerprefs") != std::string::npos) {
        EXPECT_EQ(DataFile(path), bytes) << path;
      }
    }
    EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.xml.new"));
    EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.install"));
    EXPECT_TRUE(cache()->IsInvoking("StartUpdateFiles"));
    EXPECT_EQ(sceneLoads, static_cast<int>(&xml - refused) + 1);  // no restart
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  }
}

// A crash during an install leaves one of these states; the next start must end with one
// consistent pair.
TEST_F(DatasetCacheTest, AnInstallInterruptedAfterItsMarkerIsFinishedAtTheNextStart) {
  const char* variants[] = {"both new files waiting", "data file already moved", "both moved"};
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variants[variant]);
    SeedCache(0.072f, "2");
    // The waiting description is already scaled to the app's factor, so finishing an install means
    // moving files and storing the version and time, with no scaling left to do.
    std::string newXml = FlennMultiTargetCore::ScaleFactorTheXML(Description("0.03", "0.015"), 0.072f);
    if (variant == 0)
      WriteDataFile("/pbsdkdata/multicube/FlennCube.dat.new", Data("new data"));
    else
      WriteDataFile(kDat, Data("new data"));
    if (variant < 2)
      WriteDataFile("/pbsdkdata/multicube/FlennCube.xml.new", newXml);
    else
      WriteDataFile(kXml, newXml);
    // The first line is the check time in DateNumber's form and everything after it is the
    // version, which may contain spaces. Both preferences can be restored from the marker alone,
    // even when the two files had already been moved.
    WriteDataFile("/pbsdkdata/multicube/FlennCube.install", "26122310\n7 beta");
    network().SetReachable(false);
    engine::LogCapture log;
    LoadSdkScene();
    EXPECT_EQ(DataFile(kXml), newXml);
    EXPECT_EQ(DataFile(kDat), Data("new data"));
    EXPECT_EQ(FlennUtility::GetString("FlennMultiTargetVersion"), "7 beta");
    EXPECT_EQ(CheckTime(), 26122310);
    EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.install"));
    EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.xml.new"));
    EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.dat.new"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "FlennMultiTargetCore: finishing the dataset install of version \"7 beta\" that was "
                     "interrupted"));
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  }
}

TEST_F(DatasetCacheTest, NewFilesWithoutAMarkerAreDroppedAndTheOldPairStays) {
  SeedCache(0.072f, "2");
  // Without a marker nothing tells whether the new files are complete, so they are thrown away.
  // The marker is the point from which an install is carried forward and no longer dropped.
  WriteDataFile("/pbsdkdata/multicube/FlennCube.xml.new", "half an install");
  WriteDataFile("/pbsdkdata/multicube/FlennCube.dat.new", "half");
  network().SetReachable(false);
  LoadSdkScene();
  EXPECT_EQ(DataFile(kXml), Description("0.072", "0.036"));
  EXPECT_EQ(DataFile(kDat), BundledData());
  EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.xml.new"));
  EXPECT_FALSE(DataFileExists("/pbsdkdata/multicube/FlennCube.dat.new"));
  EXPECT_EQ(FlennUtility::GetString("FlennMultiTargetVersion"), "2");
}

// ---------------------------------------------------------------------------------------------
// Hostile servers and damaged folders

bool LoggedErrorStartingWith(const engine::LogCapture& log, std::string_view start) {
  // rfind with position 0 can only match at the very start of the text, which makes it a prefix
  // test that does not search the whole line.
  for (const auto& line : log.lines())
    if (line.level == engine::LogLevel::Error && line.text.rfind(start, 0) == 0) return true;
  return false;
}

TEST_F(DatasetCacheTest, APreferenceThatCannotBeWrittenStopsTheUpdateAfterOneInstallWithoutARestart) {
  for (const char* key : {"FlennMultiTargetVersion", "FlennTargetCoreCheckTime"}) {
    SCOPED_TRACE(key);
    // Static state outlives the destroyed scene, so without this reset the second key would start
    // with whatever the first one left behind.
    FlennMultiTargetCore::ResetStaticState();
    SeedCache(0.072f);
    // A folder where the preference file should be: every write of it fails.
    std::filesystem::remove(DataPath(std::string("/pbsdkdata/playerprefs/") + key));
    std::filesystem::create_directories(DataPath(std::string("/pbsdkdata/playerprefs/") + key));
    PublishDataset("3", Description("0.03", "0.015"), Data("new data"));
    int loadsBefore = sceneLoads;
    int downloadsBefore = Requests("arg=FlennCube.xml");
    engine::LogCapture log;
    LoadSdkScene();
    // Far beyond the waits of 120 and 300 seconds, so a retry still pending would show up as a
    // second download or another scene load.
    Advance(1000);
    EXPECT_EQ(Requests("arg=FlennCube.xml") - downloadsBefore, 1);
    EXPECT_EQ(sceneLoads - loadsBefore, 1);  // no restart
    EXPECT_TRUE(LoggedErrorStartingWith(log, "error - Dataset update stopped for this run: "));
    EXPECT_FALSE(cache()->IsInvoking("StartUpdateFiles"));
    EXPECT_FALSE(cache()->IsInvoking("StartCheckUpdate"));
    // The marker stays, so a later start stores what could not be stored now.
    EXPECT_TRUE(DataFileExists("/pbsdkdata/multicube/FlennCube.install"));
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
    // Both the folder in the preference's place and the marker go before the next round; a marker
    // left behind would make that start finish an old install first.
    std::filesystem::remove_all(DataPath(std::string("/pbsdkdata/playerprefs/") + key));
    std::filesystem::remove(DataPath("/pbsdkdata/multicube/FlennCube.install"));
  }
}

// What a captive portal, a cut connection or a broken server answers with 200 for the data file.
TEST_F(DatasetCacheTest, ADownloadedDataFileThatIsNotWholeIsNotInstalled) {
  // The 300 feature bytes and the 16 of the frame make 316, and half of that is the 158 named in
  // the first expected message.
  const std::string whole = Data(std::string(300, 'f'));
  struct Case {
    const char* what;
    std::string dat;
    std::string why;
  };
  // Each case is caught by a different check. The changed byte keeps the length at 316, so only a
  // check of the contents can notice it. The random bytes are given with their length of 7 because
  // they contain a zero, at which a plain C string would end.
  const Case cases[] = {
      {"cut in half", whole.substr(0, whole.size() / 2), "FlennCube.dat is cut short: 158 of 316 bytes"},
      {"padded", whole + "\n", "FlennCube.dat has 1 unexpected bytes after its end"},
      {"one byte changed", whole.substr(0, 100) + "g" + whole.substr(101), "FlennCube.dat is damaged"},
      {"an HTML page", "<html><body>Sign in to the network</body></html>", "FlennCube.dat is not a dataset data file"},
      {"random bytes", std::string("\x8f\x01\xd3\x55\x00\x9e\x42", 7), "FlennCube.dat is not a dataset data file"},
  };
  int attempt = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++attempt;
    SeedCache(0.072f, "2");
    PublishDataset("3", Description("0.03", "0.015"), c.dat);
    auto before = DataSnapshot();
    engine::LogCapture log;
    LoadSdkScene();
    Advance(0.5);
    EXPECT_EQ(Requests("arg=FlennCube.dat"), attempt);
    EXPECT_TRUE(LoggedErrorStartingWith(
        log, "error - Downloaded dataset refused, the old dataset stays: " + c.why));
    for (const auto& [path, bytes] : before) {
      if (path.find("multicube") != std::string::npos || path.find("playerprefs") != std::string::npos) {
        EXPECT_EQ(DataFile(path), bytes) << path;
      }
    }
    EXPECT_EQ(FlennUtility::GetString("FlennMultiTargetVersion"), "2");
    EXPECT_TRUE(cache()->IsInvoking("StartUpdateFiles"));
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  }
}

TEST_F(DatasetCacheTest, AVersionReplyThatIsAPageIsRefusedAndNothingIsDownloaded) {
  SeedCache(0.072f, "2");
  PublishDataset("3", Description("0.03", "0.015"), Data("new data"));
  // Replaces the "3" published just above, while the new files stay available, so the absence of
  // file requests is due to the refused reply alone.
  ServerFile("multicube/version.txt", "<html>\n<body>Sign in to the network</body>\n</html>\n");
  auto before = DataSnapshot();
  engine::LogCapture log;
  LoadSdkScene();
  Advance(0.5);
  EXPECT_TRUE(LoggedErrorStartingWith(
      log, "error - Dataset version reply refused, the old dataset stays: it holds markup"));
  EXPECT_EQ(Requests("action=file"), 0);
  // The version check is what gets repeated, not the file update: without an accepted version
  // there is nothing to download.
  EXPECT_TRUE(cache()->IsInvoking("StartCheckUpdate"));
  for (const auto& [path, bytes] : before) {
    if (path.find("multicube") != std::string::npos) {
      EXPECT_EQ(DataFile(path), bytes) << path;
    }
  }
}

TEST_F(DatasetCacheTest, TheSizeLimitsHoldBeforeAnythingIsParsed) {
  const std::string valid = Description("0.03", "0.015");
  // The padding is an XML comment after the root element, so the text remains a proper dataset and
  // its size is the only ground for refusing it.
  std::string padded = valid + "<!--" + std::string(5 * 1024 * 1024, 'x') + "-->\n";
  // A whole data file of `total` bytes (the frame takes 16 of them).
  auto whole = [](std::size_t total) {
    // `total` must be at least 16, or the unsigned subtraction wraps round to a huge size. 17
    // gives the smallest file used here, with one feature byte.
    return engine::MakeDatasetData(std::vector<std::uint8_t>(total - 16, 7));
  };
  struct Case {
    std::string description;
    std::vector<std::uint8_t> data;
    std::string refusal;  // "" when accepted
  };
  // The limit itself is still allowed: 33554432 bytes of data pass and 33554433 are refused.
  const Case cases[] = {
      {valid, whole(17), ""},
      {padded, whole(17), "FlennCube.xml has " + std::to_string(padded.size()) + " bytes, more than the 4194304"},
      {valid, {}, "FlennCube.dat is empty"},
      {valid, whole(32 * 1024 * 1024), ""},
      {valid, whole(32 * 1024 * 1024 + 1), "FlennCube.dat has 33554433 bytes, more than the 33554432"},
  };
  for (const Case& c : cases) {
    std::string refusal = FlennMultiTargetCore::DatasetRefusal(c.description, c.data, "test");
    // Only as much of the refusal as the case spells out is compared. For an accepted case that is
    // an empty prefix, which matches anything, so the next line is the one that proves the
    // acceptance.
    EXPECT_EQ(refusal.substr(0, c.refusal.size()), c.refusal) << c.data.size();
    EXPECT_EQ(refusal.empty(), c.refusal.empty()) << refusal;
  }

  // Served for real, the padded description stops at the limit and is refused.
  SeedCache(0.072f, "2");
  PublishDataset("3", padded, Data("data"));
  std::string cached = DataFile(kXml);
  engine::LogCapture log;
  LoadSdkScene();
  Advance(0.5);
  EXPECT_TRUE(LoggedErrorStartingWith(
      log, "error - Downloaded dataset refused, the old dataset stays: FlennCube.xml is larger than 4194304"));
  // Here the description is refused as soon as its download passes the limit, so the data file is
  // never requested, unlike with a description that is small enough but not a dataset.
  EXPECT_EQ(Requests("arg=FlennCube.dat"), 0);
  EXPECT_EQ(DataFile(kXml), cached);
  EXPECT_EQ(FlennUtility::GetString("FlennMultiTargetVersion"), "2");
  EXPECT_TRUE(cache()->IsInvoking("StartUpdateFiles"));
}

TEST_F(DatasetCacheTest, APairBehindAnInstallMarkerIsCheckedLikeADownload) {
  struct Case {
    const char* what;
    bool descriptionMoved;
  };
  for (Case c : {Case{"the refused description still waiting", false}, Case{"already moved", true}}) {
    SCOPED_TRACE(c.what);
    SeedCache(0.072f, "2");
    // The refused text is put either beside the live description or in its place. In the second
    // case the old description is already lost, and keeping what is live would leave a broken
    // pair.
    WriteDataFile(c.descriptionMoved ? kXml : "/pbsdkdata/multicube/FlennCube.xml.new", "<html>not a dataset</html>");
    WriteDataFile("/pbsdkdata/multicube/FlennCube.dat.new", Data("new data"));
    // The version here contains a line break. The log has to show it as the two characters \n, so
    // that text from the marker cannot pass for a log line of its own.
    WriteDataFile("/pbsdkdata/multicube/FlennCube.install", "26122310\n7\nforged line");
    network().SetReachable(false);
    engine::LogCapture log;
    LoadSdkScene();
    EXPECT_TRUE(LoggedErrorStartingWith(
        log, "FlennMultiTargetCore: the interrupted dataset install of version \"7\\nforged line\" is refused"));
    // The old pair stays, or, where the refused file was already live, the bundled pair returns.
    EXPECT_EQ(DataFile(kXml), Description("0.072", "0.036"));
    // One expectation serves both cases, since the seeded cache is itself the bundled pair scaled
    // to 0.072 and a fresh copy gives the same bytes.
    EXPECT_EQ(DataFile(kDat), BundledData());
    EXPECT_EQ(FlennUtility::GetString("FlennMultiTargetVersion"), "2");
    for (const char* gone : {"/pbsdkdata/multicube/FlennCube.install", "/pbsdkdata/multicube/FlennCube.xml.new",
                             "/pbsdkdata/multicube/FlennCube.dat.new"})
      EXPECT_FALSE(DataFileExists(gone)) << gone;
    world_->DestroyImmediate(world_->Find("FlennCubeSDK"));
  }
}

TEST_F(DatasetCacheTest, AnyTwoHundredReplyIsASuccessWithItsBody) {
  // 204 with no body: a success whose body, the version "", is then judged as a version text (an
  // empty one is none), not a failed request.
  test_support::HttpTestServer scripted;
  scripted.AddStatus("/PBSDK/MULTICUBE/", 204);
  // Must be set before the scene loads, since the first version check follows within the first
  // half second.
  platform_->settings().dataServer = scripted.baseUrl();
  SeedCache(0.072f, "2");
  engine::LogCapture log;
  LoadSdkScene();
  Advance(0.5);
  EXPECT_EQ(Requests("MULTICUBE/?action=version"), 1);
  EXPECT_EQ(Requests("arg=FlennCube.xml"), 0);
  EXPECT_TRUE(LoggedErrorStartingWith(log, "error - Dataset version reply refused, the old dataset stays: it is empty"));
}

// Writes killed between their write and their rename leave hidden temporary files; the next
// start clears them, and nothing else.
TEST_F(DatasetCacheTest, TemporaryFilesOfKilledWritesAreClearedAtStart) {
  network().SetReachable(false);
  SeedCache(0.072f);
  // Each is a hidden file ending in .tmp in a folder the app writes to. They are dated two minutes
  // back below, because younger ones are spared.
  const char* leftovers[] = {"/pbsdkdata/multicube/.FlennCube.dat.new.tmp", "/PBSK/.PBSDK.tmp",
                             "/pbsdkdata/playerprefs/.cubeScaleFactor.tmp",
                             "/pbsdkdata/headset/thumb/.Flenn.thumb.tmp", "/pbsdkdata/headset/conf/.Other.conf.tmp"};
  // Near misses that must survive: no leading dot, nothing between the dot and "tmp", another
  // ending, a folder with a matching name, and a matching file outside the app's own folders.
  const char* kept[] = {"/pbsdkdata/multicube/notes.tmp", "/pbsdkdata/multicube/.tmp", "/PBSK/.keep",
                        "/pbsdkdata/multicube/.folder.tmp/inside", "/elsewhere/.user.tmp"};
  // A temporary file written within the last minute may be another run's write under way.
  const char* underWay = "/pbsdkdata/multicube/.FlennCube.xml.new.tmp";
  for (const char* path : leftovers) {
    WriteDataFile(path, std::string(4096, 'x'));
    std::filesystem::last_write_time(DataPath(path),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  }
  for (const char* path : kept) WriteDataFile(path, "mine");
  WriteDataFile(underWay, "mine");
  LoadSdkScene();
  for (const char* path : leftovers) EXPECT_FALSE(DataFileExists(path)) << path;
  for (const char* path : kept) EXPECT_EQ(DataFile(path), "mine") << path;
  EXPECT_EQ(DataFile(underWay), "mine");
  EXPECT_EQ(DataFile(kDat), BundledData());
}

TEST_F(DatasetCacheTest, ASecondCacheDestroysItsObject) {
  network().SetReachable(false);
  LoadSdkScene();
  FlennMultiTargetCore* first = cache();
  engine::LogCapture log;
  engine::GameObject* other = world_->CreateGameObject("Other");
  other->AddComponent<FlennMultiTargetCore>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "More Than 1 FlennMultiTargetCore!!!"));
  // The second component reports itself as soon as it is added, but its object is only gone after
  // a frame, so the search for it has to wait.
  Frame();
  EXPECT_EQ(world_->Find("Other"), nullptr);
  // The newcomer must not have taken over the instance; otherwise the static lookup would point at
  // a destroyed component.
  EXPECT_EQ(cache(), first);
}

}  // namespace
