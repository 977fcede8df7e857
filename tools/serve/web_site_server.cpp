/*
 * Answers GET and HEAD requests with the files of one folder, adding isolation headers and, where
 * the HTTP library would not, gzip. Start makes the root canonical, since Resolve compares
 * canonical paths, then sets the handler, the method filter and the logger before it hands the
 * server to its thread. A request goes through Handle: address to file, file to type, then the
 * body, compressed or plain. Requests may run on several threads, so the gzip cache and the calls
 * to the log sink each have a mutex; the root and the sink setting have none and must be settled
 * before serving begins.
 */
#include "tools/serve/web_site_server.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "tools/serve/bounded_server.h"
#include "tools/serve/server_thread.h"

namespace serve {

namespace {

// Keys are lower case and keep the dot, the form in which WebContentType looks them up.
const std::map<std::string, std::string, std::less<>>& Types() {
  static const std::map<std::string, std::string, std::less<>> types = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},         {".json", "application/json"},
      {".yaml", "text/yaml; charset=utf-8"}, {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},           {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},                 {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},               {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},                 {".ttf", "font/ttf"},
      {".svg", "image/svg+xml"},             {".ico", "image/x-icon"},
      {".webm", "video/webm"},               {".mp4", "video/mp4"}};
  return types;
}

// The file a request path names under `root`, or empty when it names none (or leads out).
std::filesystem::path Resolve(const std::filesystem::path& root, const std::string& path) {
  // A NUL would end the name early in the system calls, so the file opened would not be the one
  // checked here.
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return {};
  std::filesystem::path relative;
  size_t start = 1;
  // Runs once for "/" too, with an empty part, which leaves `relative` empty and so names the
  // root. "/a//b/./c" becomes a/b/c.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") relative /= part;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::error_code ec;
  // Follows links and fails when nothing exists there, so the comparison below sees the real place
  // of the file.
  std::filesystem::path file = std::filesystem::canonical(root / relative, ec);
  if (ec) return {};
  // A folder without an index.html fails here and ends as not found; there is no listing.
  if (std::filesystem::is_directory(file, ec)) file = std::filesystem::canonical(file / "index.html", ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return {};
  // A link inside the folder may point anywhere; only what stays under the root is served.
  auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // The comparison goes by path component, not by character: with the root /srv/site, the file
  // /srv/site2/a differs at "site2" and is refused. It holds only for a canonical root.
  if (rootEnd != root.end()) return {};
  return file;
}

// The types the HTTP library compresses on its own.
bool LibraryCompresses(std::string_view type) {
  // Keep this in step with the library: Handle compresses what is missing here, so a type that the
  // library does handle could be compressed twice. Of the types in the table, only
  // application/wasm is left to Handle.
  return (type.starts_with("text/") && !type.starts_with("text/event-stream")) || type == "image/svg+xml" ||
         type.starts_with("application/json") || type.starts_with("application/javascript") ||
         type.starts_with("application/xml");
}

}  // namespace

