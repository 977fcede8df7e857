#pragma once
// What a media file is, told from its first bytes rather than its name: authors rename files,
// and export tools pick extensions freely, so a clip called .wav may hold MP3 data.
#include <filesystem>
#include <string>
#include <string_view>

namespace tools {

// The format's usual name ("WAV", "Ogg Vorbis", "MP3", "PNG", ...), or empty when the bytes
// match none of the formats known here.
std::string SniffFormat(std::string_view head);
// The same for a file's first bytes; empty when it cannot be read.
std::string SniffFileFormat(const std::filesystem::path& file);

bool IsAudioFormat(const std::string& format);
bool IsPictureFormat(const std::string& format);
// Whether the program decodes the format: WAV and Ogg Vorbis clips, PNG and JPEG pictures.
bool IsReadableFormat(const std::string& format);

}  // namespace tools
