// Each camera's calibration kept in the data folder under a name made from its label: the label
// never steers the path, a kept calibration comes back exactly (or scaled), and a file that cannot
// serve is passed over with a warning and left for the next calibration to replace.
#include "frontend/tracker/calibration_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace tracker {
namespace {

namespace fs = std::filesystem;

// A plausible calibration for 1280x720 frames, its matrix stored row by row: focal lengths at 0
// and 4, the picture's centre at 2 and 5. Values such as 0.0812 have no exact binary form, so
// comparing them after a save shows whether the text kept enough digits. The refusal cases search
// the encoded text for "1012.25" and "1280", so those numbers must change together with them.
CameraCalibration Calibrated(std::string label) {
  CameraCalibration c;
  c.label = std::move(label);
  c.width = 1280;
  c.height = 720;
  c.matrix = {1012.25, 0.125, 641.5, 0, 1010.75, 359.25, 0, 0, 1};
  c.distortion = {0.0812, -0.2031, 0.0011, -0.0007, 0.1093};
  c.rmsPixels = 0.31;
  return c;
}

// Every file under `root`, relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  // Folders are not listed, and generic_string gives forward slashes on every platform, so the
  // results can be compared with literal prefixes.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).generic_string());
  return files;
}

TEST(CalibrationStoreTest, ALabelNeverFormsThePath) {
  // The label with a null inside needs its length of 10 spelled out, or the string would end at
  // "nul". Labels like ".." and "-.-" hold no letter or digit at all, yet must still get names of
  // their own.
  const std::string labels[] = {"../../etc/passwd", "/etc/passwd", "a/b\\c:d", "..", ".", "", "Back Camera",
                                "back camera", "back-camera", "camera2 1, facing back", "Caméra arrière",
                                std::string("nul\0inside", 10), std::string(300, 'x'), "-.-"};
  std::set<std::string> paths;
  for (const std::string& label : labels) {
    SCOPED_TRACE(label);
    const std::string path = CalibrationFilePath(label);
    const std::string prefix = "camera-calibrations/";
    // Matching from position 0 makes this a starts-with test. It is an ASSERT because cutting the
    // prefix off below makes sense only if it is there.
    ASSERT_EQ(path.rfind(prefix, 0), 0u);
    const std::string name = path.substr(prefix.size());
    EXPECT_LE(name.size(), 60u);
    // No slash is allowed, so a name cannot add a folder level, and no capitals, so two names
    // cannot differ by case alone, which some file systems ignore.
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-."), std::string::npos);
    EXPECT_NE(name[0], '.');
    EXPECT_NE(name[0], '-');
    EXPECT_EQ(name.substr(name.size() - 5), ".json");
    // The first dot is the one of ".json", so the name cannot contain "..".
    EXPECT_EQ(name.find('.'), name.size() - 5);
    paths.insert(path);
  }
  // Labels that share their letters ("Back Camera", "back camera", "back-camera") keep apart.
  EXPECT_EQ(paths.size(), std::size(labels));
  // The name depends on the label alone; otherwise a later lookup would not find what was saved.
  EXPECT_EQ(CalibrationFilePath("Back Camera"), CalibrationFilePath("Back Camera"));

  // Whatever the label, what is kept lands in the store's own folder and nowhere else.
  test_support::TempFolder data;
  // The store's root lies one level inside the temporary folder, so a label that did steer the
  // path would be seen: data/camera-calibrations/../../escaped ends up beside "data", where
  // FilesUnder still looks. A file written to /tmp would show as a count below 2.
  CalibrationStore store(data.Path("data"));
  for (const std::string& label : {std::string("../../escaped"), std::string("/tmp/abs")})
    ASSERT_TRUE(store.Save(Calibrated(label))) << label;
  const auto files = FilesUnder(data.path());
  EXPECT_EQ(files.size(), 2u);
  for (const std::string& file : files) EXPECT_EQ(file.rfind("data/camera-calibrations/", 0), 0u) << file;
}

