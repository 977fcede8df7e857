/*
 * Derives requests from the folders under the root, has AnswerRequest answer them, and stores the
 * bodies of the 200 answers as files. PublishStaticSite checks both folders, then runs one
 * Publisher over the three libraries and the configurations; each of these goes through Publish,
 * which fetches, and Write, which stores. An answer other than 200 adds a line to problems and the
 * run goes on. The first failed write sets error, and from then on Write does nothing.
 */
#include "tools/serve/static_site.h"

#include <fstream>
#include <optional>
#include <set>

#include "engine/platform/url_query.h"
#include "tools/serve/data_server.h"
#include "tools/serve/request_arguments.h"

namespace serve {

namespace {

namespace fs = std::filesystem;

// A name as a query value the reference server decodes back to itself.
std::string QueryText(const std::string& name) { return engine::UrlQueryValue(name); }

// Holds references only, so root, out and result must outlive it. Problems and the write error go
// straight into the caller's result.
class Publisher {
 public:
  Publisher(const fs::path& root, const fs::path& out, PublishResult& result)
      : root_(root), out_(out), result_(result) {}

  void Library(const std::string& address, const std::string& folder) {
    // A library the root does not have is skipped without a problem line.
    if (!fs::is_directory(root_ / folder)) return;
    Publish(address, "action=version", folder + "/version");
    std::vector<std::string> names;
    // version.txt is already covered by action=version, so it is not published again as a file.
    for (const std::string& name : FileNames(root_ / folder))
      if (name != "version.txt") names.push_back(name);
    for (const std::string& name : names) Publish(address, "action=file&arg=" + QueryText(name), folder + "/files/" + name);
    if (folder == "multicube") return;
    // The list, and a profile answer ("none" too) for every listed headset.
    std::optional<std::string> list = Publish(address, "action=file&arg=list", folder + "/files/list");
    if (!list || list->empty()) return;
    size_t at = 0;
    // For "A,B" the first pass ends at the comma and asks for A.conf; the second finds no comma,
    // takes the size 3 as the end and asks for B.conf; at is then 4 and the loop stops. A profile
    // that exists in the folder was written above and is written again here.
    while (at <= list->size()) {
      size_t comma = list->find(',', at);
      if (comma == std::string::npos) comma = list->size();
      std::string conf = list->substr(at, comma - at) + ".conf";
      Publish(address, "action=file&arg=" + QueryText(conf), folder + "/files/" + conf);
      at = comma + 1;
    }
  }

  void Configurations() {
    fs::path conf = root_ / "conf";
    if (!fs::is_directory(conf)) return;
    for (const std::string& name : FolderNames(conf)) {
      if (!fs::is_regular_file(conf / name / "config.txt")) continue;
      std::vector<std::string> platforms = {kStaticNone};
      for (const std::string& file : FileNames(conf / name / "platform"))
        if (file.ends_with(".txt")) platforms.push_back(file.substr(0, file.size() - 4));
      // A set, because an app can have both a file X.txt and a folder X, and its combinations
      // should be published once.
      std::set<std::string> apps = {kStaticNone};
      for (const std::string& file : FileNames(conf / name / "app"))
        if (file.ends_with(".txt")) apps.insert(file.substr(0, file.size() - 4));
      for (const std::string& folder : FolderNames(conf / name / "app")) apps.insert(folder);
      // Each platform is combined with each app and that app's versions. With two platform files
      // and one app that has one version file, there are 3 platforms and 1 + 2 app/version pairs,
      // so 9 records. The "@" app gets only the "@" version.
      for (const std::string& platform : platforms) {
        for (const std::string& app : apps) {
          std::vector<std::string> versions = {kStaticNone};
          if (app != kStaticNone)
            for (const std::string& file : FileNames(conf / name / "app" / app))
              if (file.ends_with(".txt")) versions.push_back(file.substr(0, file.size() - 4));
          for (const std::string& version : versions) Configuration(name, platform, app, version);
        }
      }
    }
  }

