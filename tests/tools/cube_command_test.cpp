// `cubestory cube`: the printed net must carry the markers the camera tracker looks for, at the
// size it assumes, and refuse what it cannot print.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/imgcodecs.hpp>

#include "frontend/tracker/marker_detector.h"
#endif

namespace {

// An absolute path from the source folder, so the command finds the dataset wherever the test
// runs.
const std::string kDataset = std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml";

// Runs the built program as a user would and returns its status and output. The arguments are
// joined into one command line without quoting, so a path with a space in it would be split.
test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

#ifdef CUBESTORY_CAMERA_TRACKER

// Prints the sheet, then finds the markers in the picture with the tracker's own detector. That
// ties the printed size to what the detector sees, not to the numbers the printing code used.
TEST(CubeCommandTest, PngReadsBackEveryFaceMarkerAtItsPrintedSize) {
  // Two sizes, so that a marker drawn at a fixed size cannot pass.
  for (double size : {72.0, 50.0}) {
    test_support::TempFolder dir;
    auto run = Cubestory("cube --size " + std::to_string(size) + " --dataset " + kDataset +
                         " --out " + dir.Path("net.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    // The pHYs text below needs its length of 13 given: it holds zero bytes, at which a plain C
    // string would end. 0x2e23 is 11811, and the last byte, 1, sets the unit to the metre.
    std::string bytes = test_support::ReadFileBytes(dir.path() / "net.png");
    // 300 dpi recorded (11811 pixels per metre), so it prints at true scale.
    EXPECT_NE(bytes.find(std::string("pHYs\0\0\x2e\x23\0\0\x2e\x23\1", 13)), std::string::npos);
    cv::Mat page = cv::imread(dir.Path("net.png"), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(page.empty());
    // A4 at 300 dpi: 210 / 25.4 * 300 is 2480.3 and 297 / 25.4 * 300 is 3507.9, rounded to whole
    // pixels.
    EXPECT_EQ(page.cols, 2480);
    EXPECT_EQ(page.rows, 3508);
    auto markers = tracker::MarkerDetector().Detect(page);
    std::map<int, int> seen;
    // The marker covers three quarters of the cube's edge. At 72 mm that is 54 mm, or about 638
    // pixels at 300 dpi; at 50 mm it is 37.5 mm, or about 443.
    const double expectedSide = size * 0.75 / 25.4 * 300;
    for (const auto& m : markers) {
      ++seen[m.id];
      for (int k = 0; k < 4; ++k) {
        // The remainder joins the last corner to the first, so all four sides are measured and a
        // stretched marker fails.
        double side = cv::norm(m.corners[k] - m.corners[(k + 1) % 4]);
        EXPECT_NEAR(side, expectedSide, expectedSide * 0.01) << "marker " << m.id << " size " << size;
      }
    }
    // Comparing the counts as a whole catches a missing face, one printed twice and an id that
    // should not be there.
    EXPECT_EQ(seen, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}))
        << "size " << size;
  }
}

TEST(CubeCommandTest, SvgAndPdfAreWholeA4Pages) {
  test_support::TempFolder dir;
  ASSERT_EQ(Cubestory("cube --dataset " + kDataset + " --out " + dir.Path("net.svg")).status, 0);
  ASSERT_EQ(Cubestory("cube --dataset " + kDataset + " --out " + dir.Path("net.pdf")).status, 0);
  std::string svg = test_support::ReadFileBytes(dir.path() / "net.svg");
  EXPECT_NE(svg.find("width=\"210mm\" height=\"297mm\""), std::string::npos);
  EXPECT_NE(svg.find("FlennCube.Top  id 4"), std::string::npos);
  // The closing tag and its newline are 7 characters. Finding them at the very end shows that the
  // file was not cut short.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  std::string pdf = test_support::ReadFileBytes(dir.path() / "net.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  // The same A4 page in points, 72 to the inch: 210 / 25.4 * 72 is 595.276.
  EXPECT_NE(pdf.find("/MediaBox [0 0 595.276 841.89]"), std::string::npos);
  // The cross-reference offset points at the table itself.
  size_t start = pdf.rfind("startxref\n");
  // Must stop the test here, since adding 10 to npos would wrap round to a wrong position.
  ASSERT_NE(start, std::string::npos);
  // Skips the 10 characters of "startxref" and its newline. The number ends at the first character
  // that is not a digit.
  size_t offset = std::stoul(pdf.substr(start + 10));
  EXPECT_EQ(pdf.compare(offset, 5, "xref\n"), 0);
}

// The two strips fit together one way: each cut edge carries a letter, every letter twice (the two
// sides of one cube edge), and the sheet says which strip goes over which.
TEST(CubeCommandTest, TheSheetLettersTheEdgesThatMeetAndSaysHowToFold) {
  test_support::TempFolder dir;
  auto run = Cubestory("cube --size 60 --dataset " + kDataset + " --out " + dir.Path("net.svg"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("play with this cube: cubestory play --camera 0 --cube-size 60"), std::string::npos)
      << run.output;
  std::string svg = test_support::ReadFileBytes(dir.path() / "net.svg");
  std::map<std::string, int> letters;
  // Walks the text elements and counts those that hold a single character. Longer texts, such as
  // face names and folding instructions, are passed over, so a new one-character label on the
  // sheet would upset the count.
  for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    size_t open = svg.find('>', at) + 1, close = svg.find("</text>", open);
    std::string text = svg.substr(open, close - open);
    if (text.size() == 1) ++letters[text];
  }
  std::map<std::string, int> twice;
  // Two strips of three squares have 8 outer edges each, 16 in all. They meet in pairs, which
  // makes eight letters, A to H, used twice.
  for (char c = 'A'; c <= 'H'; ++c) twice[std::string(1, c)] = 2;
  EXPECT_EQ(letters, twice);
  EXPECT_NE(svg.find("Slide the U of Left, Back and Right over"), std::string::npos);
  EXPECT_NE(svg.find("the U of Top, Front and Bottom so that each lettered edge meets its twin"), std::string::npos);
}

TEST(CubeCommandTest, RefusesWhatItCannotPrint) {
  test_support::TempFolder dir;
  // A readable dataset with a flat image target only, so the refusal is about the missing cube and
  // not about the file.
  test_support::WriteFileBytes(dir.path() / "flat.xml",
                               "<TrackingDataset><ImageTarget name=\"A\" size=\"1 1\"/></TrackingDataset>");
  struct Case { std::string args; int status; std::string message; };
  // Status 2 goes with a request that is refused, status 1 with a good request whose file cannot
  // be written.
  const Case cases[] = {
      {"--size 150", 2, "does not print on A4"},
      {"--size 5", 2, "does not print on A4"},
      {"--out " + dir.Path("net.jpg"), 2, "must end in .pdf, .svg or .png"},
      {"--dataset " + dir.Path("missing.xml"), 2, "missing.xml: cannot be read"},
      {"--dataset " + dir.Path("flat.xml"), 2, "no cube target to print"},
      {"--out " + dir.Path("no/such/folder/net.pdf"), 1, "cannot be written"},
  };
  for (const auto& c : cases) {
    // Fills in the dataset, and below it the output, unless the case gives its own. Each command
    // then has just the one thing wrong with it.
    std::string args = c.args.find("--dataset") == std::string::npos ? "--dataset " + kDataset + " " + c.args : c.args;
    if (args.find("--out") == std::string::npos) args += " --out " + dir.Path("net.pdf");
    auto run = Cubestory("cube " + args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
  }
  // The cases without an output of their own all aim at this file, so a refusal must come before
  // anything is written.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "net.pdf"));
}

#else

// In a build without the camera tracker the command must say so and fail with 1. The output name
// has none of the accepted endings, yet this message is expected and not the one about endings.
TEST(CubeCommandTest, SaysTheTrackerIsMissing) {
  auto run = Cubestory("cube --out /dev/null");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no camera tracker"), std::string::npos) << run.output;
}

#endif

}  // namespace
