// Raw 4:2:0 video files: gray frames survive the round trip, the file is what players and a
// browser's fake camera read (header, frame markers, limited-range luma, neutral chroma), and a
// damaged file is refused with the frame and the reason rather than read past its end.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/tracker/y4m_video.h"
#include "tests/support/temp_folder.h"

namespace {

using tracker::Y4mReader;
using tracker::Y4mWriter;

// With a width of 64, each row carries on where the one above stopped: row 0 holds 0 to 63, row 1
// holds 64 to 127, and after four rows the 256 levels start again. The shift moves the whole
// pattern, so frames written with different shifts differ at every pixel and a repeated or swapped
// frame cannot pass for the right one.
cv::Mat Ramp(int width, int height, int shift) {
  cv::Mat m(height, width, CV_8UC1);
  // Every level from black to white, in every frame.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) m.at<uint8_t>(y, x) = uint8_t((x + 64 * y + shift) % 256);
  return m;
}

// The ASSERT macros return from this helper alone, which is why it returns void; after a failure
// here the calling test still runs on.
void WriteVideo(const std::string& path, int frames, int width = 64, int height = 36) {
  std::string error;
  auto writer = Y4mWriter::Create(path, {width, height, 15, 1}, error);
  ASSERT_TRUE(writer) << error;
  for (int i = 0; i < frames; ++i) ASSERT_TRUE(writer->Write(Ramp(width, height, 40 * i), error)) << error;
  ASSERT_TRUE(writer->Close(error)) << error;
}

TEST(Y4mVideoTest, FramesReadBackWithinOneGrayLevelAndTheFileIsPlainY4m) {
  test_support::TempFolder dir;
  const std::string path = dir.Path("v.y4m");
  WriteVideo(path, 3);
  const std::string bytes = test_support::ReadFileBytes(path);
  const std::string header = "YUV4MPEG2 W64 H36 F15:1 Ip A1:1 C420jpeg\n";
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  // Marker, full-size luma, then two chroma planes halved both ways: 6 + 2304 + 2 * 576 = 3462
  // bytes.
  const size_t frameBytes = 6 + 64 * 36 + 2 * 32 * 18;
  ASSERT_EQ(bytes.size(), header.size() + 3 * frameBytes);
  const std::string first = bytes.substr(header.size(), frameBytes);
  EXPECT_EQ(first.substr(0, 6), "FRAME\n");
  // Gray levels are stored as limited-range luma (black 16, white 235); the chroma is neutral.
  const cv::Mat ramp = Ramp(64, 36, 0);
  for (int i = 0; i < 64 * 36; ++i) {
    const int gray = ramp.data[i];
    // Gray 128 gives 109.93, rounded to 110, so the byte is 126. The cast to uint8_t matters where
    // char is signed: luma above 127 would otherwise compare as negative.
    ASSERT_EQ(uint8_t(first[size_t(6 + i)]), 16 + std::lround(gray * 219.0 / 255)) << "gray " << gray;
  }
  // The search starts just past the marker and luma, at byte 2310, and finding nothing means both
  // chroma planes hold 128 throughout.
  EXPECT_EQ(first.find_first_not_of(char(128), 6 + 64 * 36), std::string::npos);

  std::string error;
  auto reader = Y4mReader::Open(path, error);
  ASSERT_TRUE(reader) << error;
  EXPECT_EQ(reader->format().width, 64);
  EXPECT_EQ(reader->format().height, 36);
  EXPECT_DOUBLE_EQ(reader->format().framesPerSecond(), 15);
  for (int i = 0; i < 3; ++i) {
    auto frame = reader->Read(error);
    ASSERT_TRUE(frame) << "frame " << i << ": " << error;
    cv::Mat diff;
    // 256 grays share 220 luma levels, so the round trip cannot be exact: grays 3 and 4 are both
    // stored as 19. One luma step is about 1.16 grays, which keeps the rounding error within one
    // level.
    cv::absdiff(*frame, Ramp(64, 36, 40 * i), diff);
    double worst = 0;
    cv::minMaxLoc(diff, nullptr, &worst);
    EXPECT_LE(worst, 1) << "frame " << i;
  }
  // A clean end and a damaged frame both give no frame; only the empty error tells them apart. The
  // failed read is not counted in framesRead.
  EXPECT_FALSE(reader->Read(error));
  EXPECT_EQ(error, "") << "the end between frames is no error";
  EXPECT_EQ(reader->framesRead(), 3);
}

TEST(Y4mVideoTest, HeadersItCannotReadAreRefusedWithWhatIsWrong) {
  // Each expected text is a part of the message, not the whole. A missing H shows up as height 0,
  // while W-4 is refused as a value before any size is reported. The last header never reaches a
  // newline.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"RIFF....", "not a YUV4MPEG2 video"},
      {"YUV4MPEG2X W64 H36\n", "not a YUV4MPEG2 video"},
      {"YUV4MPEG2 W64 H36 F30:1 C444\n", "colour space C444 (only 4:2:0 is read)"},
      {"YUV4MPEG2 W64 H36 F30:1 It\n", "interlacing It"},
      {"YUV4MPEG2 W64 F30:1\n", "frame size 64x0"},
      {"YUV4MPEG2 W99999 H36\n", "frame size 99999x36"},
      {"YUV4MPEG2 W-4 H36\n", "width W-4"},
      {"YUV4MPEG2 W64 H36 F30:0\n", "frame rate F30:0"},
      {"YUV4MPEG2 W64 H36 F30\n", "frame rate F30"},
      {"YUV4MPEG2 W64 H36" + std::string(5000, ' '), "not a YUV4MPEG2 video"},
  };
  test_support::TempFolder dir;
  for (const auto& [content, expected] : table) {
    test_support::WriteFileBytes(dir.path() / "bad.y4m", content);
    // Declared afresh for each row, so a message left by the previous header cannot satisfy the
    // checks.
    std::string error;
    EXPECT_FALSE(Y4mReader::Open(dir.Path("bad.y4m"), error)) << content;
    EXPECT_NE(error.find(expected), std::string::npos) << content << " -> " << error;
    EXPECT_NE(error.find("bad.y4m"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(Y4mReader::Open(dir.Path("missing.y4m"), error));
  EXPECT_NE(error.find("missing.y4m: cannot be read"), std::string::npos) << error;
}

TEST(Y4mVideoTest, ADamagedFrameEndsTheStreamNamingTheFrame) {
  test_support::TempFolder dir;
  const std::string path = dir.Path("v.y4m");
  WriteVideo(path, 2);
  const std::string whole = test_support::ReadFileBytes(path);
  const size_t frameBytes = 6 + 64 * 36 + 2 * 32 * 18;
  const size_t headerBytes = whole.size() - 2 * frameBytes;
  // The first cut takes 100 bytes from the last chroma plane, leaving the second frame's marker
  // and luma whole. The other swaps six bytes for six, so the length stays right and only the
  // marker is wrong.
  const std::vector<std::pair<std::string, std::string>> table = {
      {whole.substr(0, whole.size() - 100), "frame 2: the file ends inside the frame"},
      {whole.substr(0, headerBytes + frameBytes) + "FRAMX\n" + whole.substr(headerBytes + frameBytes + 6),
       "frame 2: no FRAME marker"},
  };
  for (const auto& [content, expected] : table) {
    test_support::WriteFileBytes(dir.path() / "cut.y4m", content);
    std::string error;
    auto reader = Y4mReader::Open(dir.Path("cut.y4m"), error);
    ASSERT_TRUE(reader) << error;
    // The intact first frame must still be delivered; messages count frames from 1, so the next
    // one is frame 2.
    EXPECT_TRUE(reader->Read(error)) << error;
    EXPECT_FALSE(reader->Read(error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_FALSE(reader->Read(error)) << "a stream that ended stays ended";
  }
}

TEST(Y4mVideoTest, TheWriterRefusesWhat420CannotHold) {
  test_support::TempFolder dir;
  std::string error;
  // Chroma is stored at half the width and height, so an odd 641 has no whole number of chroma
  // columns.
  EXPECT_FALSE(Y4mWriter::Create(dir.Path("odd.y4m"), {641, 360, 30, 1}, error));
  EXPECT_NE(error.find("even width and height"), std::string::npos) << error;
  EXPECT_FALSE(Y4mWriter::Create(dir.Path("no/such/folder/v.y4m"), {640, 360, 30, 1}, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
  auto writer = Y4mWriter::Create(dir.Path("v.y4m"), {64, 36, 30, 1}, error);
  ASSERT_TRUE(writer) << error;
  // The size is right here and only the type is wrong; the next frame is the reverse. cv::Mat
  // takes rows first, so (36, 32) is 32 wide, while the message gives width first.
  EXPECT_FALSE(writer->Write(cv::Mat(36, 64, CV_8UC3), error)) << "colour frames are not what it stores";
  EXPECT_FALSE(writer->Write(cv::Mat(36, 32, CV_8UC1), error)) << "a frame of another size";
  EXPECT_NE(error.find("8-bit gray of 64x36"), std::string::npos) << error;
}

}  // namespace
