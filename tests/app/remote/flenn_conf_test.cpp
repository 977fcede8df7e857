/*
 * Runs the configuration component in a headless world against a test HTTP server and checks what
 * it serves, what it writes to its scrambled cache file and which addresses it requests. A test
 * prepares the cache, the server file, the clock or the settings first, because creation already
 * lays the cache over the defaults; the check itself goes out in the first frame after that.
 * Removing the component and adding it again stands for a restart within one process. Static state
 * such as the address survives that, so tests that need a clean start call ResetStaticState before
 * AddConf.
 */
#include "app/remote/flenn_conf.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/device.h"
#include "tests/app/sdk/sdk_data_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using FlennCube::FlennConf;

constexpr const char* kCache = "/PBSK/PBSDK";

class FlennConfTest : public sdk_test::SdkDataTest {
 protected:
  // The configuration alone on an object, as the tracking core adds it.
  FlennConf* AddConf() { return world_->CreateGameObject("FlennCubeSDK")->AddComponent<FlennConf>(); }
  void RemoveConf() { world_->DestroyImmediate(world_->Find("FlennCubeSDK")); }
  // The scramble undoes itself, so the call that writes the cache also reads it. With the wrong
  // key the result is other text, not an error.
  std::string CacheRecord(int key = 90) const { return FlennConf::EncryptDecrypt(DataFile(kCache), key); }
  // The five built-in entries in list order. Tests compare the record as one text, so a changed
  // order fails as surely as a changed value.
  std::string Defaults() const {
    const std::string& site = platform_->settings().webSite;
    return "LinkBuy^" + site + "/needacube|LinkTry^" + site +
           "/download/file.php?f=paper-flenn-cube.pdf|ShowTryIt^true|UpdateFrequency^0|Version^1";
  }
  std::string Device() const { return "&PlatForm=IOS&AppID=org.example.cubestory&AppVersion=1.4"; }
  // The parameters are passed in because each creation in a process appends them to the address
  // once more; a test gives one Device() per creation so far.
  std::string CheckUrl(const std::string& parameters, const std::string& version) const {
    return platform_->settings().configServer + "/check?ConfName=PBSDK" + parameters + "&Version=" + version;
  }
  // Counts over the whole test, so a test that creates the component several times expects running
  // totals or compares with an earlier count.
  int Checks() const { return Requests("/check?"); }
};

TEST_F(FlennConfTest, FirstRunWritesTheDefaultsAndChecksWithTheDeviceParameters) {
  engine::LogCapture log;
  AddConf();
  EXPECT_EQ(CacheRecord(), Defaults());
  // The shared address ends before the version, which is added when a request is sent; compare
  // CheckUrl.
  EXPECT_EQ(FlennConf::URL_Com(), platform_->settings().configServer + "/check?ConfName=PBSDK" + Device());
  Frame();
  ASSERT_EQ(http_->urls.size(), 1u);
  EXPECT_EQ(http_->urls[0], CheckUrl(Device(), "1"));
  // The server holds no configuration of that name.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Conf not found on server"));
  EXPECT_EQ(CacheRecord(), Defaults());
}

TEST_F(FlennConfTest, ADataReplyIsTakenOverStampedAndSavedAndItsVersionIsSentNextTime) {
  // The "#" line gives no entry. Version and UpdateFrequency keep the places of the defaults, and
  // Extra is new, so it goes after them.
  ServerFile("conf/PBSDK/config.txt", "# test\nVersion=3\nUpdateFrequency=24\nExtra=x y\n");
  AddConf();
  Frame();
  EXPECT_EQ(FlennConf::GetString("Version"), "3");
  EXPECT_EQ(FlennConf::GetInt("UpdateFrequency"), 24);
  ASSERT_FALSE(FlennConf::confData().empty());
  // The stamp is inserted after the entries of the reply, so as a new key it ends up last.
  EXPECT_EQ(FlennConf::confData().back().first, "LastTimeUpdate");
  // Two digits each for year, month, day and hour: 1 January 2026, 12 o'clock.
  EXPECT_EQ(FlennConf::GetInt("LastTimeUpdate"), 26010112);
  std::string expected = Defaults();
  // 27 is the length of the text searched for, "UpdateFrequency^0|Version^1", so exactly the two
  // default pieces are replaced.
  expected.replace(expected.find("UpdateFrequency^0|Version^1"), 27, "UpdateFrequency^24|Version^3");
  EXPECT_EQ(CacheRecord(), expected + "|Extra^x y|LastTimeUpdate^26010112");

  // A second creation in the same process (the restart after a dataset update): the device
  // parameters are appended again. The same hour is within the 24 of the schedule: no check.
  RemoveConf();
  AddConf();
  Frame();
  EXPECT_EQ(Checks(), 1);
  EXPECT_EQ(FlennConf::URL_Com(),
            platform_->settings().configServer + "/check?ConfName=PBSDK" + Device() + Device());

  // The next day a check goes out, with the version held, and the parameters twice.
  clock().SetStart(engine::DateTime{2026, 1, 2, 9, 0, 0});
  RemoveConf();
  AddConf();
  Frame();
  // 26010209 less the stamp 26010112 is 97, which is past the 24 of the schedule.
  ASSERT_EQ(Checks(), 2);
  // Three creations have run in this process by now, hence three copies of the device parameters.
  EXPECT_EQ(http_->urls.back(), CheckUrl(Device() + Device() + Device(), "3"));
  // The server accepts the repeated parameters and answers "1": nothing changes.
  EXPECT_EQ(FlennConf::GetInt("LastTimeUpdate"), 26010112);
}

