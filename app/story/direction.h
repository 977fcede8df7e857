#pragma once
// The four sides of the cube an option can take.
#include <cstdint>

enum class Direction : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
