#pragma once
// The browser's opener: an address the app may open (engine::CheckAndLogOpenURL) opens in a new
// tab, without access back to this page.
#include <string>

#include "engine/platform/browser.h"

namespace web {

class WebBrowser final : public engine::BrowserService {
 public:
  bool OpenURL(const std::string& url) override;
};

}  // namespace web
