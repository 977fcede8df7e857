#pragma once
// Answers to the configuration request, from a folder of entries files:
//
//   <conf>/<ConfName>/config.txt                     the configuration (required)
//   <conf>/<ConfName>/platform/<PlatForm>.txt        overlay for one platform (optional)
//   <conf>/<ConfName>/app/<AppID>.txt                overlay for one app (optional)
//   <conf>/<ConfName>/app/<AppID>/<AppVersion>.txt   overlay for one app version (optional)
//
// Overlays apply in that order; a later entry replaces an earlier one's value in place, a new key
// is appended, which is how the app itself merges entries, so the order it caches is the order here.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serve {

// The reply bodies that are not data. A data reply always holds a '^', so it is never one of them.
inline constexpr std::string_view kConfigurationServerError = "-1";
inline constexpr std::string_view kConfigurationUnknown = "0";
inline constexpr std::string_view kConfigurationCurrent = "1";

struct ConfigurationEntry {
  std::string key;
  std::string value;
  bool operator==(const ConfigurationEntry&) const = default;
};

struct EntriesParseResult {
  std::vector<ConfigurationEntry> entries;
  std::string error;  // empty on success; otherwise "<label>:<line>: <reason>"
  bool ok() const { return error.empty(); }
};

// Reads an entries file: one "Key=Value" per line, split at the first '=', key and value trimmed
// of surrounding blanks; blank lines and lines starting with '#' are skipped; LF or CRLF line ends;
// a leading UTF-8 byte order mark is ignored. Keys must be non-empty, and neither keys nor values
// may hold '^' or '|', which would break the record format on the app's side.
EntriesParseResult ParseEntries(std::string_view text, const std::string& label);

// Replaces the value of an existing key in place, or appends the entry.
void MergeEntry(std::vector<ConfigurationEntry>& entries, ConfigurationEntry entry);

// "Key^Value" joined by '|', no '|' after the last entry.
std::string FormatRecord(const std::vector<ConfigurationEntry>& entries);

struct ConfigurationRequest {
  std::string confName;                    // a plain file name; the caller has checked it
  std::optional<std::string> platform;     // plain file names when set; the caller has checked
  std::optional<std::string> appId;
  std::optional<std::string> appVersion;   // only used together with appId
  std::optional<std::string> clientVersion;  // the "Version" the app holds
};

struct ConfigurationReply {
  std::string body;     // "-1", "0", "1" or the record text
  std::string problem;  // why the reply is "-1", for the server's own log
};

// "0" when <confFolder>/<confName>/config.txt does not exist; "-1" when a file of the
// configuration cannot be read or parsed, or the merged entries have no non-empty "Version";
// "1" when the merged "Version" equals the client's; otherwise the merged entries as a record.
ConfigurationReply AnswerConfiguration(const std::filesystem::path& confFolder,
                                       const ConfigurationRequest& request);

}  // namespace serve
