#pragma once
// One headless run of the SDK's main scene (tests/fixtures/sdk) through the real runner, as
// `cubestory play --headless` runs it, and the log lines that count as problems.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "engine/core/engine.h"
#include "tests/integration/headless_play.h"

namespace sdk_fixture {

inline const std::filesystem::path kFixture = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/sdk";

using headless_play::Played;

// `observe` sees the world after the load and after every frame. The data folder is `data`, or a
// fresh one when it is empty.
inline Played PlayIn(const std::filesystem::path& data, const std::string& script,
                     const std::function<void(engine::World&)>& observe = {}) {
  return headless_play::Play(kFixture, data, script, observe);
}

// Warnings and errors, but the headset store's announcement of its server path.
inline std::vector<std::string> Problems(const std::vector<tools::LoggedLine>& log) {
  return headless_play::ProblemsBut(log, {"Set To Run mode"});
}

}  // namespace sdk_fixture
