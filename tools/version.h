#pragma once
// The version `cubestory --version` prints.

namespace tools {

inline constexpr const char* kCubestoryVersion = "0.1";

}  // namespace tools
