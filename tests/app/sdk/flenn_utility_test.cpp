/*
 * Checks the SDK's small key-value store, its number parsing and its screen measures against a
 * headless platform. Each key is one file whose whole content is the value as text, so the tests
 * can compare bytes on disk with what the typed getters return. Getters fall back to an empty
 * string or zero, while setters report success in their result. The measures are computed from the
 * platform's current size and density, which a test therefore sets before each call.
 */
#include "app/sdk/flenn_utility.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "tests/support/temp_folder.h"

namespace {

using FlennCube::FlennUtility;
using Clicker = FlennUtility::FlennClicker;

// Gives each test its own empty data folder and a headless platform that writes into it.
class FlennUtilityTest : public ::testing::Test {
 protected:
  FlennUtilityTest() : platform_(engine::Platform::Headless()) { platform_->SetDataFolder(data_.Path()); }

  std::filesystem::path PrefFile(const std::string& key) const {
    return data_.path() / "pbsdkdata" / "playerprefs" / key;
  }
  // Walks the whole data folder, so a leftover temporary file is counted wherever it lies.
  int FileCount() const {
    int n = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data_.path()))
      n += entry.is_regular_file();
    return n;
  }

  // Declared before the platform: it exists when the constructor passes its path on, and it is
  // destroyed after the platform that uses it.
  test_support::TempFolder data_;
  // Held by pointer so that a test can drop the platform while the fixture lives on.
  std::unique_ptr<engine::Platform> platform_;
};

// A missing key is a normal state and not an error: reads return defaults, log nothing and create
// no folder. ReadString is the call that tells a missing key from an empty value.
TEST_F(FlennUtilityTest, MissingKeysReadAsDefaultsWithoutCreatingTheFolder) {
  engine::LogCapture log;
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "");
  EXPECT_FALSE(FlennUtility::ReadString("FlennHeadsetVersion").has_value());
  EXPECT_EQ(FlennUtility::GetInt("HeadsetCompatibilityCheckTime"), 0);
  EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 0.0f);
  EXPECT_FALSE(std::filesystem::exists(data_.path() / "pbsdkdata"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(FlennUtilityTest, AFirstWriteCreatesTheFoldersAndTheFileHoldsJustTheValue) {
  ASSERT_TRUE(FlennUtility::SetInt("HeadsetCompatibilityCheckTime", 20261223).ok);
  // The file holds the bare digits, with no line end or type mark, and the UTF-8 bytes below must
  // come back unchanged too.
  EXPECT_EQ(test_support::ReadFileBytes(PrefFile("HeadsetCompatibilityCheckTime")), "20261223");
  EXPECT_EQ(FlennUtility::GetInt("HeadsetCompatibilityCheckTime"), 20261223);

  ASSERT_TRUE(FlennUtility::SetString("FlennHeadsetVersion", "v7 \xC3\xA9").ok);
  EXPECT_EQ(test_support::ReadFileBytes(PrefFile("FlennHeadsetVersion")), "v7 \xC3\xA9");
  // The new value is shorter than the old one, so a write that did not replace the file whole
  // would leave a tail behind.
  ASSERT_TRUE(FlennUtility::SetString("FlennHeadsetVersion", "8").ok);  // replaced whole
  EXPECT_EQ(FlennUtility::GetString("FlennHeadsetVersion"), "8");
  EXPECT_EQ(FileCount(), 2);  // no temporary file left beside them
}

// The values span tiny, huge and negative numbers, and the comparison is exact.
TEST_F(FlennUtilityTest, FloatsReadBackExactlyWhatWasWritten) {
  for (float value : {0.072f, 1.0f, -0.5f, 0.1f, 1e-7f, 3.4e38f, 123456.789f}) {
    ASSERT_TRUE(FlennUtility::SetFloat("cubeScaleFactor", value).ok);
    EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), value)
        << test_support::ReadFileBytes(PrefFile("cubeScaleFactor"));
  }
  FlennUtility::SetFloat("cubeScaleFactor", 0.072f);
  // The text is a short decimal that reads back as the same float, not a long expansion of its
  // binary value.
  EXPECT_EQ(test_support::ReadFileBytes(PrefFile("cubeScaleFactor")), "0.072");
}

// The store keeps no type. A number getter parses whatever text is there and gives 0 when that
// fails, without changing the file.
TEST_F(FlennUtilityTest, TextThatIsNotANumberReadsAsZeroButStaysReadableAsText) {
  ASSERT_TRUE(FlennUtility::SetString("cubeScaleFactor", "abc").ok);
  EXPECT_EQ(FlennUtility::GetInt("cubeScaleFactor"), 0);
  EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 0.0f);
  EXPECT_EQ(FlennUtility::GetString("cubeScaleFactor"), "abc");
  // Numbers written by hand with blanks and grouping still read.
  FlennUtility::SetString("FlennTargetCoreCheckTime", " 26122310\n");
  EXPECT_EQ(FlennUtility::GetInt("FlennTargetCoreCheckTime"), 26122310);
  FlennUtility::SetString("cubeScaleFactor", "1,000.25");
  EXPECT_EQ(FlennUtility::GetFloat("cubeScaleFactor"), 1000.25f);
}

