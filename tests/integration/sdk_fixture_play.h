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
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace sdk_fixture {

inline const std::filesystem::path kFixture = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/sdk";

struct Played {
  int status = -1;
  std::vector<tools::LoggedLine> log;
};

// `observe` sees the world after the load and after every frame. The data folder is `data`, or a
// fresh one when it is empty.
inline Played PlayIn(const std::filesystem::path& data, const std::string& script,
                     const std::function<void(engine::World&)>& observe = {}) {
  FlennCube::FlennCubeSDK::ResetStaticState();
  test_support::TempFolder dir;
  std::filesystem::path scriptFile = dir.path() / "run.yaml";
  std::ofstream(scriptFile) << script;
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = kFixture.string();
  o.data = (data.empty() ? dir.path() / "data" : data).string();
  o.script = scriptFile.string();
  o.transcript = &transcript;
  o.errors = &errors;
  o.observe = observe;
  tools::HeadlessRun run(o);
  Played played{run.Run(), run.log()};
  EXPECT_EQ(errors.str(), "");
  return played;
}

// Warnings and errors, but the headset store's announcement of its server path.
inline std::vector<std::string> Problems(const std::vector<tools::LoggedLine>& log) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l.level != "info" && l.text != "Set To Run mode") out.push_back(std::to_string(l.frame) + " " + l.level + ": " + l.text);
  return out;
}

}  // namespace sdk_fixture