TEST_F(FlennConfTest, RepliesThatAreNotDataOnlyLogAndStampNothing) {
  struct Case {
    const char* config;  // conf/PBSDK/config.txt, or null for none
    const char* errorLine;
  };
  // In the second case the good Version=5 line is not taken either: one broken line costs the
  // whole reply, and the cache stays at the defaults.
  const Case cases[] = {{nullptr, "Conf not found on server"},
                        {"Version=5\nbroken line\n", "Conf server return error"},
                        {"Version=1\n", nullptr}};  // the version held: "1"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config ? c.config : "none");
    // Removing the file first keeps the previous case's reply from being served to the next one.
    RemoveServerFile("conf/PBSDK/config.txt");
    if (c.config) ServerFile("conf/PBSDK/config.txt", c.config);
    engine::LogCapture log;
    AddConf();
    Frame();
    if (c.errorLine) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.errorLine));
    } else {
      // A reply that the version is current is the normal case and must not log anything at all.
      EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(FlennConf::GetInt("LastTimeUpdate"), -1);
    EXPECT_EQ(CacheRecord(), Defaults());
    // No timer is pending: a server that answered is not asked again in this run, unlike an
    // unreachable one.
    EXPECT_FALSE(world_->Find("FlennCubeSDK")->GetComponent<FlennConf>()->IsInvoking());
    RemoveConf();
  }
}

TEST_F(FlennConfTest, RecordsOverTheLimitsAreRefusedWholeAndTheCacheStays) {
  // Entries one over the cap; bytes one over the cap (a reply stops at the limit).
  std::string manyEntries = "Version=3\n";
  // 4096 of these and the Version line make 4097 entries, one more than the 4096 allowed.
  for (int i = 0; i < 4096; ++i) manyEntries += "K" + std::to_string(i) + "=v\n";
  std::string manyBytes = "Version=3\nBig=" + std::string(256 * 1024, 'x') + "\n";
  struct Case {
    const std::string* config;
    const char* errorStart;
  };
  for (Case c : {Case{&manyEntries, "FlennConf: the configuration reply refused, the configuration stays: 4097 entries"},
                 Case{&manyBytes, "FlennConf: the configuration reply refused, the configuration stays: more than"}}) {
    ServerFile("conf/PBSDK/config.txt", *c.config);
    engine::LogCapture log;
    AddConf();
    Frame();
    bool logged = false;
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message open.
    for (const auto& line : log.lines())
      logged |= line.level == engine::LogLevel::Error && line.text.rfind(c.errorStart, 0) == 0;
    EXPECT_TRUE(logged) << c.errorStart;
    EXPECT_EQ(FlennConf::GetString("Version"), "1");
    EXPECT_EQ(FlennConf::GetInt("LastTimeUpdate"), -1);
    EXPECT_EQ(CacheRecord(), Defaults());
    RemoveConf();
  }
}

TEST_F(FlennConfTest, ACacheOverTheLimitsLeavesTheDefaults) {
  network().SetReachable(false);
  std::string record = "Version^9";
  // With Version^9 in front this makes 5001 entries. Although Version would fit under the cap,
  // nothing of the record is taken, and the five defaults remain.
  for (int i = 0; i < 5000; ++i) record += "|K" + std::to_string(i) + "^v";
  WriteDataFile(kCache, FlennConf::EncryptDecrypt(record, 90));
  engine::LogCapture log;
  AddConf();
  EXPECT_EQ(FlennConf::confData().size(), 5u);
  EXPECT_EQ(FlennConf::GetString("Version"), "1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "FlennConf: the cache refused, the configuration stays: 5001 entries, more than the "
                           "4096 allowed"));
}

