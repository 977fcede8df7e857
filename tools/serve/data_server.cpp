#include "tools/serve/data_server.h"

#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "tools/serve/bounded_server.h"
#include "tools/serve/byte_ranges.h"
#include "tools/serve/configuration.h"
#include "tools/serve/request_arguments.h"
#include "tools/serve/served_file.h"
#include "tools/serve/server_thread.h"

namespace serve {

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";

struct Reply {
  int status = 200;
  std::string contentType = kText;
  std::string body;
  std::string problem;  // for the problem log; never sent to the client
};

Reply TextReply(int status, std::string body, std::string problem = {}) {
  return {status, kText, std::move(body) + (status == 200 ? "" : "\n"), std::move(problem)};
}

Reply BadRequest(const std::string& why) { return TextReply(400, "bad request: " + why); }
Reply NotFound(const std::string& what) { return TextReply(404, "not found: " + what); }
Reply ServerFault(std::string problem) {
  return TextReply(500, "server error (see the server's log)", std::move(problem));
}

const char* ContentTypeFor(const std::string& fileName) {
  if (fileName.ends_with(".xml")) return "application/xml";
  if (fileName.ends_with(".conf")) return "application/json";
  return "application/octet-stream";
}

// A decoded request path that has dot segments, backslashes or NUL is refused outright. No path
// segment names a file today, but a path that tries to climb is never a mistake worth a 404.
bool IsSafePath(const std::string& path) {
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view segment(path.data() + start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

// ',' separates the list, and the app sends a name back in its next requests (percent-encoding
// all but letters, digits and - . _ ~ +); only characters that travel unchanged in a URL query,
// whoever the client, are listed.
bool IsListableHeadsetName(const std::string& name) {
  if (!IsPlainFileName(name)) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
  });
}

// Printable ASCII stays, everything else becomes %XX: the log is one line per request, whatever
// the client sent.
std::string PrintableTarget(const std::string& target) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string printable;
  for (unsigned char c : target) {
    if (c > 0x20 && c < 0x7f) {
      printable += static_cast<char>(c);
    } else {
      printable += '%';
      printable += kHex[c >> 4];
      printable += kHex[c & 0xf];
    }
  }
  return printable.empty() ? "-" : printable;
}

// Reads a file argument of a request: present, and a plain file name.
struct FileArgument {
  std::string name;
  std::optional<Reply> refusal;
};

FileArgument RequireFileName(const QueryParameters& query, const std::string& parameter) {
  std::optional<std::string> value = query.Get(parameter);
  if (!value) return {{}, BadRequest("missing parameter \"" + parameter + "\"")};
  if (!IsPlainFileName(*value))
    return {{}, BadRequest("parameter \"" + parameter + "\" is not a plain file name")};
  return {*value, std::nullopt};
}

// An optional file argument: absent or empty means not given; otherwise a plain file name.
struct OptionalFileArgument {
  std::optional<std::string> name;
  std::optional<Reply> refusal;
};

OptionalFileArgument OptionalFileName(const QueryParameters& query, const std::string& parameter) {
  std::optional<std::string> value = query.Get(parameter);
  if (!value || value->empty()) return {};
  if (!IsPlainFileName(*value))
    return {std::nullopt, BadRequest("parameter \"" + parameter + "\" is not a plain file name")};
  return {*value, std::nullopt};
}

Reply ServeFile(const std::filesystem::path& folder, const std::string& folderLabel,
                const std::string& name) {
  ServedFile file = ReadServedFile(folder / name);
  if (file.status == ServedFile::Status::kMissing) return NotFound(folderLabel + "/" + name);
  if (file.status == ServedFile::Status::kUnreadable) return ServerFault(file.error);
  return {200, ContentTypeFor(name), std::move(file.bytes), {}};
}

// version.txt holds the version text; its trailing line ends are an editor's, not the version's.
Reply ServeVersion(const std::filesystem::path& folder, const std::string& folderLabel) {
  ServedFile file = ReadServedFile(folder / "version.txt");
  if (file.status == ServedFile::Status::kMissing) return NotFound(folderLabel + "/version.txt");
  if (file.status == ServedFile::Status::kUnreadable) return ServerFault(file.error);
  std::string version = std::move(file.bytes);
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();
  // An empty version equals the headset library's "never downloaded" version, so a fresh app
  // would never download anything; refuse it rather than serve it.
  if (version.empty()) return ServerFault(folderLabel + "/version.txt is empty");
  return TextReply(200, std::move(version));
}

std::optional<Reply> CheckAction(const std::optional<std::string>& action) {
  if (!action) return BadRequest("missing parameter \"action\"");
  if (*action != "version" && *action != "file")
    return BadRequest("unknown action \"" + *action + "\" (expected version or file)");
  return std::nullopt;
}