TEST(CalibrationStoreTest, AKeptCalibrationComesBackForItsCameraScaledToTheFramesShape) {
  test_support::TempFolder data;
  CalibrationStore store(data.Path());
  const CameraCalibration kept = Calibrated("Back Camera");
  ASSERT_TRUE(store.Save(kept));

  engine::LogCapture log;
  CameraLens same = store.LensFor("Back Camera", 1280, 720);
  EXPECT_TRUE(same.calibrated);
  EXPECT_EQ(same.calibration.matrix, kept.matrix);  // exactly: the text keeps every digit
  EXPECT_EQ(same.calibration.distortion, kept.distortion);
  EXPECT_EQ(same.calibration.rmsPixels, kept.rmsPixels);
  EXPECT_EQ(same.note, "");

  CameraLens half = store.LensFor("Back Camera", 640, 360);
  EXPECT_TRUE(half.calibrated);
  // Half the width halves the focal length, 1012.25 to 506.125. The distortion stays as it is,
  // since its coefficients apply to coordinates already divided by the focal length.
  EXPECT_DOUBLE_EQ(half.calibration.matrix[0], kept.matrix[0] / 2);
  EXPECT_DOUBLE_EQ(half.calibration.matrix[5], kept.matrix[5] / 2);
  EXPECT_EQ(half.calibration.distortion, kept.distortion);
  EXPECT_NE(half.note.find("scaled to 640x360"), std::string::npos) << half.note;
  EXPECT_TRUE(log.lines().empty());

  // Another camera has none of its own: the default lens, nothing to warn about.
  CameraLens other = store.LensFor("Front Camera", 1280, 720);
  EXPECT_FALSE(other.calibrated);
  EXPECT_EQ(other.calibration.matrix, DefaultCalibration(1280, 720).matrix);
  EXPECT_EQ(other.warning, "");
  EXPECT_TRUE(log.lines().empty());

  // Frames of another shape: a crop the numbers cannot follow.
  CameraLens upright = store.LensFor("Back Camera", 720, 1280);
  EXPECT_FALSE(upright.calibrated);
  EXPECT_EQ(upright.calibration.matrix, DefaultCalibration(720, 1280).matrix);
  EXPECT_NE(upright.warning.find("it is for 1280x720 frames and these are 720x1280"), std::string::npos)
      << upright.warning;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, upright.warning));

  // A new calibration replaces the kept one.
  CameraCalibration again = kept;
  // The label is still "Back Camera", so this save goes to the same file. There is one calibration
  // per camera, not one per frame shape: afterwards the upright frames are served and the 1280x720
  // ones are refused.
  again.width = 720;
  again.height = 1280;
  again.matrix = {1011, 0, 360, 0, 1011, 640, 0, 0, 1};
  ASSERT_TRUE(store.Save(again));
  EXPECT_TRUE(store.LensFor("Back Camera", 720, 1280).calibrated);
  EXPECT_FALSE(store.LensFor("Back Camera", 1280, 720).calibrated);
}

TEST(CalibrationStoreTest, AFileThatCannotServeIsPassedOverWithAWarningAndKept) {
  const std::string good = EncodeCalibration(Calibrated("Back Camera"));
  // Changes the first match in a copy of the good text. If `from` is not found,
  // std::string::replace throws, so a case cannot quietly test an unchanged file.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  CameraCalibration three = Calibrated("Back Camera");
  three.distortion = {0.08, -0.2, 0.001};
  // Encoding does not check the number of coefficients, which is how a file with three can be
  // made; the refusal comes on reading.
  const std::string threeCoefficients = EncodeCalibration(three);
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"empty", "", "JSON object expected"},
      {"cut short", good.substr(0, good.size() / 2), "JSON object expected"},
      {"not an object", "[1, 2, 3]", "JSON object expected"},
      {"no label", replaced("\"camera\"", "\"label\""), "\"camera\""},
      {"another camera's", replaced("\"Back Camera\"", "\"Front Camera\""), "camera \"Front Camera\""},
      {"eight numbers", replaced("1012.25,", ""), "camera_matrix must be 9 numbers"},
      {"a word for a number", replaced("1012.25", "\"wide\""), "camera_matrix must be 9 numbers"},
      {"no camera's focal", replaced("1012.25", "1.5"), "does not describe a camera"},
      {"fractional size", replaced("1280", "1280.5"), "whole numbers"},
      {"three coefficients", threeCoefficients, "4, 5 or 8 numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempFolder data;
    // The file goes where the store will look for this label, even when its content names another
    // camera.
    const fs::path file = data.path() / CalibrationFilePath("Back Camera");
    fs::create_directories(file.parent_path());
    test_support::WriteFileBytes(file, c.text);
    // A fresh capture for each case keeps an earlier case's warning from satisfying the check
    // below.
    engine::LogCapture log;
    CameraLens lens = CalibrationStore(data.Path()).LensFor("Back Camera", 1280, 720);
    EXPECT_FALSE(lens.calibrated);
    EXPECT_EQ(lens.calibration.matrix, DefaultCalibration(1280, 720).matrix);
    EXPECT_NE(lens.warning.find(c.why), std::string::npos) << lens.warning;
    EXPECT_NE(lens.warning.find(file.string()), std::string::npos) << lens.warning;
    EXPECT_NE(lens.warning.find("calibrate the camera again"), std::string::npos) << lens.warning;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, lens.warning));
    // Looking up a lens must leave the refused file byte for byte as it was.
    EXPECT_EQ(test_support::ReadFileBytes(file), c.text);
  }
}

TEST(CalibrationStoreTest, ACalibrationNoCameraHasIsNotKept) {
  test_support::TempFolder data;
  CalibrationStore store(data.Path());
  CameraCalibration wrong = Calibrated("Back Camera");
  wrong.matrix[2] = 5000;  // the centre outside the picture
  engine::FileStatus saved = store.Save(wrong);
  EXPECT_FALSE(saved);
  EXPECT_NE(saved.error.find("does not describe a camera"), std::string::npos) << saved.error;
  // The values are checked before anything touches the disk, so not even the folder is made.
  EXPECT_FALSE(fs::exists(data.path() / "camera-calibrations"));
}

}  // namespace
}  // namespace tracker
