/*
 * Runs GET requests on the browser's fetch and hands their outcomes to the engine's request
 * objects. Get puts a transfer in the list and starts the fetch; the browser's callbacks, which
 * arrive between polls, only record progress and the outcome in that transfer. Poll then enforces
 * the timeouts, completes the requests whose transfers are finished and drops those transfers. An
 * abort is the exception, as it completes its request at once.
 */
#include "web/fetch_http_service.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace web {

// Lives on the heap behind a unique_ptr, so the raw pointer held by the fetch's userData and by
// the cancel hook stays valid when the list grows.
struct FetchHttpService::Transfer {
  FetchHttpService* service = nullptr;
  std::shared_ptr<engine::HttpRequest> request;
  engine::HttpOptions options;
  emscripten_fetch_t* fetch = nullptr;  // null once the browser is done with it
  double startedAt = 0;                 // performance.now(), milliseconds
  bool firstByte = false;
  // The outcome the callbacks saw, applied at the next Poll.
  bool finished = false;
  // Stays 0 when the transfer itself failed; 400 and above is an HTTP error whose body is kept.
  long status = 0;
  std::string statusText;
  std::vector<std::uint8_t> body;
  std::string error;
};

namespace {

void OnSuccess(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchHttpService::Transfer*>(fetch->userData);
  t->service->Finished(t, fetch, true);
}
void OnError(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchHttpService::Transfer*>(fetch->userData);
  t->service->Finished(t, fetch, false);
}
void OnProgress(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchHttpService::Transfer*>(fetch->userData);
  t->service->Progressed(t, fetch);
}

bool HasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

}  // namespace

std::unique_ptr<engine::HttpService> MakeBrowserHttpService() { return std::make_unique<FetchHttpService>(); }

FetchHttpService::FetchHttpService() = default;

FetchHttpService::~FetchHttpService() {
  for (auto& t : transfers_) {
    if (t->fetch) emscripten_fetch_close(t->fetch);
    t->fetch = nullptr;
    // The hook captures this service and the transfer, both about to go, while the caller may
    // still hold the request.
    t->request->SetCancelHook(nullptr);
    t->request->Complete(0, {}, "HTTP client shut down before the request completed");
  }
}

std::shared_ptr<engine::HttpRequest> FetchHttpService::Get(std::string url, engine::HttpOptions options) {
  auto request = std::make_shared<engine::HttpRequest>(url);
  auto transfer = std::make_unique<Transfer>();
  Transfer* t = transfer.get();
  t->service = this;
  t->request = request;
  t->options = options;
  t->startedAt = emscripten_get_now();
  // Listed before the URL checks, so that a refused URL also reaches its caller through the next
  // Poll instead of completing inside Get.
  transfers_.push_back(std::move(transfer));
  // The fetch takes a C string, which would end at the NUL and ask for a shorter URL.
  if (HasNul(url)) {
    t->finished = true;
    t->error = "URL contains a NUL character";
    return request;
  }
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    // The same refusal as the desktop's transport, in its words.
    std::string scheme = url.substr(0, url.find(':'));
    t->finished = true;
    t->error = "Protocol \"" + scheme + "\" not supported or disabled";
    return request;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.onprogress = OnProgress;
  attr.userData = t;
  if (options.totalTimeoutSeconds > 0)
    attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeoutSeconds * 1000.0);
  t->fetch = emscripten_fetch(&attr, url.c_str());
  request->SetCancelHook([this, t] { Cancel(t, "Request aborted"); });
  return request;
}

void FetchHttpService::Progressed(Transfer* t, emscripten_fetch_t* fetch) {
  t->firstByte = true;
  // The body grows past the limit (as announced, or as received so far when no length was
  // announced): stop reading now rather than after the whole of it.
  const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
  // With a limit of 1000 bytes, an announced length of 5000 stops at the first progress report;
  // with no length announced, it stops once more than 1000 have come in.
  if (t->options.maxBodyBytes > 0 && (fetch->totalBytes > t->options.maxBodyBytes || received > t->options.maxBodyBytes)) {
    Cancel(t, "Response body exceeds the limit of " + std::to_string(t->options.maxBodyBytes) + " bytes");
    return;
  }
  if (fetch->totalBytes > 0)
    t->request->SetProgress(static_cast<float>(fetch->dataOffset + fetch->numBytes) / static_cast<float>(fetch->totalBytes));
}