Reply AnswerDataset(const std::filesystem::path& folder, const QueryParameters& query) {
  const std::string label = "multicube";
  std::optional<std::string> action = query.Get("action");
  if (auto refusal = CheckAction(action)) return *refusal;
  if (!std::filesystem::is_directory(folder)) return NotFound(label + "/");
  if (*action == "version") return ServeVersion(folder, label);
  FileArgument arg = RequireFileName(query, "arg");
  if (arg.refusal) return *arg.refusal;
  return ServeFile(folder, label, arg.name);
}

Reply HeadsetList(const std::filesystem::path& folder, const std::string& label) {
  std::vector<std::string> names;
  std::string problems;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string fileName = it->path().filename().string();
    if (!fileName.ends_with(".thumb") || !it->is_regular_file(ec)) continue;
    std::string name = fileName.substr(0, fileName.size() - std::string(".thumb").size());
    if (IsListableHeadsetName(name)) {
      names.push_back(std::move(name));
    } else {
      if (!problems.empty()) problems += "; ";
      problems += label + "/" + fileName +
                  " is not listed: a headset name may only hold letters, digits and - . _ ~";
    }
  }
  if (ec) return ServerFault("cannot list " + label + "/: " + ec.message());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
  Reply reply = TextReply(200, std::move(list));
  reply.problem = std::move(problems);
  return reply;
}

Reply AnswerHeadsets(const std::filesystem::path& folder, const std::string& label,
                     const QueryParameters& query) {
  std::optional<std::string> action = query.Get("action");
  if (auto refusal = CheckAction(action)) return *refusal;
  if (!std::filesystem::is_directory(folder)) return NotFound(label + "/");
  if (*action == "version") return ServeVersion(folder, label);
  FileArgument arg = RequireFileName(query, "arg");
  if (arg.refusal) return *arg.refusal;
  if (arg.name == "list") return HeadsetList(folder, label);
  Reply reply = ServeFile(folder, label, arg.name);
  // A listed headset without a profile answers "none", as the app expects; a name that is not a
  // headset at all stays a 404.
  if (reply.status == 404 && arg.name.ends_with(".conf")) {
    std::string stem = arg.name.substr(0, arg.name.size() - std::string(".conf").size());
    if (!stem.empty() && std::filesystem::is_regular_file(folder / (stem + ".thumb")))
      return TextReply(200, "none");
  }
  return reply;
}

Reply AnswerConfigurationRequest(const std::filesystem::path& folder, const QueryParameters& query) {
  FileArgument confName = RequireFileName(query, "ConfName");
  if (confName.refusal) return *confName.refusal;
  OptionalFileArgument platform = OptionalFileName(query, "PlatForm");
  if (platform.refusal) return *platform.refusal;
  OptionalFileArgument appId = OptionalFileName(query, "AppID");
  if (appId.refusal) return *appId.refusal;
  OptionalFileArgument appVersion = OptionalFileName(query, "AppVersion");
  if (appVersion.refusal) return *appVersion.refusal;

  ConfigurationRequest request{confName.name, platform.name, appId.name, appVersion.name,
                               query.Get("Version")};
  ConfigurationReply answer = AnswerConfiguration(folder, request);
  // Every configuration answer is a 200: "-1" and "0" are replies the app reads, not failures.
  return TextReply(200, std::move(answer.body), std::move(answer.problem));
}

Reply Answer(const std::filesystem::path& root, const std::string& path, std::string_view rawQuery) {
  if (!IsSafePath(path)) return BadRequest("path has a . or .. segment, '\\' or NUL");
  QueryParameters::ParseResult query = QueryParameters::Parse(rawQuery);
  if (!query.ok()) return BadRequest(query.error);

  if (path == "/PBSDK/MULTICUBE/") return AnswerDataset(root / "multicube", query.parameters);
  if (path == "/PBSDK/HEADSETS2/")
    return AnswerHeadsets(root / "headsets", "headsets", query.parameters);
  if (path == "/PBSDK/HEADSETS2_Debug/")
    return AnswerHeadsets(root / "headsets_debug", "headsets_debug", query.parameters);
  if (path == "/check") return AnswerConfigurationRequest(root / "conf", query.parameters);
  return NotFound("no such address");
}

