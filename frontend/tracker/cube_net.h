#pragma once
// The printable net of the cube: the faces of a CubeModel in two strips of three on one A4 page,
// at true scale. Folded along the dashed lines (print outward) each strip makes a U; the two
// interlock, and the glue tabs of the first strip go under the faces of the second. Two U's
// interlock in more than one way; every cut edge carries the letter of the cube edge it becomes,
// and only the assembly where equal letters meet matches the model. The sheet says so in words.
//
// Page coordinates are millimetres from the page's top-left corner, y downwards.
#include <optional>
#include <string>
#include <vector>

#include "frontend/tracker/cube_model.h"

namespace tracker {

inline constexpr double kPageWidthMm = 210;
inline constexpr double kPageHeightMm = 297;
inline constexpr double kNetPngDpi = 300;

struct NetRect { double x, y, w, h; };  // filled black
struct NetLine { double x1, y1, x2, y2; bool fold; };  // cut (solid) or fold (dashed)
struct NetText { double x, y, height; std::string text; };  // baseline start

struct CubeNet {
  std::vector<NetRect> rects;
  std::vector<NetLine> lines;
  std::vector<NetText> texts;
  // Where each face's marker lies on the page (same order as the model's faces): the
  // top-left corner of the square holding it and its side, for checks.
  struct Placement { double x, y, side; };
  std::vector<Placement> markers;
};

// The smallest and largest edge that print legibly and fit the page.
inline constexpr double kMinEdgeMm = 20;
double MaxEdgeMm();

// The net of `model` (its edge in metres). Empty with `error` when it does not fit the page or
// the model is not a cube of six faces.
std::optional<CubeNet> LayOutNet(const CubeModel& model, std::string& error);

std::string NetSvg(const CubeNet& net);
std::string NetPdf(const CubeNet& net);
// Grayscale PNG at kNetPngDpi, with its density recorded so it prints at true scale. Empty when
// the picture cannot be encoded.
std::string NetPng(const CubeNet& net);

}  // namespace tracker