void FetchHttpService::Finished(Transfer* t, emscripten_fetch_t* fetch, bool succeeded) {
  // The first outcome stands; a callback that comes after it changes nothing.
  if (t->finished) return;
  t->finished = true;
  t->status = fetch->status;
  t->statusText = fetch->statusText;
  const auto bytes = static_cast<std::size_t>(fetch->numBytes);
  // Checked before the status, so an oversized 404 page ends as a failed transfer with status 0
  // and no body.
  if (t->options.maxBodyBytes > 0 && bytes > t->options.maxBodyBytes) {
    t->status = 0;
    t->error = "Response body exceeds the limit of " + std::to_string(t->options.maxBodyBytes) + " bytes";
  } else if (fetch->status >= 400) {
    t->body.assign(fetch->data, fetch->data + bytes);
    t->error = engine::HttpStatusErrorText(fetch->status, t->statusText);
  } else if (!succeeded || fetch->status == 0) {
    // The browser gives no reason for a failed fetch (a refused connection, a name that does not
    // resolve and a cross-origin answer withheld all read the same); a timeout it reports apart.
    double elapsed = (emscripten_get_now() - t->startedAt) / 1000.0;
    // Judged by the clock: with a 10 second limit, a failure after 10.2 seconds reads as a
    // timeout, one after 3 seconds as a failed fetch.
    bool timedOut = t->options.totalTimeoutSeconds > 0 && elapsed >= t->options.totalTimeoutSeconds;
    t->status = 0;
    t->error = timedOut ? "Operation timed out" : "Failed to fetch " + t->request->url();
  } else {
    t->body.assign(fetch->data, fetch->data + bytes);
  }
  emscripten_fetch_close(fetch);
  t->fetch = nullptr;
}

// Ends a transfer early. The exact text "Request aborted" selects the path that completes the
// request immediately; other errors are stored for Poll to deliver. Either way the transfer stays
// in the list until Poll removes it.
void FetchHttpService::Cancel(Transfer* t, std::string error) {
  if (t->fetch) {
    emscripten_fetch_close(t->fetch);
    t->fetch = nullptr;
  }
  t->request->SetCancelHook(nullptr);
  bool aborted = error == "Request aborted";
  if (aborted) {
    t->request->Complete(0, {}, std::move(error));
    t->finished = true;
    t->error = "Request aborted";
    return;
  }
  t->finished = true;
  t->status = 0;
  t->body.clear();
  t->error = std::move(error);
}

void FetchHttpService::Poll() {
  const double now = emscripten_get_now();
  for (auto& t : transfers_) {
    if (t->finished) continue;
    double elapsed = (now - t->startedAt) / 1000.0;
    // Applies only until the first progress report; after that the total timeout alone bounds the
    // transfer.
    if (!t->firstByte && t->options.connectTimeoutSeconds > 0 && elapsed >= t->options.connectTimeoutSeconds)
      Cancel(t.get(), "Connection timed out after " + std::to_string(static_cast<int>(t->options.connectTimeoutSeconds)) +
                          " seconds");
    else if (t->options.totalTimeoutSeconds > 0 && elapsed >= t->options.totalTimeoutSeconds)
      Cancel(t.get(), "Operation timed out");
    // Nobody but this service holds the request: nothing will read the answer.
    else if (t->request.use_count() == 1)
      Cancel(t.get(), "Request aborted");
  }
  // Finished transfers move here, leaving null slots that are erased after the loop, so the list
  // is not reshaped while it is walked.
  std::vector<std::unique_ptr<Transfer>> done;
  for (auto& t : transfers_) {
    if (!t->finished) continue;
    t->request->SetCancelHook(nullptr);
    // A 404 passes on its status, body and error text together; a timeout passes on status 0 and
    // an empty body.
    if (t->error.empty() || t->status >= 400)
      t->request->Complete(t->status, std::move(t->body), t->error);
    else
      t->request->Complete(0, {}, t->error);
    done.push_back(std::move(t));
  }
  std::erase_if(transfers_, [](const auto& t) { return !t; });
}

}  // namespace web

namespace engine {
// Defines the engine's own factory function, so engine code gets the browser service without
// naming it.
std::unique_ptr<HttpService> MakeSystemHttpService() { return web::MakeBrowserHttpService(); }
}  // namespace engine
