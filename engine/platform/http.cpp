/*
 * Holds an HTTP request's progress and final result, and words the error text for a status code.
 * Complete and Abort both check done_, so the first to finish fixes the result and later calls
 * change nothing. Abort first runs the cancel hook, then completes the request itself. The error
 * text prefers the server's own reason and falls back to a standard table.
 */
#include "engine/platform/http.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
constexpr std::size_t kMaxReasonLength = 80;
}  // namespace

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::Abort() {
  if (done_) return;
  // The hook may drop the service's reference to this request; hold one while we finish.
  auto self = weak_from_this().lock();
  // Taken out before it runs, so a hook that calls Abort again does not run twice, and the
  // Complete call cannot clear the function while it executes.
  auto hook = std::move(cancelHook_);
  cancelHook_ = nullptr;
  if (hook) hook();
  // If the hook has already completed the request, that result stands and this call does nothing.
  Complete(0, {}, "Request aborted");
}

void HttpRequest::SetProgress(float fraction) {
  if (done_) return;
  progress_ = std::clamp(fraction, 0.0f, 1.0f);
}

void HttpRequest::Complete(long responseCode, std::vector<std::uint8_t> body, std::string error) {
  if (done_) return;
  done_ = true;
  // Releases whatever the hook captured as soon as the request is finished.
  cancelHook_ = nullptr;
  responseCode_ = responseCode;
  body_ = std::move(body);
  error_ = std::move(error);
}

std::string_view HttpStandardReason(long code) {
  switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    // An unlisted code gives an empty view, which HttpStatusErrorText takes as no reason.
    default: return "";
  }
}

std::string HttpStatusErrorText(long code, std::string_view serverReason) {
  std::string reason;
  for (char c : serverReason) {
    // The limit counts kept characters, before trimming; dropped ones use up none of it.
    if (reason.size() >= kMaxReasonLength) break;
    // Only printable ASCII passes, so line breaks and the bytes of non-ASCII text cannot reach the
    // error text.
    if (c >= 0x20 && c < 0x7f) reason.push_back(c);
  }
  // Trim what the filtering may have left at the edges.
  auto notSpace = [](char c) { return c != ' '; };
  reason.erase(reason.begin(), std::find_if(reason.begin(), reason.end(), notSpace));
  reason.erase(std::find_if(reason.rbegin(), reason.rend(), notSpace).base(), reason.end());
  // A 404 whose reason is only spaces becomes "HTTP 404 Not Found"; a code outside the table with
  // no reason, such as 299, gives just "HTTP 299".
  if (reason.empty()) reason = HttpStandardReason(code);

  std::string text = "HTTP " + std::to_string(code);
  if (!reason.empty()) text += " " + reason;
  return text;
}

}  // namespace engine