TEST_F(FlennConfTest, GettersReadTheValuesAsTheirTypes) {
  network().SetReachable(false);
  AddConf();
  // A value that is no number reads as 0, while a missing key reads as -1, so the two can be told
  // apart.
  EXPECT_EQ(FlennConf::GetInt("ShowTryIt"), 0);
  EXPECT_EQ(FlennConf::GetInt("Absent"), -1);
  EXPECT_EQ(FlennConf::GetInt("Version"), 1);
  EXPECT_TRUE(FlennConf::GetBool("ShowTryIt", false));
  EXPECT_TRUE(FlennConf::GetBool("Absent", true));
  EXPECT_FALSE(FlennConf::GetBool("Absent", false));
  // The fallback serves only missing keys. "1" is present and is not "true", so the result is
  // false in spite of the fallback.
  EXPECT_FALSE(FlennConf::GetBool("Version", true));
  EXPECT_EQ(FlennConf::GetString("Absent"), "");
  EXPECT_EQ(FlennConf::GetString("LinkBuy"), platform_->settings().webSite + "/needacube");
}

TEST_F(FlennConfTest, TheCacheOverlaysTheDefaults) {
  network().SetReachable(false);
  // "bad" and "a^b^c" are dropped for their number of carets. The other cases are a boolean in
  // capitals and a number with spaces around it, which the getters still accept.
  WriteDataFile(kCache, FlennConf::EncryptDecrypt("ShowTryIt^TRUE|Version^4|bad|a^b^c|^|New^ 7 ", 90));
  AddConf();
  EXPECT_TRUE(FlennConf::GetBool("ShowTryIt", false));
  EXPECT_EQ(FlennConf::GetInt("Version"), 4);
  EXPECT_EQ(FlennConf::GetInt("New"), 7);
  EXPECT_EQ(FlennConf::GetString(""), "");  // "^" is a piece of two empty parts
  EXPECT_EQ(FlennConf::GetInt("a"), -1);
  // Five defaults and the two new keys, "" and "New"; ShowTryIt and Version replace values and add
  // nothing.
  ASSERT_EQ(FlennConf::confData().size(), 7u);
  EXPECT_EQ(FlennConf::confData()[2].first, "ShowTryIt");  // replaced values keep their place
  EXPECT_EQ(FlennConf::confData()[6].first, "New");
}

TEST_F(FlennConfTest, ACacheScrambledWithAnotherKeyLeavesTheDefaults) {
  // Reading with 90 what was written with 91 flips the lowest bit of each unit, since 90 ^ 91 is
  // 1. Each "^" turns into "_" and each "|" into "}", so no piece with a caret is left to parse.
  WriteDataFile(kCache,
                FlennConf::EncryptDecrypt("Version^9|UpdateFrequency^99|LastTimeUpdate^99999999", 91));
  AddConf();
  EXPECT_EQ(FlennConf::confData().size(), 5u);
  EXPECT_EQ(FlennConf::GetString("Version"), "1");
  Frame();
  EXPECT_EQ(Checks(), 1);  // no stamp read, so a check
}

TEST_F(FlennConfTest, TheScrambleKeyIsTheSetting) {
  // The key has to be set before AddConf, because creation writes the cache with it.
  platform_->settings().confScrambleKey = 17;
  network().SetReachable(false);
  AddConf();
  EXPECT_EQ(CacheRecord(17), Defaults());
  EXPECT_NE(CacheRecord(90), Defaults());
}

TEST(FlennConfScramble, XorsEverySixteenBitUnitAndUndoesItself) {
  EXPECT_EQ(FlennConf::EncryptDecrypt("A", 90), "\x1B");  // 0x41 ^ 0x5A
  // 'Z' is 0x5A, the key itself, so the result is a zero character. It needs the counted
  // constructor, as a plain literal would compare as empty.
  EXPECT_EQ(FlennConf::EncryptDecrypt("Z", 90), std::string(1, '\0'));
  EXPECT_EQ(FlennConf::EncryptDecrypt("\xC3\xA9", 90), "\xC2\xB3");  // U+00E9 -> U+00B3
  // The third text has a character outside the 16-bit range, which is two units. Keys up to 255
  // change only the low byte, so each half stays in its surrogate range and the pair survives the
  // way through UTF-8.
  for (const std::string& text :
       {std::string("LinkBuy^https://x|Version^1"), std::string("caf\xC3\xA9 \xE2\x82\xAC"),
        std::string("\xF0\x9F\x8E\xB2 cube"), std::string()}) {
    for (int key : {0, 1, 90, 255})
      EXPECT_EQ(FlennConf::EncryptDecrypt(FlennConf::EncryptDecrypt(text, key), key), text);
  }
  // Bytes that are not UTF-8 become U+FFFD, as a reader of text would see them.
  EXPECT_EQ(FlennConf::EncryptDecrypt(FlennConf::EncryptDecrypt("a\xFF", 90), 90), "a\xEF\xBF\xBD");
}

