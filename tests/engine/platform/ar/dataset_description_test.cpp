/*
 * Tests the reading of tracker dataset descriptions, first from XML text in memory and then from a
 * pair of files on disk. A good description yields the image targets, the cube targets and a list
 * of trackables derived from both, while bad XML yields an error string that starts with the name
 * passed in and a position. The file test reuses the cube document, so its two trackables are
 * expected there as well.
 */
#include "engine/platform/ar/dataset_description.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace engine {
namespace {

const char* const kCube = R"(<?xml version="1.0" encoding="UTF-8"?>
<TrackingDataset version="1">
  <ImageTarget name="FlennCube.Front" size="0.072 0.072"/>
  <ImageTarget name="FlennCube.Back" size="0.072 0.072"/>
  <ImageTarget name="FlennCube.Left" size="0.072 0.072"/>
  <ImageTarget name="FlennCube.Right" size="0.072 0.072"/>
  <ImageTarget name="FlennCube.Top" size="0.072 0.072"/>
  <ImageTarget name="FlennCube.Bottom" size="0.072 0.072"/>
  <ImageTarget name="Poster" size="0.2 0.3"/>
  <CubeTarget name="FlennCube">
    <Part name="FlennCube.Front" translation="0 0 0.036" rotation="0 0 0"/>
    <Part name="FlennCube.Back" translation="0 0 -0.036" rotation="0 180 0"/>
    <Part name="FlennCube.Left" translation="-0.036 0 0" rotation="0 -90 0"/>
    <Part name="FlennCube.Right" translation="0.036 0 0" rotation="0 90 0"/>
    <Part name="FlennCube.Top" translation="0 0.036 0" rotation="-90 0 0"/>
    <Part name="FlennCube.Bottom" translation="0 -0.036 0" rotation="90 0 0"/>
  </CubeTarget>
</TrackingDataset>
)";

TEST(ParseDatasetDescription, ReadsACubeOfSixFacesAsOneTrackable) {
  DatasetParseResult r = ParseDatasetDescription(kCube, "FlennCube.xml");
  ASSERT_TRUE(r) << r.error;
  const DatasetDescription& d = *r.description;
  // Seven are expected because the six faces stay listed as image targets even though the cube
  // uses them.
  ASSERT_EQ(d.imageTargets.size(), 7u);
  EXPECT_EQ(d.imageTargets[6].name, "Poster");
  EXPECT_EQ(d.imageTargets[6].size, Vector2(0.2f, 0.3f));
  EXPECT_EQ(d.imageTargets[6].line, 9);
  ASSERT_EQ(d.cubeTargets.size(), 1u);
  const DatasetCubeTarget& cube = d.cubeTargets[0];
  ASSERT_EQ(cube.parts.size(), 6u);
  EXPECT_EQ(cube.parts[2].name, "FlennCube.Left");
  EXPECT_EQ(cube.parts[2].translation, Vector3(-0.036f, 0, 0));
  EXPECT_EQ(cube.parts[4].rotation, Vector3(-90, 0, 0));
  // The faces are tracked as the cube; an image target outside every cube is its own trackable.
  ASSERT_EQ(d.trackables.size(), 2u);
  // Images outside cubes come before cubes: seven image targets less six faces leaves Poster, then
  // FlennCube follows.
  EXPECT_EQ(d.trackables[0].name, "Poster");
  EXPECT_EQ(d.trackables[0].kind, DatasetTargetKind::Image);
  EXPECT_EQ(d.trackables[1].name, "FlennCube");
  EXPECT_EQ(d.trackables[1].kind, DatasetTargetKind::Cube);
}