// The whole text must be one decimal integer, apart from blanks around it and one sign. 2147483647
// is accepted and 2147483648 gives no value instead of wrapping round.
TEST(FlennUtilityParse, Integers) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"42", 42},
      {"  42\n", 42},
      {"+7", 7},
      {"-15", -15},
      {"-2147483648", INT_MIN},
      {"2147483647", INT_MAX},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"4 2", std::nullopt},
      {"0x10", std::nullopt},
      {"1.0", std::nullopt},
      {"+", std::nullopt},
      {"--1", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FlennUtility::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// Commas are skipped once a digit has been read, so "1,,000" is 1000 while ",5" is refused.
// Hexadecimal, inf and nan are refused, and so is 1e40, which is too large for a float.
TEST(FlennUtilityParse, Floats) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"0.072", 0.072f},
      {" -0.5 ", -0.5f},
      {"+2", 2.0f},
      {"1,234.5", 1234.5f},
      {"1,,000", 1000.0f},
      {"1e-3", 1e-3f},
      {"2.5E+2", 250.0f},
      {"5.", 5.0f},
      {".5", 0.5f},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e", std::nullopt},
      {"+-5", std::nullopt},
      {",5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e40", std::nullopt},
      {".", std::nullopt},
      {"0x1p3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FlennUtility::ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(FlennUtilityTest, KeysThatAreNotPlainFileNamesAreRefusedAndTouchNothing) {
  // The last key is built with an explicit length of 3, because a plain literal would end at the
  // zero byte and turn into the ordinary key "x".
  const std::string refused[] = {"", ".", "..", "a/b", "../outside", "/abs", "a\\b", std::string("x\0y", 3)};
  for (const std::string& key : refused) {
    // A new capture for each key starts the count again at zero.
    engine::LogCapture log;
    EXPECT_FALSE(FlennUtility::SetString(key, "1").ok) << key;
    EXPECT_FALSE(FlennUtility::SetInt(key, 1).ok) << key;
    EXPECT_FALSE(FlennUtility::SetFloat(key, 1).ok) << key;
    EXPECT_EQ(FlennUtility::GetString(key), "");
    EXPECT_EQ(FlennUtility::GetInt(key), 0);
    // One error line for each of the five calls above, three writes and two reads.
    ASSERT_EQ(log.lines().size(), 5u) << key;
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.level, engine::LogLevel::Error);
      EXPECT_NE(line.text.find("refused"), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find('\0'), std::string::npos);  // shown escaped
    }
  }
  EXPECT_EQ(FileCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(data_.path() / "pbsdkdata"));
  // Plain names that merely look odd are ordinary keys.
  EXPECT_TRUE(FlennUtility::SetString("..x", "1").ok);
  EXPECT_TRUE(FlennUtility::SetString("a b", "2").ok);
  EXPECT_EQ(FlennUtility::GetString("..x"), "1");
  EXPECT_TRUE(std::filesystem::exists(PrefFile("a b")));
}

TEST_F(FlennUtilityTest, NoPlatformMeansDefaultsAndAnError) {
  // Calls made without a platform must still return: the read gives its default and the write
  // reports failure, each with one log line.
  platform_.reset();
  engine::LogCapture log;
  EXPECT_EQ(FlennUtility::GetInt("cubeScaleFactor"), 0);
  EXPECT_FALSE(FlennUtility::SetInt("cubeScaleFactor", 1).ok);
  EXPECT_EQ(log.lines().size(), 2u);
}

// The longer side is reported as x whichever way the device is held, in centimetres. 1920 px at
// 400 dpi are 4.8 inches or 12.19 cm, 1080 px are 6.86 cm, and z is the diagonal, about 13.99 cm.
// GetResolution keeps the order as held.
TEST_F(FlennUtilityTest, ScreenSizeIsInLandscapeTermsWhateverTheOrientation) {
  platform_->headlessScreen()->SetSize(1080, 1920);
  platform_->headlessScreen()->SetDpi(400);
  engine::Vector3 size = FlennUtility::GetActualLadscapeScreenSize();
  EXPECT_FLOAT_EQ(size.x, 1920.0f / 400 * 2.54f);
  EXPECT_FLOAT_EQ(size.y, 1080.0f / 400 * 2.54f);
  EXPECT_FLOAT_EQ(size.z, std::sqrt(size.x * size.x + size.y * size.y));
  EXPECT_EQ(FlennUtility::GetResolution(), engine::Vector2(1080, 1920));
}

