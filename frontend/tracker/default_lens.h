#pragma once
// The lens a camera is taken to have before it is calibrated. A browser never says what its
// camera's focal length is, and most cameras that film the cube are a phone's main rear camera:
// about 26 mm in 35 mm terms on a 4:3 sensor, so about 66° across the picture's long side. Its
// 16:9 modes keep the sensor's width less a margin that stabilisation keeps, so about 64°.
//
// Frames come in the two shapes of those cameras held either way (4:3, 16:9, 3:4, 9:16) or in
// others: a frame is taken as a crop of the picture of the form nearest its shape, which keeps
// that form's whole long side when the frame is longer, its whole short side when it is squarer.
// Pixels are square and the centre is the frame's. No OpenCV here: the web page's own module (it
// has none) lays out the same default as the tracker.
#include <array>
#include <string>

namespace tracker {

struct DefaultLensForm {
  int longSide, shortSide;  // the shape, e.g. 16 and 9
  double longSideDeg;       // the field of view across the long side
};

inline constexpr std::array<DefaultLensForm, 2> kDefaultLensForms{{{4, 3, 66.0}, {16, 9, 64.0}}};

struct DefaultLens {
  double focalPixels = 0;          // the same on both axes
  double horizontalDeg = 0, verticalDeg = 0;
  std::string form;                // the form it comes from, as the frame is held: "16:9", "3:4", ...
};

// The lens for frames of `width` × `height` (both positive; otherwise all zero).
DefaultLens DefaultLensFor(int width, int height);

}  // namespace tracker