std::string WebContentType(std::string_view fileName) {
  // The last dot counts, and case does not: "app.min.JS" gives ".js".
  size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string extension(fileName.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = Types().find(extension);
  return it == Types().end() ? "application/octet-stream" : it->second;
}

bool Compressible(std::string_view type) {
  return type.starts_with("text/") || type.starts_with("application/json") || type == "application/wasm" ||
         type == "application/xml" || type == "image/svg+xml";
}

// Empty means failure, as even empty input gives a header and trailer; Handle then sends the plain
// body.
std::string Gzip(std::string_view data) {
  z_stream stream{};
  // 15 window bits + 16: a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // With room for the worst case, a single deflate call with Z_FINISH can complete the stream.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

struct WebSiteServer::Impl {
  std::filesystem::path root;
  LineSink requestLog;
  std::mutex logMutex;
  ServerThread thread;
  // Compressed files, kept while the file keeps its size and time.
  struct Compressed {
    std::uintmax_t size;
    std::filesystem::file_time_type time;
    std::string gzip;
  };
  // Guards `cache`, which is keyed by resolved path: a rebuilt file replaces its entry instead of
  // adding one.
  std::mutex cacheMutex;
  std::map<std::string, Compressed> cache;

  void Handle(const httplib::Request& request, httplib::Response& response) {
    // Every answer, errors included, so the page stays isolated whatever it loads.
    response.set_header("Cross-Origin-Opener-Policy", "same-origin");
    response.set_header("Cross-Origin-Embedder-Policy", "require-corp");
    response.set_header("Cross-Origin-Resource-Policy", "same-origin");
    response.set_header("X-Content-Type-Options", "nosniff");
    std::filesystem::path file = Resolve(root, request.path);
    if (file.empty()) {
      response.status = 404;
      response.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's flags alone, so this catches a
    // file that did not open, such as one removed since Resolve.
    if (!in.good() && !in.eof()) {
      response.status = 500;
      response.set_content("cannot read the file\n", "text/plain; charset=utf-8");
      return;
    }
    const std::string type = WebContentType(file.filename().string());
    // The site changes with each build: the browser asks again rather than keeping an old program.
    response.set_header("Cache-Control", "no-cache");
    // The HTTP library compresses text, JSON and XML by itself (gzip or brotli, as the browser
    // accepts); the program it leaves alone, so that one is compressed here, once per build.
    if (Compressible(type) && !LibraryCompresses(type)) {
      // Set for the plain answer too, so that a cache between does not hand the gzip form to a
      // client that did not ask for it.
      response.set_header("Vary", "Accept-Encoding");
      if (request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
        std::string gzip = Compressed(file, body);
        if (!gzip.empty()) {
          response.set_header("Content-Encoding", "gzip");
          response.set_content(std::move(gzip), type);
          return;
        }
      }
    }
    response.set_content(std::move(body), type);
  }

  std::string Compressed(const std::filesystem::path& file, const std::string& body) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    auto time = std::filesystem::last_write_time(file, ec);
    // Held during compression, so simultaneous first requests for a file compress it once. The
    // result is returned as a copy, because another request may replace the entry after the lock
    // is released.
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = cache.find(file.string());
    if (it != cache.end() && it->second.size == size && it->second.time == time) return it->second.gzip;
    std::string gzip = Gzip(body);
    cache[file.string()] = {size, time, gzip};
    return gzip;
  }
};

WebSiteServer::WebSiteServer(std::filesystem::path root) : impl_(std::make_unique<Impl>()) {
  impl_->root = std::move(root);
}

// The explicit Stop matters: `cache` and its mutex are declared after `thread` and so destroyed
// before it, while a request could still be using them.
WebSiteServer::~WebSiteServer() { Stop(); }

void WebSiteServer::SetRequestLog(LineSink sink) { impl_->requestLog = std::move(sink); }

StartResult WebSiteServer::Start(const std::string& host, int port) {
  if (impl_->thread.running()) return {0, "the server is already running"};
  std::error_code ec;
  std::filesystem::path root = std::filesystem::canonical(impl_->root, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) return {0, "site " + impl_->root.string() + " is not a folder"};
  impl_->root = root;
  auto server = std::make_unique<BoundedServer>(ConnectionLimits{});
  Impl* impl = impl_.get();
  server->Get(".*", [impl](const httplib::Request& request, httplib::Response& response) {
    impl->Handle(request, response);
  });
  AnswerGetAndHeadOnly(*server, "method not allowed\n");
  server->set_logger([impl](const httplib::Request& request, const httplib::Response& response) {
    if (!impl->requestLog) return;
    std::lock_guard<std::mutex> lock(impl->logMutex);
    std::string target;
    // Control characters and bytes outside ASCII become "?", so a decoded line break in a path
    // cannot start a second log line: "/a", a newline and "b" are logged as "/a?b".
    for (char c : request.path) target += (c >= 0x20 && c < 0x7f) ? c : '?';
    impl->requestLog((request.method.empty() ? "-" : request.method) + " " + target + " " +
                     std::to_string(response.status));
  });
  return impl_->thread.Start(std::move(server), host, port);
}

void WebSiteServer::Stop() { impl_->thread.Stop(); }

}  // namespace serve
