#include "engine/platform/http_curl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string_view>
#include <utility>

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "cubestory";
constexpr const char* kShutDownError = "HTTP client shut down before the request completed";

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Seconds to curl's milliseconds. A tiny positive value must not round to 0, which curl reads as
// "no limit".
long TimeoutMillis(double seconds) {
  if (!(seconds > 0)) return 0;
  const double millis = std::ceil(seconds * 1000.0);
  return millis >= 2e9 ? 2000000000L : std::max(1L, static_cast<long>(millis));
}

std::string BodyLimitError(std::size_t limit) {
  return "Response body exceeds the limit of " + std::to_string(limit) + " bytes";
}

// "HTTP/1.1 404 Not Found" -> "Not Found"; "HTTP/2 404" -> "".
std::string_view ReasonFromStatusLine(std::string_view line) {
  std::size_t pos = line.find(' ');
  if (pos == std::string_view::npos) return {};
  pos = line.find_first_not_of(' ', pos);
  if (pos == std::string_view::npos) return {};
  pos = line.find(' ', pos);  // past the code
  if (pos == std::string_view::npos) return {};
  return line.substr(pos + 1);
}

// curl puts the elapsed time into some messages ("... port 9 after 6 ms: ...", "Operation timed out
// after 301 milliseconds ..."). The figure differs on every run and says nothing the caller can
// use, so it is dropped: the same failure then gives the same log line.
std::string WithoutElapsedTime(std::string message) {
  for (std::size_t at = message.find(" after "); at != std::string::npos;
       at = message.find(" after ", at + 1)) {
    std::size_t end = at + 7;
    const std::size_t digits = end;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
    if (end == digits) continue;
    for (std::string_view unit : {" milliseconds", " ms"}) {
      if (std::string_view(message).substr(end).starts_with(unit)) {
        message.erase(at, end + unit.size() - at);
        break;
      }
    }
  }
  return message;
}

}  // namespace

struct CurlHttpService::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequest> request;
  std::size_t maxBodyBytes = 0;
  bool bodyTooLarge = false;
  std::vector<std::uint8_t> body;
  std::string statusLine;  // of the latest response; redirects pass through several
  char errorBuffer[CURL_ERROR_SIZE] = {};

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // body.size() <= maxBodyBytes always holds, so the subtraction cannot wrap.
    if (n > self->maxBodyBytes - self->body.size()) {
      self->bodyTooLarge = true;
      return n == 0 ? 1 : 0;  // any count other than n stops the transfer
    }
    self->body.insert(self->body.end(), data, data + n);
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      self->statusLine.assign(line);
    }
    return n;
  }

  static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                        curl_off_t) {
    auto* self = static_cast<Transfer*>(user);
    if (downloadTotal > 0) {
      self->request->SetProgress(static_cast<float>(static_cast<double>(downloaded) /
                                                    static_cast<double>(downloadTotal)));
    }
    return 0;
  }
};

CurlHttpService::CurlHttpService() {
  InitCurlOnce();
  multi_ = curl_multi_init();
}

CurlHttpService::~CurlHttpService() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (auto& [easy, transfer] : transfers_) {
    transfer->request->SetCancelHook(nullptr);
    if (multi) curl_multi_remove_handle(multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    transfer->request->Complete(0, {}, kShutDownError);
  }
  transfers_.clear();
  for (auto& failed : failedToStart_) failed.request->Complete(0, {}, kShutDownError);
  failedToStart_.clear();
  if (multi) curl_multi_cleanup(multi);
}

