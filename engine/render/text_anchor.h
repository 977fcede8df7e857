#pragma once
// Where a block of text sits relative to its origin, and how its lines line up inside the block.
namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class TextAlignment { Left, Center, Right };

}  // namespace engine
