/*
 * Stores 8-bit gray frames as raw 4:2:0 video and reads them back, with one lookup table for each
 * direction between gray and luma. Writing starts with Create, which checks the format and writes
 * the stream header; each Write then appends a marker, the luma rows and a fixed chroma block, and
 * Close reports whether the writes succeeded. Open parses the header and leaves the file at the
 * first frame, and each Read takes one frame from there. Both classes own their FILE*; a null
 * file_ means a closed writer or a broken stream.
 */
#include "frontend/tracker/y4m_video.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace tracker {
namespace {

constexpr int kMaxSide = 8192;
constexpr size_t kMaxHeaderLine = 4096;

// Gray (0..255) to limited-range luma (16..235) and back, one table each way.
const std::array<uint8_t, 256>& ToLuma() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    // Rounds to the nearest level: gray 0 gives 16, 128 gives 16 + 110 = 126, and 255 gives 235.
    for (int g = 0; g < 256; ++g) t[size_t(g)] = uint8_t(16 + std::lround(g * 219.0 / 255.0));
    return t;
  }();
  return table;
}

const std::array<uint8_t, 256>& FromLuma() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    // The clamp keeps luma outside 16..235 from wrapping in the 8-bit cast: 0 works out at -19 and
    // becomes 0, 255 at 278 and becomes 255. In range, 126 comes back as 128.
    for (int y = 0; y < 256; ++y)
      t[size_t(y)] = uint8_t(std::clamp<long>(std::lround((y - 16) * 255.0 / 219.0), 0, 255));
    return t;
  }();
  return table;
}

// One header line (without its line feed); false when the file ends first or the line is longer
// than any real header.
bool ReadLine(std::FILE* file, std::string& line) {
  line.clear();
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) return false;
    if (c == '\n') return true;
    // Bounds the memory a file without line feeds can take. The test follows the one for the line
    // feed, so a line of exactly 4096 characters still passes.
    if (line.size() >= kMaxHeaderLine) return false;
    line.push_back(char(c));
  }
}

bool ParseInt(const std::string& text, int& value) {
  // Nine digits always fit an int, so std::stoi cannot throw; signs and spaces are refused, and
  // `value` is left alone on failure.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return true;
}

// Each plane is halved per axis and rounded up, because the reader also takes odd sizes: 5x3 needs
// 2 * 3 * 2 = 12 bytes.
size_t ChromaBytes(const Y4mFormat& f) {
  return 2 * size_t((f.width + 1) / 2) * size_t((f.height + 1) / 2);
}

}  // namespace

std::unique_ptr<Y4mWriter> Y4mWriter::Create(const std::string& path, const Y4mFormat& format,
                                             std::string& error) {
  // The format checks come before the open, because "wb" would empty an existing file even for a
  // format that is then refused.
  if (format.width <= 0 || format.height <= 0 || format.width % 2 || format.height % 2 ||
      format.width > kMaxSide || format.height > kMaxSide) {
    error = path + ": a 4:2:0 video needs an even width and height up to " + std::to_string(kMaxSide) + ", not " +
            std::to_string(format.width) + "x" + std::to_string(format.height);
    return nullptr;
  }
  if (format.rateNumerator <= 0 || format.rateDenominator <= 0) {
    error = path + ": the frame rate must be positive";
    return nullptr;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return nullptr;
  }
  // The writer owns the file from here, so the failed return below closes it through the
  // destructor.
  std::unique_ptr<Y4mWriter> writer(new Y4mWriter(file, path, format));
  std::ostringstream header;
  header << "YUV4MPEG2 W" << format.width << " H" << format.height << " F" << format.rateNumerator << ":"
         << format.rateDenominator << " Ip A1:1 C420jpeg\n";
  const std::string text = header.str();
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return nullptr;
  }
  return writer;
}

// chroma_ is sized from format_, so the class must keep declaring format_ first.
Y4mWriter::Y4mWriter(std::FILE* file, std::string path, Y4mFormat format)
    : file_(file), path_(std::move(path)), format_(format), chroma_(ChromaBytes(format_), char(128)) {}

Y4mWriter::~Y4mWriter() {
  if (file_) std::fclose(file_);
}

bool Y4mWriter::Write(const cv::Mat& gray, std::string& error) {
  if (!file_ || gray.type() != CV_8UC1 || gray.cols != format_.width || gray.rows != format_.height) {
    error = path_ + ": a frame must be 8-bit gray of " + std::to_string(format_.width) + "x" +
            std::to_string(format_.height);
    return false;
  }
  const auto& luma = ToLuma();
  // Converting into a row buffer leaves the caller's picture unchanged, and going row by row
  // allows a Mat with gaps between its rows.
  std::vector<uint8_t> row(size_t(gray.cols));
  bool ok = std::fwrite("FRAME\n", 1, 6, file_) == 6;
  for (int y = 0; ok && y < gray.rows; ++y) {
    const uint8_t* in = gray.ptr<uint8_t>(y);
    for (int x = 0; x < gray.cols; ++x) row[size_t(x)] = luma[in[x]];
    ok = std::fwrite(row.data(), 1, row.size(), file_) == row.size();
  }
  ok = ok && std::fwrite(chroma_.data(), 1, chroma_.size(), file_) == chroma_.size();
  if (!ok) error = path_ + ": cannot be written (" + std::strerror(errno) + ")";
  return ok;
}

