/*
 * Holds the orientation name table, the rules of the headless screen and the static Screen calls.
 * In the headless screen, SetOrientation, SetDeviceOrientation and SetAutorotatePermitted change
 * the rotation state, FollowDevice picks an orientation from it, and Show alone turns the picture,
 * keeping size and insets in step. The static getters go through Reader and the setters through
 * Writer; both look up the current platform on each call, so they follow a change of platform
 * without being told.
 */
#include "engine/platform/screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

struct OrientationName {
  ScreenOrientation value;
  const char* name;
};

// Both directions of the text conversion read this table, so a name written by ToText parses back
// to the same value. A new orientation needs a row here, or it prints as "unknown" and cannot be
// parsed.
constexpr OrientationName kOrientationNames[] = {
    {ScreenOrientation::Unknown, "unknown"},
    {ScreenOrientation::Portrait, "portrait"},
    {ScreenOrientation::PortraitUpsideDown, "portraitUpsideDown"},
    {ScreenOrientation::LandscapeLeft, "landscapeLeft"},
    {ScreenOrientation::LandscapeRight, "landscapeRight"},
    {ScreenOrientation::AutoRotation, "autoRotation"},
};

// True for the four orientations a screen can actually show; Unknown and AutoRotation fail both
// tests.
bool IsConcrete(ScreenOrientation o) { return IsPortrait(o) || IsLandscape(o); }

}  // namespace

const char* ToText(ScreenOrientation orientation) {
  for (const auto& entry : kOrientationNames)
    if (entry.value == orientation) return entry.name;
  // Reached only by a value without a row, such as an integer cast to the enum.
  return "unknown";
}

// The match is exact and case-sensitive: "landscapeLeft" is accepted, "LandscapeLeft" is not.
bool ParseScreenOrientation(std::string_view text, ScreenOrientation* out) {
  for (const auto& entry : kOrientationNames)
    if (text == entry.name) {
      *out = entry.value;
      return true;
    }
  return false;
}

bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

bool IsLandscape(ScreenOrientation o) {
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

// ---------------------------------------------------------------- headless

HeadlessScreen::HeadlessScreen(int width, int height, float dpi, ScreenOrientation orientation) {
  // A refused size or dpi leaves the member defaults in place, and so does an orientation that is
  // not concrete. The orientation is assigned directly instead of through Show, so the given size
  // is not swapped: 1080 x 1920 with Portrait stays as passed.
  SetSize(width, height);
  SetDpi(dpi);
  if (IsConcrete(orientation)) shown_ = device_ = orientation;
}

// Slot of an orientation in permitted_; the numbers must match the order of that array. The -1 for
// Unknown and AutoRotation has to be checked before indexing, as both callers do.
int HeadlessScreen::Index(ScreenOrientation which) const {
  switch (which) {
    case ScreenOrientation::Portrait: return 0;
    case ScreenOrientation::PortraitUpsideDown: return 1;
    case ScreenOrientation::LandscapeLeft: return 2;
    case ScreenOrientation::LandscapeRight: return 3;
    default: return -1;
  }
}

namespace {

// Quarter turns counter-clockwise from portrait: the device turned to the left shows landscape left.
int QuarterTurns(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::LandscapeLeft: return 1;
    case ScreenOrientation::PortraitUpsideDown: return 2;
    case ScreenOrientation::LandscapeRight: return 3;
    default: return 0;
  }
}

}  // namespace

// Adding 4 before the remainder keeps the number of turns in 0 to 3. From portrait to landscape
// right that is (3 - 0 + 4) % 4 = 3 turns, which carry a top inset of 90 to the left, then the
// bottom, then the right. shown_ must still hold the old orientation while the turns are counted.
void HeadlessScreen::Show(ScreenOrientation orientation) {
  // Turning the device a quarter counter-clockwise brings its top edge to the screen's left.
  for (int turns = (QuarterTurns(orientation) - QuarterTurns(shown_) + 4) % 4; turns > 0; --turns)
    insets_ = {insets_.top, insets_.right, insets_.bottom, insets_.left};
  shown_ = orientation;
  // The swap is decided by the shape of the size, not by the turn, so showing the same orientation
  // twice does not swap back, and a square screen is left alone.
  if ((IsPortrait(orientation) && width_ > height_) || (IsLandscape(orientation) && width_ < height_))
    std::swap(width_, height_);
}

// Applies the rotation rules after a change of device orientation, permission or mode. The order
// of the tests matters: the device's orientation wins over the one shown, and the fallback list is
// tried only when neither is permitted. If the list yields nothing either, the loop ends without a
// Show.
void HeadlessScreen::FollowDevice() {
  if (!autoRotation_) return;
  if (autorotatePermitted(device_)) return Show(device_);
  if (autorotatePermitted(shown_)) return;
  for (ScreenOrientation o : {ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight,
                              ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown})
    if (autorotatePermitted(o)) return Show(o);
}

bool HeadlessScreen::SetOrientation(ScreenOrientation orientation) {
  if (orientation == ScreenOrientation::AutoRotation) {
    // Must be set before FollowDevice, which does nothing while the flag is off.
    autoRotation_ = true;
    FollowDevice();
    return true;
  }
  if (!IsConcrete(orientation)) return false;
  autoRotation_ = false;
  Show(orientation);
  return true;
}