TEST(ParseDatasetDescription, RefusesBadDescriptionsSayingWhatAndWhere) {
  const std::string head = "<TrackingDataset>\n";
  const std::string face = "  <ImageTarget name=\"F\" size=\"1 1\"/>\n";
  struct Case {
    std::string xml;
    std::string error;
  };
  // Positions are line and column, both counted from 1. Elements indented by two spaces start at
  // column 3 and parts indented by four at column 5. The unclosed ImageTarget is reported at 2:36
  // because its line has 35 characters and the newline after them is the last character of the
  // text. Two of the cube messages carry a line but no column.
  const Case cases[] = {
      {"", "d.xml:1:1: not a well-formed XML document: No document element found"},
      {head + "  <ImageTarget name=\"F\" size=\"1 1\">\n", "d.xml:2:36: not a well-formed XML document: Start-end tags mismatch"},
      {"<Dataset/>", "d.xml:1:1: the root element is <Dataset>; a dataset description is a <TrackingDataset> element"},
      {"<TrackingDataset version=\"2\"/>", "d.xml:1:1: unsupported dataset version '2' (this tracker reads version 1)"},
      {"<TrackingDataset/>", "d.xml:1:1: the dataset describes no targets"},
      {head + "  <Marker name=\"M\"/>\n</TrackingDataset>",
       "d.xml:2:3: unknown element <Marker> (expected ImageTarget or CubeTarget)"},
      {head + "  <ImageTarget size=\"1 1\"/>\n</TrackingDataset>", "d.xml:2:3: a <ImageTarget> has no name"},
      {head + "  <ImageTarget name=\"F\"/>\n</TrackingDataset>", "d.xml:2:3: ImageTarget 'F' has no size attribute"},
      {head + "  <ImageTarget name=\"F\" size=\"1\"/>\n</TrackingDataset>",
       "d.xml:2:3: ImageTarget 'F': size must be two positive numbers (width height), found '1'"},
      {head + "  <ImageTarget name=\"F\" size=\"1 -1\"/>\n</TrackingDataset>",
       "d.xml:2:3: ImageTarget 'F': size must be two positive numbers (width height), found '1 -1'"},
      {head + "  <ImageTarget name=\"F\" size=\"1 nan\"/>\n</TrackingDataset>",
       "d.xml:2:3: ImageTarget 'F': size must be two positive numbers (width height), found '1 nan'"},
      {head + "  <ImageTarget name=\"F\" size=\"1 1\" colour=\"red\"/>\n</TrackingDataset>",
       "d.xml:2:3: <ImageTarget> has an unknown attribute 'colour'"},
      {head + face + face + "</TrackingDataset>", "d.xml:3:3: a target named 'F' is already described at line 2"},
      {head + face + "  <CubeTarget name=\"C\"/>\n</TrackingDataset>", "d.xml:3: CubeTarget 'C' has no parts"},
      {head + face + "  <CubeTarget name=\"C\">\n    <Part name=\"G\" translation=\"0 0 1\" rotation=\"0 0 0\"/>\n"
                     "  </CubeTarget>\n</TrackingDataset>",
       "d.xml:4: CubeTarget 'C': part 'G' names no ImageTarget of this dataset"},
      {head + face + "  <CubeTarget name=\"C\">\n    <Part name=\"F\" translation=\"0 0\" rotation=\"0 0 0\"/>\n"
                     "  </CubeTarget>\n</TrackingDataset>",
       "d.xml:4:5: CubeTarget 'C', part 'F': translation must be three numbers (x y z), found '0 0'"},
      {head + face + "  <CubeTarget name=\"C\">\n    <Part name=\"F\" translation=\"0 0 1\"/>\n"
                     "  </CubeTarget>\n</TrackingDataset>",
       "d.xml:4:5: CubeTarget 'C', part 'F': no rotation attribute"},
      {head + face + "  <CubeTarget name=\"C\">\n    <Part name=\"F\" translation=\"0 0 1\" rotation=\"0 0 0\"/>\n"
                     "    <Part name=\"F\" translation=\"0 0 1\" rotation=\"0 0 0\"/>\n  </CubeTarget>\n</TrackingDataset>",
       "d.xml:5:5: CubeTarget 'C' uses part 'F' twice (first at line 4)"},
      {head + face + "  <CubeTarget name=\"C\">\n    <Face name=\"F\"/>\n  </CubeTarget>\n</TrackingDataset>",
       "d.xml:4:5: unknown element <Face> in CubeTarget 'C' (expected Part)"},
  };
  for (const Case& c : cases) {
    DatasetParseResult r = ParseDatasetDescription(c.xml, "d.xml");
    EXPECT_FALSE(r) << c.xml;
    EXPECT_EQ(r.error, c.error) << c.xml;
  }
}

TEST(ReadDatasetFiles, NeedsBothFilesAndNamesTheMissingOne) {
  test_support::TempFolder dir;
  const std::string xml = dir.Path("FlennCube.xml");
  const std::string dat = DatasetDataPathFor(xml);
  EXPECT_EQ(dat, dir.Path("FlennCube.dat"));

  // Nothing exists yet, so both files are missing, and the description is the one reported.
  EXPECT_EQ(ReadDatasetFiles(xml, dat).error, "Cannot read dataset description '" + xml + "': no such file");
  test_support::WriteFileBytes(xml, kCube);
  EXPECT_EQ(ReadDatasetFiles(xml, dat).error, "Cannot read dataset data '" + dat + "': no such file");
  // The folder itself exists but is not a file, which gets its own message instead of the one for
  // a missing path.
  EXPECT_EQ(ReadDatasetFiles(xml, dir.Path()).error, "Cannot read dataset data '" + dir.Path() + "': not a file");
  // The length is passed because the first byte is zero: built from the literal alone, the string
  // would end there and the file would be empty.
  test_support::WriteFileBytes(dat, std::string("\x00\x01\x02", 3));
  DatasetParseResult r = ReadDatasetFiles(xml, dat);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.description->trackables.size(), 2u);

  test_support::WriteFileBytes(xml, "<TrackingDataset>");
  // The document is 17 characters long, and the error points at the last of them.
  EXPECT_EQ(ReadDatasetFiles(xml, dat).error,
            xml + ":1:17: not a well-formed XML document: Start-end tags mismatch");
}

}  // namespace
}  // namespace engine
