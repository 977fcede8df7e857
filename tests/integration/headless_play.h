#pragma once
// One headless run of a content folder through the real runner, as `cubestory play --headless`
// runs it: the script written to a file, fresh SDK statics, the transcript and the log kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace headless_play {

struct Played {
  int status = -1;
  std::string transcript;
  std::vector<tools::LoggedLine> log;
};

// `observe` sees the world after the load and after every frame. The data folder is `data`, or a
// fresh one when it is empty. A run writes nothing to its error stream.
inline Played Play(const std::filesystem::path& content, const std::filesystem::path& data,
                   const std::string& script, const std::function<void(engine::World&)>& observe = {}) {
  FlennCube::FlennCubeSDK::ResetStaticState();
  test_support::TempFolder dir;
  std::filesystem::path scriptFile = dir.path() / "run.yaml";
  std::ofstream(scriptFile) << script;
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = content.string();
  o.data = (data.empty() ? dir.path() / "data" : data).string();
  o.script = scriptFile.string();
  o.transcript = &transcript;
  o.errors = &errors;
  o.observe = observe;
  tools::HeadlessRun run(o);
  Played played{run.Run(), transcript.str(), run.log()};
  EXPECT_EQ(errors.str(), "");
  return played;
}

// The log's warnings and errors ("<frame> <level>: <text>"), less the lines every start of the
// content writes (`expected`).
inline std::vector<std::string> ProblemsBut(const std::vector<tools::LoggedLine>& log,
                                            std::initializer_list<std::string_view> expected) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l.level != "info" && std::find(expected.begin(), expected.end(), l.text) == expected.end())
      out.push_back(std::to_string(l.frame) + " " + l.level + ": " + l.text);
  return out;
}

}  // namespace headless_play
