/*
 * Builds the need-a-cube page's address from the platform's settings and hands it to the system
 * browser, for which a platform must be running.
 */
#include "app/startup/need_cube_page.h"

#include "app/sdk/sdk_requests.h"
#include "engine/platform/browser.h"
#include "engine/platform/platform.h"

namespace FlennCube {

std::string NeedCubePageUrl() {
  engine::Platform* platform = engine::Platform::Current();
  const engine::AppSettings defaults;
  // Without a platform, default settings still give an address; a non-empty needCubePage replaces
  // the site-plus-path form.
  const engine::AppSettings& settings = platform ? platform->settings() : defaults;
  if (!settings.needCubePage.empty()) return settings.needCubePage;
  const std::string& site = settings.webSite;
  return ServerBase(site) + kNeedCubePagePath;
}

bool OpenInBrowser(const std::string& url) {
  engine::Platform* platform = RunningPlatform("Open URL");
  return platform && platform->browser().OpenURL(url);
}

bool OpenNeedCubePage() { return OpenInBrowser(NeedCubePageUrl()); }

}  // namespace FlennCube