bool Y4mWriter::Close(std::string& error) {
  if (!file_) return true;
  // ferror still reports an earlier failed Write, so Close fails for it even when this flush
  // succeeds.
  const bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (!ok || closed != 0) {
    error = path_ + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

std::unique_ptr<Y4mReader> Y4mReader::Open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::string line;
  // The tenth character must be a space, which refuses a longer word such as "YUV4MPEG2X".
  if (!ReadLine(file, line) || line.rfind("YUV4MPEG2", 0) != 0 || (line.size() > 9 && line[9] != ' ')) {
    std::fclose(file);
    error = path + ": not a YUV4MPEG2 video (its first line must start with \"YUV4MPEG2\")";
    return nullptr;
  }
  // A header without F keeps the default 30:1, while a missing W or H stays 0 and fails the size
  // check after the loop.
  Y4mFormat format;
  std::istringstream params(line.substr(9));
  std::string p;
  std::string problem;
  while (problem.empty() && params >> p) {
    const std::string value = p.substr(1);
    switch (p[0]) {
      case 'W':
        if (!ParseInt(value, format.width)) problem = "width " + p;
        break;
      case 'H':
        if (!ParseInt(value, format.height)) problem = "height " + p;
        break;
      case 'F': {
        // "30000:1001" splits into 30000 and 1001. A zero on either side is refused, as
        // framesPerSecond() divides by the second.
        const size_t colon = value.find(':');
        if (colon == std::string::npos || !ParseInt(value.substr(0, colon), format.rateNumerator) ||
            !ParseInt(value.substr(colon + 1), format.rateDenominator) || format.rateNumerator == 0 ||
            format.rateDenominator == 0)
          problem = "frame rate " + p;
        break;
      }
      case 'C':
        // Only 4:2:0 (its chroma siting does not matter to the luma read here).
        if (value.rfind("420", 0) != 0) problem = "colour space " + p + " (only 4:2:0 is read)";
        break;
      case 'I':
        if (value != "p" && value != "?") problem = "interlacing " + p + " (only progressive frames are read)";
        break;
      default:
        break;  // aspect, comments and extensions do not change the pixels read
    }
  }
  if (problem.empty() && (format.width <= 0 || format.height <= 0 || format.width > kMaxSide ||
                          format.height > kMaxSide))
    problem = "frame size " + std::to_string(format.width) + "x" + std::to_string(format.height) + " (1 to " +
              std::to_string(kMaxSide) + " a side)";
  if (!problem.empty()) {
    std::fclose(file);
    error = path + ": cannot read the header's " + problem;
    return nullptr;
  }
  return std::unique_ptr<Y4mReader>(new Y4mReader(file, path, format));
}

Y4mReader::Y4mReader(std::FILE* file, std::string path, Y4mFormat format)
    : file_(file), path_(std::move(path)), format_(format), plane_(ChromaBytes(format_), '\0') {}

Y4mReader::~Y4mReader() {
  if (file_) std::fclose(file_);
}

std::optional<cv::Mat> Y4mReader::Read(std::string& error) {
  if (!file_) return std::nullopt;
  std::string line;
  // Looking one byte ahead tells a normal end, which leaves `error` alone, from a damaged frame.
  const int c = std::fgetc(file_);
  if (c == EOF) return std::nullopt;  // the end, between frames
  std::ungetc(c, file_);
  const std::string where = path_ + ": frame " + std::to_string(frames_ + 1);
  // Only the start is compared, so a marker may carry parameters. After a failure file_ is null,
  // and later calls return empty without a new error.
  if (!ReadLine(file_, line) || line.rfind("FRAME", 0) != 0) {
    error = where + ": no FRAME marker where the frame should start";
    std::fclose(file_);
    file_ = nullptr;
    return std::nullopt;
  }
  // A new Mat for each frame keeps earlier frames intact for the caller; its rows are contiguous,
  // so one fread fills it.
  cv::Mat gray(format_.height, format_.width, CV_8UC1);
  bool whole = std::fread(gray.data, 1, gray.total(), file_) == gray.total();
  // The chroma is read and dropped: this moves the file to the next marker and notices a file cut
  // inside these planes.
  whole = whole && std::fread(plane_.data(), 1, plane_.size(), file_) == plane_.size();
  if (!whole) {
    error = where + ": the file ends inside the frame";
    std::fclose(file_);
    file_ = nullptr;
    return std::nullopt;
  }
  cv::LUT(gray, cv::Mat(1, 256, CV_8UC1, const_cast<uint8_t*>(FromLuma().data())), gray);
  ++frames_;
  return gray;
}

}  // namespace tracker