std::shared_ptr<HttpRequest> CurlHttpService::Get(std::string url, HttpOptions options) {
  auto request = std::make_shared<HttpRequest>(url);
  // curl takes a C string: a NUL would silently cut the address and fetch a different one.
  if (request->url().find('\0') != std::string::npos) {
    failedToStart_.push_back({request, "URL contains a NUL character"});
    return request;
  }
  auto* multi = static_cast<CURLM*>(multi_);
  CURL* easy = multi ? curl_easy_init() : nullptr;
  if (!easy) {
    failedToStart_.push_back({request, "Could not start the HTTP request: libcurl is unavailable"});
    return request;
  }

  auto transfer = std::make_unique<Transfer>();
  transfer->easy = easy;
  transfer->request = request;
  transfer->maxBodyBytes = options.maxBodyBytes;
  Transfer* t = transfer.get();

  CURLcode set = CURLE_OK;
  auto opt = [&](CURLoption option, auto value) {
    if (set == CURLE_OK) set = curl_easy_setopt(easy, option, value);
  };
  opt(CURLOPT_ERRORBUFFER, t->errorBuffer);
  opt(CURLOPT_URL, request->url().c_str());
  opt(CURLOPT_HTTPGET, 1L);
  opt(CURLOPT_NOSIGNAL, 1L);
  opt(CURLOPT_PROTOCOLS_STR, "http,https");
  opt(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  opt(CURLOPT_FOLLOWLOCATION, 1L);
  opt(CURLOPT_MAXREDIRS, kMaxRedirects);
  opt(CURLOPT_USERAGENT, kUserAgent);
  opt(CURLOPT_ACCEPT_ENCODING, "");
  opt(CURLOPT_CONNECTTIMEOUT_MS, TimeoutMillis(options.connectTimeoutSeconds));
  opt(CURLOPT_TIMEOUT_MS, TimeoutMillis(options.totalTimeoutSeconds));
  // Refuses a declared oversized body before it arrives; OnBody catches undeclared ones.
  if (options.maxBodyBytes > 0 &&
      options.maxBodyBytes < static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())) {
    opt(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  }
  opt(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  opt(CURLOPT_WRITEDATA, t);
  opt(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  opt(CURLOPT_HEADERDATA, t);
  opt(CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  opt(CURLOPT_XFERINFODATA, t);
  opt(CURLOPT_NOPROGRESS, 0L);

  if (set == CURLE_OK) {
    const CURLMcode added = curl_multi_add_handle(multi, easy);
    if (added != CURLM_OK) {
      curl_easy_cleanup(easy);
      failedToStart_.push_back({request, std::string("Could not start the HTTP request: ") +
                                             curl_multi_strerror(added)});
      return request;
    }
  } else {
    const std::string message = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(set);
    curl_easy_cleanup(easy);
    failedToStart_.push_back({request, message});
    return request;
  }

  request->SetCancelHook([this, easy] { Cancel(easy); });
  transfers_.emplace(easy, std::move(transfer));
  return request;
}

void CurlHttpService::Poll() {
  // Failures found in Get surface here, so no request is ever done before a Poll.
  auto failed = std::move(failedToStart_);
  failedToStart_.clear();
  for (auto& f : failed) f.request->Complete(0, {}, std::move(f.error));

  // Nobody can read these any more: stop spending bandwidth on them.
  std::vector<void*> abandoned;
  for (auto& [easy, transfer] : transfers_) {
    if (transfer->request.use_count() == 1) abandoned.push_back(easy);
  }
  for (void* easy : abandoned) Cancel(easy);

  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi || transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
  }
}

bool CurlHttpService::WaitForActivity(double maxSeconds) {
  // Starts that failed complete at the next Poll: nothing to wait for.
  if (!failedToStart_.empty()) return true;
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi || transfers_.empty()) return false;
  // Returns early on socket activity and on curl's own timers, so transfer timeouts keep their
  // real-time meaning.
  const long millis = std::max(1L, TimeoutMillis(maxSeconds));
  curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min(millis, 60000L)), nullptr);
  return true;
}

void CurlHttpService::Finish(void* easyHandle, int curlResult) {
  auto found = transfers_.find(easyHandle);
  if (found == transfers_.end()) return;
  std::unique_ptr<Transfer> transfer = std::move(found->second);
  transfers_.erase(found);

  CURL* easy = transfer->easy;
  const auto result = static_cast<CURLcode>(curlResult);
  long code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);

  std::string error;
  std::vector<std::uint8_t> body;
  if (transfer->bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    error = BodyLimitError(transfer->maxBodyBytes);
  } else if (result != CURLE_OK) {
    error = WithoutElapsedTime(transfer->errorBuffer[0] ? transfer->errorBuffer
                                                        : curl_easy_strerror(result));
  } else {
    body = std::move(transfer->body);
    if (code >= 400) error = HttpStatusErrorText(code, ReasonFromStatusLine(transfer->statusLine));
  }
  curl_easy_cleanup(easy);
  transfer->request->Complete(code, std::move(body), std::move(error));
}

void CurlHttpService::Cancel(void* easyHandle) {
  auto found = transfers_.find(easyHandle);
  if (found == transfers_.end()) return;
  std::unique_ptr<Transfer> transfer = std::move(found->second);
  transfers_.erase(found);
  transfer->request->SetCancelHook(nullptr);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
  curl_easy_cleanup(transfer->easy);
  // The request itself is completed by its Abort(), or nobody holds it any more.
}

std::unique_ptr<HttpService> MakeSystemHttpService() { return std::make_unique<CurlHttpService>(); }

}  // namespace engine