TEST_F(FlennUtilityTest, AndroidUsesTheDisplaysOwnDensityOtherPlatformsTheScreenDpi) {
  platform_->headlessScreen()->SetSize(2000, 1000);
  platform_->headlessScreen()->SetDpi(400);
  ASSERT_TRUE(platform_->headlessDevice()->SetDisplayDpi(engine::Vector2(500, 250)));
  // Off Android the display's own density is ignored although it has been set.
  EXPECT_EQ(FlennUtility::GetDPI(), engine::Vector2(400, 400));  // desktop
  platform_->headlessDevice()->SetPlatform(engine::DevicePlatform::Android);
  EXPECT_EQ(FlennUtility::GetDPI(), engine::Vector2(500, 250));
  engine::Vector3 size = FlennUtility::GetActualLadscapeScreenSize();
  EXPECT_FLOAT_EQ(size.x, 1000.0f / 250 * 2.54f);  // the y density makes the longer side here
  EXPECT_FLOAT_EQ(size.y, 2000.0f / 500 * 2.54f);
}

TEST_F(FlennUtilityTest, LensAdjustmentFollowsTheScreenWidth) {
  // 1120 px at 254 dpi: 11.2 cm wide, the reference Android width.
  platform_->headlessScreen()->SetSize(1120, 630);
  platform_->headlessScreen()->SetDpi(254);
  EXPECT_NEAR(FlennUtility::GetAdjustment(FlennUtility::ANDROID_WIDTH), 0.0f, 1e-5f);
  // The result is the relative difference from the reference width times the lens position: (11.2
  // - 10.4) / 10.4 is about 0.077 of it.
  float wider = FlennUtility::GetAdjustment(FlennUtility::IPHONE_WIDTH);
  EXPECT_NEAR(wider, (11.2f - 10.4f) / 10.4f * FlennUtility::DEFAULT_LENS_POS, 1e-5f);
  EXPECT_GT(wider, 0);
  // A screen narrower than the reference gives a negative offset, here about -0.133.
  EXPECT_NEAR(FlennUtility::GetAdjustment(12.0f, 2.0f), (11.2f - 12.0f) / 12.0f * 2.0f, 1e-5f);
  // A reference width of 0 gives 0 and not a division by zero.
  EXPECT_EQ(FlennUtility::GetAdjustment(0.0f), 0.0f);
}

// The middle itself belongs to the left button. With a width of 1081 the integer half is 540, so
// 540.25 already counts as right, though it lies left of the true middle at 540.5.
TEST_F(FlennUtilityTest, ButtonSideSplitsAtHalfTheWidthInWholePixels) {
  platform_->headlessScreen()->SetSize(1080, 1920);
  EXPECT_EQ(FlennUtility::WhichButtonClicked({540, 0, 0}), Clicker::LEFT_BUTTON);
  EXPECT_EQ(FlennUtility::WhichButtonClicked({540.5f, 0, 0}), Clicker::RIGHT_BUTTON);
  EXPECT_EQ(FlennUtility::WhichButtonClicked({0, 0, 0}), Clicker::LEFT_BUTTON);
  platform_->headlessScreen()->SetSize(1081, 1920);  // half is 540, not 540.5
  EXPECT_EQ(FlennUtility::WhichButtonClicked({540.25f, 0, 0}), Clicker::RIGHT_BUTTON);
}

// The editor flag is still set when the platform changes, and the mobile check must answer true
// regardless.
TEST_F(FlennUtilityTest, Predicates) {
  engine::HeadlessDevice& device = *platform_->headlessDevice();
  EXPECT_FALSE(FlennUtility::IsMobileDevice());
  EXPECT_FALSE(FlennUtility::IsEditor());
  device.SetEditor(true);
  EXPECT_TRUE(FlennUtility::IsEditor());
  device.SetPlatform(engine::DevicePlatform::Android);
  EXPECT_TRUE(FlennUtility::IsMobileDevice());
  device.SetPlatform(engine::DevicePlatform::IOS);
  EXPECT_TRUE(FlennUtility::IsMobileDevice());

  engine::Touch touch;
  // A touch counts in its first phase only, so one press is not handled again while the finger
  // moves or lifts.
  for (auto phase : {engine::TouchPhase::Moved, engine::TouchPhase::Stationary, engine::TouchPhase::Ended,
                     engine::TouchPhase::Canceled}) {
    touch.phase = phase;
    EXPECT_FALSE(FlennUtility::IsValidTouch(touch));
  }
  touch.phase = engine::TouchPhase::Began;
  EXPECT_TRUE(FlennUtility::IsValidTouch(touch));
  EXPECT_EQ(FlennUtility::GetDebugString("lens"), "Flenn_lens");
}

}  // namespace