TEST_F(FlennConfTest, TheScheduleCountsDateNumbers) {
  struct Case {
    engine::DateTime now;
    int lastUpdate;
    int frequency;
    bool checks;
  };
  // A check goes out when the current date number less the stored one is at least the frequency.
  // The numbers are not hours: a day's change adds 100 less the hours set back. In the last case
  // 26050609 + 2147483648 exceeds the 32-bit range and wraps to -2121433039, which is below 0.
  const Case cases[] = {
      {{2026, 5, 6, 16, 0, 0}, 26050609, 24, false},  // 7 within the day
      {{2026, 5, 7, 9, 0, 0}, 26050616, 24, true},    // 93 the next day
      {{2026, 5, 6, 9, 0, 0}, 26050609, 0, true},     // frequency 0: every start
      {{2026, 5, 6, 9, 0, 0}, 26050610, 0, false},    // a clock set back
      {{2026, 5, 6, 9, 0, 0}, INT32_MIN, 0, false},   // the difference wraps in 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.ToText());
    // Clears the values and the address left by the previous case; the cache written next is then
    // all that creation finds besides the defaults.
    FlennConf::ResetStaticState();
    WriteDataFile(kCache, FlennConf::EncryptDecrypt("UpdateFrequency^" + std::to_string(c.frequency) +
                                                        "|LastTimeUpdate^" + std::to_string(c.lastUpdate),
                                                    90));
    clock().SetStart(c.now);
    int before = Checks();
    AddConf();
    Frame();
    EXPECT_EQ(Checks() - before, c.checks ? 1 : 0);
    RemoveConf();
  }
}

TEST_F(FlennConfTest, RetriesAfter60SecondsOfflineAnd300AfterARequestError) {
  network().SetReachable(false);
  platform_->settings().configServer =
      "http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort());
  // The address is static, so it is reset once the server setting has changed and before creation
  // builds it.
  FlennConf::ResetStaticState();
  AddConf();
  AdvanceTo(59.9);  // the first attempt ran at the first frame (1/60 s)
  EXPECT_EQ(Checks(), 0);
  network().SetReachable(true);
  // The offline attempt at 1/60 s set a retry 60 s later, at about 60.02 s.
  AdvanceTo(60.2);
  EXPECT_EQ(Checks(), 1);  // refused: nothing listens there
  AdvanceTo(360.0);
  EXPECT_EQ(Checks(), 1);
  // The refused request at about 60.02 s is followed by the longer wait of 300 s, so the next one
  // falls shortly after 360 s: not yet at 360.0, but done by 360.3.
  AdvanceTo(360.3);
  EXPECT_EQ(Checks(), 2);
  EXPECT_EQ(CacheRecord(), Defaults());
}

TEST_F(FlennConfTest, AndroidSaysSo) {
  platform_->headlessDevice()->SetPlatform(engine::DevicePlatform::Android);
  network().SetReachable(false);
  std::string server = platform_->settings().configServer;
  platform_->settings().configServer += "/";  // a final "/" in the setting makes no "//"
  FlennConf::ResetStaticState();
  AddConf();
  EXPECT_EQ(FlennConf::URL_Com(),
            server + "/check?ConfName=PBSDK&PlatForm=Android&AppID=org.example.cubestory&AppVersion=1.4");
}

TEST_F(FlennConfTest, ValuesThatWouldBreakTheAddressAreEncoded) {
  if (OnNginx()) GTEST_SKIP() << "the static form refuses %-escaped values (docs/data-server.md)";
  // Unencoded, this version would end at the "&" and add a second ConfName to the next address,
  // and the "#" would cut off the rest.
  ServerFile("conf/PBSDK/config.txt", "Version=3&ConfName=other #x\n");
  FlennConf::SetAppIdentity("org.example.cube story", "2.0+beta");
  AddConf();
  Frame();
  ASSERT_EQ(FlennConf::GetString("Version"), "3&ConfName=other #x");
  // The stored version is sent only by a later check. With the default frequency of 0, an hour's
  // difference of 1 is enough for one.
  clock().SetStart(engine::DateTime{2026, 1, 1, 13, 0, 0});
  RemoveConf();
  AddConf();
  Frame();
  ASSERT_EQ(Checks(), 2);
  // The space becomes %20, but "+" stays as it is in these parameters.
  EXPECT_NE(http_->urls.back().find("&AppID=org.example.cube%20story&AppVersion=2.0+beta"),
            std::string::npos);
  EXPECT_TRUE(http_->urls.back().ends_with("&Version=3%26ConfName%3Dother%20%23x")) << http_->urls.back();
  // The server read it as the version and answered that it is current.
  EXPECT_EQ(FlennConf::GetInt("LastTimeUpdate"), 26010112);
}

}  // namespace
