#pragma once
// Runs a shell command line and collects its exit status and combined output (tests of the
// `cubestory` binary as users run it).
#include <string>

namespace test_support {

struct CommandResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string output;
};

CommandResult RunCommand(const std::string& commandLine);

}  // namespace test_support
