#pragma once
// Serves a built web form (`cubestory serve --web DIR`): the folder's files for GET and HEAD, a
// folder's index.html for the folder, with the types a browser needs (application/wasm for the
// program, so it compiles while it downloads), the cross-origin isolation headers
// (Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy: require-corp) and gzip
// for the compressible types when the browser accepts it. Nothing outside the folder is reachable:
// a path with a ".." part, a NUL or a link leading out is 404.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "tools/serve/data_server.h"

namespace serve {

// The Content-Type for a file name, by its extension; application/octet-stream when unknown.
std::string WebContentType(std::string_view fileName);
// Whether answers of this type are worth compressing (text, JSON, JavaScript, wasm).
bool Compressible(std::string_view contentType);
// gzip of `data` (a complete stream with header and trailer).
std::string Gzip(std::string_view data);

class WebSiteServer {
 public:
  explicit WebSiteServer(std::filesystem::path root);
  ~WebSiteServer();
  WebSiteServer(const WebSiteServer&) = delete;
  WebSiteServer& operator=(const WebSiteServer&) = delete;

  void SetRequestLog(LineSink sink);
  // Binds host:port (0 picks a free port) and serves on background threads until Stop().
  StartResult Start(const std::string& host, int port);
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace serve