 private:
  void Configuration(const std::string& name, const std::string& platform, const std::string& app,
                     const std::string& version) {
    std::string query = "ConfName=" + QueryText(name);
    if (platform != kStaticNone) query += "&PlatForm=" + QueryText(platform);
    if (app != kStaticNone) query += "&AppID=" + QueryText(app);
    if (version != kStaticNone) query += "&AppVersion=" + QueryText(version);
    std::string folder = "conf/" + name + "/" + platform + "/" + app + "/" + version;
    std::optional<std::string> record = Publish("/check", query, folder + "/record");
    // A reply without '^', such as "-1", has no Version entry to look for.
    if (!record || record->find('^') == std::string::npos) return;
    // The reply is "1" exactly when the client holds the merged Version.
    std::string current;
    size_t at = 0;
    while (at <= record->size()) {
      size_t bar = record->find('|', at);
      if (bar == std::string::npos) bar = record->size();
      std::string_view entry(record->data() + at, bar - at);
      // "Version^" is 8 characters long, so "Version^12" gives "12". If the entry occurs more than
      // once, the last one counts.
      if (entry.starts_with("Version^")) current = std::string(entry.substr(8));
      at = bar + 1;
    }
    // The Version becomes part of a file name here, so one that holds '/', '\\' or NUL gets no
    // current file.
    if (!current.empty() && IsPlainFileName("current-" + current))
      Write(folder + "/current-" + current, "1");
  }

  // Writes the reference answer to `file` when it is a 200; its body, or nothing.
  std::optional<std::string> Publish(const std::string& path, const std::string& query, const std::string& file) {
    ServedAnswer answer = AnswerRequest(root_, path, query);
    if (answer.status != 200) {
      result_.problems.push_back(path + "?" + query + " answers " + std::to_string(answer.status) +
                                 ", not published" + (answer.problem.empty() ? "" : ": " + answer.problem));
      return std::nullopt;
    }
    // A 200 can still carry a problem for the operator; it is reported and the body is published
    // all the same.
    if (!answer.problem.empty()) result_.problems.push_back(answer.problem);
    Write(file, answer.body);
    return answer.body;
  }

  void Write(const std::string& relative, const std::string& bytes) {
    // Keeps the first error: a later write neither replaces its message nor adds files.
    if (!result_.error.empty()) return;
    fs::path target = out_ / relative;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream stream(target, std::ios::binary | std::ios::trunc);
    stream << bytes;
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the check
    // below.
    stream.close();
    if (ec || !stream) result_.error = "cannot write " + target.string();
  }

  // A folder that is missing or cannot be opened gives an empty list, so callers need not test for
  // platform or app folders first. The order is whatever the file system returns.
  static std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && IsPlainFileName(it->path().filename().string()))
        names.push_back(it->path().filename().string());
    return names;
  }
  static std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec)) names.push_back(it->path().filename().string());
    return names;
  }

  const fs::path& root_;
  const fs::path& out_;
  PublishResult& result_;
};

}  // namespace

PublishResult PublishStaticSite(const fs::path& root, const fs::path& out) {
  PublishResult result;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    result.error = "root " + root.string() + " is not a folder";
    return result;
  }
  // Starting from an empty folder keeps files of an earlier run from being served beside the new
  // ones.
  if (fs::exists(out, ec) && !fs::is_empty(out, ec)) {
    result.error = "output " + out.string() + " exists and is not empty";
    return result;
  }
  // This also succeeds when the empty folder is already there.
  fs::create_directories(out, ec);
  if (ec) {
    result.error = "cannot create " + out.string() + ": " + ec.message();
    return result;
  }
  Publisher publisher(root, out, result);
  publisher.Library("/PBSDK/MULTICUBE/", "multicube");
  publisher.Library("/PBSDK/HEADSETS2/", "headsets");
  publisher.Library("/PBSDK/HEADSETS2_Debug/", "headsets_debug");
  publisher.Configurations();
  return result;
}

}  // namespace serve
