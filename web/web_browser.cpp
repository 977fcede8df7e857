#include "web/web_browser.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {
EM_JS(int, OpenInNewTab, (const char* url), {
  const opened = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  // With noopener the browser returns null even when it opened the tab; only an exception
  // (a blocked call) tells a refusal.
  return 1;
});
}  // namespace

bool WebBrowser::OpenURL(const std::string& url) {
  if (!engine::CheckAndLogOpenURL(url)) return false;
  return OpenInNewTab(url.c_str()) != 0;
}

}  // namespace web
