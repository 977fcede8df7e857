#pragma once
// Where a user learns about getting a cube: the app's web site (the "webSite" setting of
// app.yaml) with the page path appended.
#include <string>

namespace FlennCube {

inline constexpr const char* kNeedCubePagePath = "/needaflenncube";

// The need-a-cube page's address from the running platform's settings.
std::string NeedCubePageUrl();
// Opens `url` in the system browser; false (with an error line) when no platform runs or the
// browser refuses the address.
bool OpenInBrowser(const std::string& url);
// Opens the need-a-cube page.
bool OpenNeedCubePage();

}  // namespace FlennCube
