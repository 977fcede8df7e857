#include "frontend/tracker/default_lens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tracker {

DefaultLens DefaultLensFor(int width, int height) {
  DefaultLens lens;
  if (width <= 0 || height <= 0) return lens;
  const double longSide = std::max(width, height), shortSide = std::min(width, height);
  const double shape = longSide / shortSide;
  // Shapes are compared as ratios (on a log scale), so 1:1 is as far from 4:3 as 4:3 from 16:9.
  const DefaultLensForm* nearest = &kDefaultLensForms[0];
  for (const DefaultLensForm& form : kDefaultLensForms)
    if (std::abs(std::log(shape * form.shortSide / form.longSide)) <
        std::abs(std::log(shape * nearest->shortSide / nearest->longSide)))
      nearest = &form;
  const double formShape = double(nearest->longSide) / nearest->shortSide;
  // The form's focal length as a share of its long side; a squarer frame keeps the form's short
  // side whole, so its long side is a share of the form's.
  const double perLongSide = 0.5 / std::tan(nearest->longSideDeg * std::numbers::pi / 360);
  lens.focalPixels = shape >= formShape ? longSide * perLongSide : shortSide * formShape * perLongSide;
  auto degrees = [&](double pixels) { return 360 / std::numbers::pi * std::atan(pixels / 2 / lens.focalPixels); };
  lens.horizontalDeg = degrees(width);
  lens.verticalDeg = degrees(height);
  const std::string l = std::to_string(nearest->longSide), s = std::to_string(nearest->shortSide);
  lens.form = height > width ? s + ":" + l : l + ":" + s;
  return lens;
}

}  // namespace tracker