// Slices the answer by the request's Range header, by the rules of byte_ranges.h (those of the
// production server). The library applies `request.ranges` to the body after the handler
// returns, so they are replaced here by the decided, concrete ones (or cleared): the request
// object the library hands out as const is its own non-const local, so writing it is sound.
void LimitRanges(const httplib::Request& request, httplib::Response& response) {
  httplib::Ranges& ranges = const_cast<httplib::Request&>(request).ranges;
  if (ranges.empty()) return;
  RangeAnswer answer = response.status == 200 ? AnswerRanges(ranges, response.body.size()) : RangeAnswer{};
  ranges.clear();  // error texts are never sliced, nor a whole answer
  if (answer.kind == RangeAnswer::Kind::kWhole) return;
  if (answer.kind == RangeAnswer::Kind::kUnsatisfiable) {
    std::string size = std::to_string(response.body.size());
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + size);
    response.set_content("range not satisfiable: no range starts within the " + size + " bytes\n", kText);
    return;
  }
  for (const ByteRange& range : answer.ranges)
    ranges.emplace_back(static_cast<ssize_t>(range.first), static_cast<ssize_t>(range.last));
  response.status = 206;
}

}  // namespace

void AllowEveryOrigin(httplib::Response& response) {
  response.set_header("Access-Control-Allow-Origin", "*");
  response.set_header("Cross-Origin-Resource-Policy", "cross-origin");
}

ServedAnswer AnswerRequest(const std::filesystem::path& root, const std::string& path, std::string_view rawQuery) {
  Reply reply;
  try {
    reply = Answer(root, path, rawQuery);
  } catch (const std::exception& e) {
    reply = ServerFault(std::string("unexpected failure: ") + e.what());
  }
  return {reply.status, std::move(reply.contentType), std::move(reply.body), std::move(reply.problem)};
}

struct DataServer::Impl {
  std::filesystem::path root;
  ConnectionLimits limits;
  std::mutex sinkMutex;  // guards the sinks and serialises their calls
  LineSink requestLog;
  LineSink problemLog;
  ServerThread thread;

  void LogRequest(const std::string& line) {
    std::lock_guard lock(sinkMutex);
    if (requestLog) requestLog(line);
  }
  void LogProblem(const std::string& line) {
    std::lock_guard lock(sinkMutex);
    if (problemLog) problemLog(line);
  }

  void Handle(const httplib::Request& request, httplib::Response& response) {
    Reply reply;
    try {
      size_t questionMark = request.target.find('?');
      std::string_view rawQuery;
      if (questionMark != std::string::npos) rawQuery = std::string_view(request.target).substr(questionMark + 1);
      reply = Answer(root, request.path, rawQuery);
    } catch (const std::exception& e) {  // a file system call that throws must not kill a worker
      reply = ServerFault(std::string("unexpected failure: ") + e.what());
    }
    if (!reply.problem.empty()) LogProblem(reply.problem);
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType.c_str());
    LimitRanges(request, response);
  }
};

DataServer::DataServer(std::filesystem::path root) : impl_(std::make_unique<Impl>()) {
  impl_->root = std::move(root);
}

DataServer::~DataServer() { Stop(); }

void DataServer::SetRequestLog(LineSink sink) {
  std::lock_guard lock(impl_->sinkMutex);
  impl_->requestLog = std::move(sink);
}

void DataServer::SetConnectionLimits(const ConnectionLimits& limits) { impl_->limits = limits; }

void DataServer::SetProblemLog(LineSink sink) {
  std::lock_guard lock(impl_->sinkMutex);
  impl_->problemLog = std::move(sink);
}

StartResult DataServer::Start(const std::string& host, int port) {
  if (impl_->thread.running()) return {0, "the server is already running"};
  std::error_code ec;
  std::filesystem::path root = std::filesystem::canonical(impl_->root, ec);
  if (ec || !std::filesystem::is_directory(root, ec))
    return {0, "root " + impl_->root.string() + " is not a folder"};
  impl_->root = root;

  auto server = std::make_unique<BoundedServer>(impl_->limits);
  Impl* impl = impl_.get();
  server->Get(".*", [impl](const httplib::Request& request, httplib::Response& response) {
    impl->Handle(request, response);
  });
  AnswerGetAndHeadOnly(*server, "method not allowed: the data server answers GET and HEAD only\n");
  server->set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    AllowEveryOrigin(response);
  });
  server->SetRefusalLog([impl](const std::string& method, const std::string& target, int status) {
    impl->LogRequest((method.empty() ? "-" : PrintableTarget(method)) + " " + PrintableTarget(target) + " " +
                     std::to_string(status));
  });
  server->set_logger([impl](const httplib::Request& request, const httplib::Response& response) {
    const std::string method = request.method.empty() ? "-" : request.method;
    impl->LogRequest(method + " " + PrintableTarget(request.target) + " " +
                     std::to_string(response.status));
  });
  return impl_->thread.Start(std::move(server), host, port);
}

void DataServer::Stop() { impl_->thread.Stop(); }

}  // namespace serve
