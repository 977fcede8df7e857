#pragma once
// The reference data server: answers the app's dataset, headset and configuration requests from a
// folder, over HTTP. The folder layout and the protocol are in docs/data-server.md.
//
// Every answer is read from the folder at request time, so files can be replaced while it runs
// (write the data files first and version.txt last, or a client may see the new version with the
// old files). Nothing outside the folder is ever opened: every request argument that names a file
// must be a plain file name, or the request is refused with 400.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tools/serve/bounded_server.h"
#include "tools/serve/server_thread.h"

namespace serve {

// Receives one line of text. The server calls its sinks from its worker threads, but never two
// calls at once, so a sink needs no locking of its own.
using LineSink = std::function<void(const std::string& line)>;

// The answer the server gives to a GET of `path` with the raw query `rawQuery` (the text after
// '?'), without a connection: the static form of the protocol is published from these.
struct ServedAnswer {
  int status = 0;
  std::string contentType;
  std::string body;
  std::string problem;  // for the operator, never sent
};
ServedAnswer AnswerRequest(const std::filesystem::path& root, const std::string& path, std::string_view rawQuery);

// The data is public and read with plain GETs (no credentials, no headers of the page's own, so a
// browser asks no preflight): every answer, errors included, may be read by a page of any origin,
// also by one that is cross-origin isolated (require-corp), as the web form's page is. Without
// these a browser hands the page a network failure instead of the answer.
void AllowEveryOrigin(httplib::Response& response);

class DataServer {
 public:
  explicit DataServer(std::filesystem::path root);
  ~DataServer();  // stops the server
  DataServer(const DataServer&) = delete;
  DataServer& operator=(const DataServer&) = delete;

  // One line per answered request, "<METHOD> <path+query> <status>", written once the answer
  // has been sent. Bytes of the target that are not printable ASCII appear as %XX, so a request
  // cannot put control characters into the log.
  void SetRequestLog(LineSink sink);
  // One line per problem on the server's side (an unreadable file, a broken configuration, a
  // headset name that cannot be listed), saying which file and why.
  void SetProblemLog(LineSink sink);

  // How long a connection may take to send a request, to take an answer, and to stay idle
  // between requests (the defaults suit the app's servers). Takes effect at the next Start().
  void SetConnectionLimits(const ConnectionLimits& limits);

  // Binds host:port (port 0 picks a free one) and serves on background threads until Stop().
  // Fails when the root is not a folder, the address cannot be bound, or it is already running.
  StartResult Start(const std::string& host, int port);
  // Stops accepting, finishes the requests in flight and returns; no sink is called afterwards.
  // Harmless when not running.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace serve