bool HeadlessScreen::autorotatePermitted(ScreenOrientation which) const {
  int i = Index(which);
  // The range test comes first, so an index of -1 never reaches the array.
  return i >= 0 && permitted_[i];
}

void HeadlessScreen::SetAutorotatePermitted(ScreenOrientation which, bool permitted) {
  int i = Index(which);
  if (i < 0) return;
  permitted_[i] = permitted;
  // A permission takes effect at once: withdrawing the one for the orientation shown can turn the
  // screen, and granting the device's orientation turns the screen to it.
  FollowDevice();
}

bool HeadlessScreen::SetSize(int width, int height) {
  if (width < 1 || height < 1) return false;
  width_ = width;
  height_ = height;
  return true;
}

bool HeadlessScreen::SetDpi(float dpi) {
  if (!std::isfinite(dpi) || dpi <= 0) return false;
  dpi_ = dpi;
  return true;
}

bool HeadlessScreen::SetSafeAreaInsets(const SafeAreaInsets& insets) {
  for (float v : {insets.left, insets.top, insets.right, insets.bottom})
    if (!std::isfinite(v) || v < 0) return false;
  insets_ = insets;
  return true;
}

Rect HeadlessScreen::safeArea() const {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // Each inset is first cut to the screen and the far edge is then kept from crossing the near
  // one. With a width of 100, a left inset of 70 and a right inset of 60, left is 70 and right is
  // max(70, 40) = 70, an empty width.
  const float left = std::min(insets_.left, w), bottom = std::min(insets_.bottom, h);
  const float right = std::max(left, w - insets_.right), top = std::max(bottom, h - insets_.top);
  return Rect::MinMaxRect(left, bottom, right, top);
}

bool HeadlessScreen::SetDeviceOrientation(ScreenOrientation orientation) {
  if (!IsConcrete(orientation)) return false;
  // Recorded even while the orientation is fixed, so a later switch to AutoRotation starts from
  // how the device is held now.
  device_ = orientation;
  FollowDevice();
  return true;
}

// ---------------------------------------------------------------- facade

namespace {

// Built on first use and const, so calls made without a platform cannot alter what later calls
// read.
const HeadlessScreen& Defaults() {
  static const HeadlessScreen defaults;
  return defaults;
}

const ScreenService& Reader() {
  if (Platform* p = Platform::Current()) return p->screen();
  return Defaults();
}

// Returns null after logging, so callers only skip their work; `operation` serves the warning text
// alone.
ScreenService* Writer(const char* operation) {
  if (Platform* p = Platform::Current()) return &p->screen();
  Log::Warning(std::string("Screen.") + operation + ": no platform is running; nothing changed");
  return nullptr;
}

}  // namespace

int Screen::width() { return Reader().width(); }
int Screen::height() { return Reader().height(); }
float Screen::dpi() { return Reader().dpi(); }
Rect Screen::safeArea() { return Reader().safeArea(); }
ScreenOrientation Screen::orientation() { return Reader().orientation(); }
bool Screen::autoRotation() { return Reader().autoRotation(); }

void Screen::SetOrientation(ScreenOrientation orientation) {
  // The null test keeps a missing platform from being reported twice, since Writer has already
  // warned.
  if (ScreenService* s = Writer("SetOrientation"); s && !s->SetOrientation(orientation))
    Log::Warning(std::string("Screen.SetOrientation: ") + ToText(orientation) +
                 " is not an orientation the screen can take; nothing changed");
}

bool Screen::autorotateToPortrait() { return Reader().autorotatePermitted(ScreenOrientation::Portrait); }
bool Screen::autorotateToPortraitUpsideDown() {
  return Reader().autorotatePermitted(ScreenOrientation::PortraitUpsideDown);
}
bool Screen::autorotateToLandscapeLeft() {
  return Reader().autorotatePermitted(ScreenOrientation::LandscapeLeft);
}
bool Screen::autorotateToLandscapeRight() {
  return Reader().autorotatePermitted(ScreenOrientation::LandscapeRight);
}

void Screen::SetAutorotateToPortrait(bool permitted) {
  if (ScreenService* s = Writer("SetAutorotateToPortrait"))
    s->SetAutorotatePermitted(ScreenOrientation::Portrait, permitted);
}
void Screen::SetAutorotateToPortraitUpsideDown(bool permitted) {
  if (ScreenService* s = Writer("SetAutorotateToPortraitUpsideDown"))
    s->SetAutorotatePermitted(ScreenOrientation::PortraitUpsideDown, permitted);
}
void Screen::SetAutorotateToLandscapeLeft(bool permitted) {
  if (ScreenService* s = Writer("SetAutorotateToLandscapeLeft"))
    s->SetAutorotatePermitted(ScreenOrientation::LandscapeLeft, permitted);
}
void Screen::SetAutorotateToLandscapeRight(bool permitted) {
  if (ScreenService* s = Writer("SetAutorotateToLandscapeRight"))
    s->SetAutorotatePermitted(ScreenOrientation::LandscapeRight, permitted);
}

}  // namespace engine
