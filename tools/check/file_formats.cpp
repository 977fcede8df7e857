/*
 * Tells a media file's format by comparing its first bytes with fixed signatures, and sorts the
 * resulting names into audio, picture and decodable ones. SniffFileFormat reads the start of a
 * file and hands it to SniffFormat, where the first matching test decides. The predicates compare
 * against the exact strings returned there, so a renamed format must change in both places.
 */
#include "tools/check/file_formats.h"

#include <fstream>

namespace tools {

namespace {

// The length test comes first: it makes a short head a plain mismatch and keeps substr from
// throwing on an offset past the end.
bool At(std::string_view head, size_t offset, std::string_view magic) {
  return head.size() >= offset + magic.size() && head.substr(offset, magic.size()) == magic;
}

unsigned char Byte(std::string_view head, size_t i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : 0; }

}  // namespace

std::string SniffFormat(std::string_view head) {
  if (At(head, 0, "RIFF") && At(head, 8, "WAVE")) return "WAV";
  if (At(head, 0, "RIFF") && At(head, 8, "WEBP")) return "WebP";
  if (At(head, 0, "OggS")) {
    // The first page holds the codec's identification header right after the page header.
    size_t segments = Byte(head, 26);
    // Byte 26 counts the entries of the segment table that follows the 27 fixed header bytes, so
    // with one segment the codec header starts at 28.
    size_t body = 27 + segments;
    if (At(head, body, "\x01vorbis")) return "Ogg Vorbis";
    if (At(head, body, "OpusHead")) return "Ogg Opus";
    // The literal is split because the hex escape would otherwise take the F as another digit.
    if (At(head, body, "\x7f" "FLAC")) return "Ogg FLAC";
    if (At(head, body, "Speex")) return "Ogg Speex";
    return "Ogg";
  }
  if (At(head, 0, "ID3")) return "MP3";
  // An MPEG audio frame without a tag: eleven set sync bits, then layer III.
  if (Byte(head, 0) == 0xFF && (Byte(head, 1) & 0xE0) == 0xE0 && (Byte(head, 1) & 0x06) == 0x02) return "MP3";
  // A second byte of 0xF1 gives 0xF0 under this mask and is AAC; 0xFB has already returned as MP3.
  if (Byte(head, 0) == 0xFF && (Byte(head, 1) & 0xF6) == 0xF0) return "AAC";
  if (At(head, 0, "fLaC")) return "FLAC";
  if (At(head, 0, "FORM") && (At(head, 8, "AIFF") || At(head, 8, "AIFC"))) return "AIFF";
  if (At(head, 4, "ftyp")) return At(head, 8, "M4A") ? "M4A (AAC)" : "MP4";
  if (At(head, 0, "\x1a\x45\xdf\xa3")) return "WebM";
  if (At(head, 0, "\x89PNG\r\n\x1a\n")) return "PNG";
  if (Byte(head, 0) == 0xFF && Byte(head, 1) == 0xD8 && Byte(head, 2) == 0xFF) return "JPEG";
  if (At(head, 0, "GIF87a") || At(head, 0, "GIF89a")) return "GIF";
  if (At(head, 0, "BM")) return "BMP";
  if (At(head, 0, "II*\0") || At(head, 0, "MM\0*")) return "TIFF";
  if (At(head, 0, "<svg") || At(head, 0, "<?xml")) return "SVG";
  return "";
}

std::string SniffFileFormat(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "";
  char buffer[128];
  in.read(buffer, sizeof buffer);
  return SniffFormat(std::string_view(buffer, static_cast<size_t>(in.gcount())));
}

bool IsAudioFormat(const std::string& f) {
  return f == "WAV" || f.rfind("Ogg", 0) == 0 || f == "MP3" || f == "AAC" || f == "FLAC" || f == "AIFF" ||
         f == "M4A (AAC)" || f == "MP4" || f == "WebM";
}

bool IsPictureFormat(const std::string& f) {
  return f == "PNG" || f == "JPEG" || f == "GIF" || f == "WebP" || f == "BMP" || f == "TIFF" || f == "SVG";
}

bool IsReadableFormat(const std::string& f) { return f == "WAV" || f == "Ogg Vorbis" || f == "PNG" || f == "JPEG"; }

}  // namespace tools
