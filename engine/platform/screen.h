#pragma once
// The screen: size in pixels, dots per inch, orientation and the auto-rotation permissions.
// Pixel coordinates have their origin at the bottom left of the screen, y up.
#include <string>
#include <string_view>

#include "engine/math/rect.h"
#include "engine/platform/platform_service.h"

namespace engine {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// "unknown", "portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight", "autoRotation".
const char* ToText(ScreenOrientation orientation);
// Reads the names above; false for anything else (*out untouched).
bool ParseScreenOrientation(std::string_view text, ScreenOrientation* out);
bool IsPortrait(ScreenOrientation orientation);   // Portrait or PortraitUpsideDown
bool IsLandscape(ScreenOrientation orientation);  // LandscapeLeft or LandscapeRight

class ScreenService : public PlatformService {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual float dpi() const = 0;
  // The orientation the screen shows now: one of the four concrete orientations (never
  // AutoRotation, even while rotating automatically; Unknown only when the form cannot tell).
  virtual ScreenOrientation orientation() const = 0;
  // A concrete orientation fixes the screen to it and ends automatic rotation; AutoRotation lets
  // the screen follow the device among the permitted orientations. Unknown is refused (false).
  virtual bool SetOrientation(ScreenOrientation orientation) = 0;
  virtual bool autoRotation() const = 0;
  // Whether automatic rotation may turn the screen to `which` (a concrete orientation; false and
  // no effect for Unknown and AutoRotation).
  virtual bool autorotatePermitted(ScreenOrientation which) const = 0;
  virtual void SetAutorotatePermitted(ScreenOrientation which, bool permitted) = 0;
  // The part of the screen clear of a notch, rounded corners and a gesture bar, in pixels (origin
  // bottom left, y up). A screen without any (a desktop window) answers the whole screen.
  virtual Rect safeArea() const { return Rect(0, 0, static_cast<float>(width()), static_cast<float>(height())); }
};

// Room a screen's edges lose to a notch, rounded corners or a gesture bar, in pixels.
struct SafeAreaInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The headless screen: a phone-like model, deterministic and changed only by calls.
//
// Size: width and height are the pixels of the current orientation. When the orientation changes
// between a portrait one and a landscape one, width and height swap as a phone's do, so a portrait
// orientation always has width <= height and a landscape one width >= height. SetSize takes the
// size as given for the current orientation and never swaps by itself.
//
// Rotation: the device has its own physical orientation (how the user holds it,
// SetDeviceOrientation). While rotating automatically the screen shows the device orientation
// when that is permitted; otherwise it keeps what it shows if that is still permitted, else it
// takes the first permitted of landscape left, landscape right, portrait, portrait upside down;
// with nothing permitted it stays as it is. A fixed orientation ignores the device.
//
// Safe area: insets from the four edges, given for the orientation shown when they are set. They
// belong to the device's glass, so a turn of the screen turns them with it (a notch at the top of
// a portrait screen is on the left in landscape left). safeArea() is the screen less the insets,
// never smaller than nothing: insets that meet in the middle leave an empty rect there.
//
// Defaults: 1920 x 1080 at 400 dpi, landscape left (device held that way), rotating
// automatically with all four orientations permitted, as an app without start-up settings.
class HeadlessScreen final : public ScreenService {
 public:
  HeadlessScreen() = default;
  HeadlessScreen(int width, int height, float dpi, ScreenOrientation orientation);

  int width() const override { return width_; }
  int height() const override { return height_; }
  float dpi() const override { return dpi_; }
  ScreenOrientation orientation() const override { return shown_; }
  bool SetOrientation(ScreenOrientation orientation) override;
  bool autoRotation() const override { return autoRotation_; }
  bool autorotatePermitted(ScreenOrientation which) const override;
  void SetAutorotatePermitted(ScreenOrientation which, bool permitted) override;

  // false (no change) unless both are at least 1.
  bool SetSize(int width, int height);
  // false (no change) unless finite and above 0.
  bool SetDpi(float dpi);
  // The user turns the device; false for Unknown and AutoRotation.
  bool SetDeviceOrientation(ScreenOrientation orientation);
  ScreenOrientation deviceOrientation() const { return device_; }
  // false (no change) unless all four are finite and not negative.
  bool SetSafeAreaInsets(const SafeAreaInsets& insets);
  const SafeAreaInsets& safeAreaInsets() const { return insets_; }
  Rect safeArea() const override;

 private:
  void Show(ScreenOrientation orientation);
  void FollowDevice();
  int Index(ScreenOrientation which) const;

  int width_ = 1920;
  int height_ = 1080;
  float dpi_ = 400;
  ScreenOrientation shown_ = ScreenOrientation::LandscapeLeft;
  ScreenOrientation device_ = ScreenOrientation::LandscapeLeft;
  bool autoRotation_ = true;
  // Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight.
  bool permitted_[4] = {true, true, true, true};
  SafeAreaInsets insets_;
};

// Static facade over Platform::Current()'s screen. With no platform running, the getters answer
// with the headless defaults and the setters change nothing (and log a warning).
struct Screen {
  static int width();
  static int height();
  static float dpi();
  static Rect safeArea();
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation orientation);
  static bool autoRotation();
  static bool autorotateToPortrait();
  static void SetAutorotateToPortrait(bool permitted);
  static bool autorotateToPortraitUpsideDown();
  static void SetAutorotateToPortraitUpsideDown(bool permitted);
  static bool autorotateToLandscapeLeft();
  static void SetAutorotateToLandscapeLeft(bool permitted);
  static bool autorotateToLandscapeRight();
  static void SetAutorotateToLandscapeRight(bool permitted);
};

}  // namespace engine
