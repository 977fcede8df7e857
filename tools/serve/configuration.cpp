/*
 * Builds the reply to a configuration request by reading text files in layers and merging their
 * entries into one ordered list. AnswerConfiguration drives this: it lists the layer paths from
 * the general to the specific, reads each, has ParseEntries turn the text into entries, and folds
 * those into the merged list through an EntryMerger. Only after the last layer does it look up the
 * version, which decides between the short "current" reply and the record built by FormatRecord.
 */
#include "tools/serve/configuration.h"

#include <map>

#include "tools/serve/served_file.h"

namespace serve {

namespace {

// The result is a view into the caller's text, so it must not outlive that text. '\r' counts as a
// blank, which is how a CRLF line loses its ending.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool HoldsRecordSeparator(std::string_view text) {
  return text.find_first_of("^|") != std::string_view::npos;
}

ConfigurationReply ServerError(std::string problem) {
  return {std::string(kConfigurationServerError), std::move(problem)};
}

// MergeEntry for many entries: an index by key keeps a file of n lines O(n log n).
class EntryMerger {
 public:
  // The vector is held by reference and must outlive the merger; entries added or removed
  // elsewhere would leave the index wrong. Positions are stored rather than pointers, so growth of
  // the vector does no harm.
  explicit EntryMerger(std::vector<ConfigurationEntry>& entries) : entries_(entries) {
    for (size_t i = 0; i < entries_.size(); ++i) index_.try_emplace(entries_[i].key, i);
  }
  void Merge(ConfigurationEntry entry) {
    // The new position is the current size, taken before the append. For A=1, B=2, A=3 the index
    // finds A at 0, and the list becomes A=3, B=2.
    auto [it, inserted] = index_.try_emplace(entry.key, entries_.size());
    if (inserted) {
      entries_.push_back(std::move(entry));
    } else {
      entries_[it->second].value = std::move(entry.value);
    }
  }

 private:
  std::vector<ConfigurationEntry>& entries_;
  std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace

EntriesParseResult ParseEntries(std::string_view text, const std::string& label) {
  EntriesParseResult result;
  EntryMerger merger(result.entries);
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;

    // Entries read so far are dropped, so a failed parse never hands back half a file.
    auto fail = [&](const std::string& reason) {
      result.entries.clear();
      result.error = label + ":" + std::to_string(lineNumber) + ": " + reason;
      return result;
    };
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected Key=Value");
    std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    if (key.empty()) return fail("empty key");
    if (HoldsRecordSeparator(key)) return fail("key \"" + std::string(key) + "\" holds '^' or '|'");
    if (HoldsRecordSeparator(value))
      return fail("value of \"" + std::string(key) + "\" holds '^' or '|'");
    merger.Merge({std::string(key), std::string(value)});
  }
  return result;
}

void MergeEntry(std::vector<ConfigurationEntry>& entries, ConfigurationEntry entry) {
  // Scans the list on each call, which suits a few entries.
  for (ConfigurationEntry& existing : entries) {
    if (existing.key == entry.key) {
      existing.value = std::move(entry.value);
      return;
    }
  }
  entries.push_back(std::move(entry));
}

std::string FormatRecord(const std::vector<ConfigurationEntry>& entries) {
  std::string record;
  for (const ConfigurationEntry& entry : entries) {
    // An empty record marks the first entry, since each entry adds at least its '^'.
    if (!record.empty()) record += '|';
    record += entry.key;
    record += '^';
    record += entry.value;
  }
  return record;
}

ConfigurationReply AnswerConfiguration(const std::filesystem::path& confFolder,
                                       const ConfigurationRequest& request) {
  // Each layer is a path and the name it has in problem reports (relative to the conf folder).
  struct Layer { std::filesystem::path path; std::string label; };
  const std::string& name = request.confName;
  // The required file must stay at index 0, as the loop below treats only that one's absence as an
  // unknown configuration.
  std::vector<Layer> layers = {{confFolder / name / "config.txt", name + "/config.txt"}};
  auto addLayer = [&](const std::string& relative) {
    layers.push_back({confFolder / name / relative, name + "/" + relative});
  };
  if (request.platform) addLayer("platform/" + *request.platform + ".txt");
  if (request.appId) {
    addLayer("app/" + *request.appId + ".txt");
    if (request.appVersion) addLayer("app/" + *request.appId + "/" + *request.appVersion + ".txt");
  }

  std::vector<ConfigurationEntry> merged;
  EntryMerger merger(merged);
  for (size_t i = 0; i < layers.size(); ++i) {
    ServedFile file = ReadServedFile(layers[i].path);
    if (file.status == ServedFile::Status::kMissing) {
      if (i == 0) return {std::string(kConfigurationUnknown), {}};
      continue;
    }
    if (file.status == ServedFile::Status::kUnreadable) return ServerError(file.error);
    EntriesParseResult parsed = ParseEntries(file.bytes, layers[i].label);
    if (!parsed.ok()) return ServerError(parsed.error);
    for (ConfigurationEntry& entry : parsed.entries) merger.Merge(std::move(entry));
  }

  std::string serverVersion;
  for (const ConfigurationEntry& entry : merged)
    if (entry.key == "Version") serverVersion = entry.value;
  // Without a version the app could never be told it is current and would take the data again
  // at every start.
  if (serverVersion.empty())
    return ServerError(name + ": no file of the configuration gives a non-empty Version");
  // An unset client version compares unequal to any string, so such a client gets the full record.
  if (request.clientVersion == serverVersion) return {std::string(kConfigurationCurrent), {}};
  return {FormatRecord(merged), {}};
}

}  // namespace serve
