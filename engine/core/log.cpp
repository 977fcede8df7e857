/*
 * Sends each log line to one process-wide sink that can be swapped at run time. LogCapture
 * installs itself as that sink and puts the earlier one back when destroyed, so nested captures
 * must end in reverse order of their start.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

namespace {
Log::Sink& CurrentSink() {
  // Built on first use, so code running during static initialisation can already log.
  static Log::Sink sink = &Log::WriteToStderr;
  return sink;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  if (auto& sink = CurrentSink()) sink(level, text);
}

Log::Sink Log::SetSink(Sink sink) {
  // A moved-from std::function holds an unspecified value, so the slot is assigned again before
  // anything can log.
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::WriteToStderr(LogLevel level, std::string_view text) {
  // The length is passed because a string_view need not end in a null character.
  std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text == text) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text == text) return true;
  return false;
}

}  // namespace engine
