#pragma once
// The transcript of a headless run: what a player sees and hears, with the simulated time. Page
// changes with the subtitle and narration, the options shown with their sides, the music and
// ambience, the choice made and how, the SDK's view mode, menu and torch as they change, the cube
// found and lost by the tracking hub, the shell's screens as they appear and go (with their texts
// and buttons) and the device plugin's screens, the buttons pressed, and every warning and error
// line of the log. A run that nobody plays (no script) also says where it waits and what would go
// on. The log file keeps the exact lines; this is for people.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "tools/headless/shell_screens.h"

class Page;

namespace tools {

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}
  // Every log line as it is written.
  void OnLog(double time, engine::LogLevel level, const std::string& text);
  // Once per frame, after the frame's updates.
  void Observe(double time);
  // The script's choose event moved the cube for this side of the active page; `how` ends the
  // choice's line ("the script's choose event").
  void NoteScriptedChoice(const std::string& side, std::string how = "the script's choose event") {
    scriptedSide_ = side;
    scriptedHow_ = std::move(how);
  }
  // A button was pressed ("pressed [I have a cube] by the script's click event").
  void NotePress(double time, const ScreenButton& button, const std::string& how);
  // A line of the run's own ("the end: page Home").
  void Note(double time, const std::string& text) { Line(time, text); }
  // Says, once a wait has lasted kWaitSeconds, where the run waits and what would go on: for runs
  // that nobody plays.
  void SetWaitHints(bool on) { waitHints_ = on; }
  static constexpr double kWaitSeconds = 5;

 private:
  struct Side {
    engine::Ref<Page> neighbour;
    std::string text;
  };
  void Line(double time, const std::string& text);
  void PageChanged(double time, Page* page);
  void Sound(double time);
  void Sdk(double time);
  void Cube(double time);
  void Screens(double time);
  void PluginScreens(double time);
  void Waiting(double time);

  std::ostream& out_;
  engine::Ref<Page> page_;
  bool pageUnlocked_ = false;
  std::array<Side, 4> sides_;  // up, down, left, right of the page as last seen
  bool ar_ = true;
  std::string music_ = "-", ambience_ = "-";
  std::string scriptedSide_;
  // The SDK shell as last seen; empty before an SDK root was seen (its defaults are not news).
  std::string view_, menu_, torch_;
  bool cubeTracked_ = false;  // lost before the first found is not news
  bool cubeEverTracked_ = false;
  std::string scriptedHow_;
  std::vector<ShellScreen> screens_;  // up, in the order they appeared (the last is in front)
  size_t pluginScreensSeen_ = 0;
  std::vector<size_t> pluginScreensOpen_;  // indexes into the plugin's record
  std::string pluginWaiting_;  // the plugin screen nobody answers, last put up
  bool waitHints_ = false;
  std::string waitSubject_;  // what the run waits at now ("" when something is under way)
  double waitSince_ = 0;
  bool waitSaid_ = false;
};

}  // namespace tools
