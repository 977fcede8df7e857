#pragma once
// The transcript of a headless run: what a player sees and hears, with the simulated time. Page
// changes with the subtitle and narration, the options shown with their sides, the music and
// ambience, the choice made and how, the SDK's view mode, menu and torch as they change, the cube
// found and lost by the tracking hub, and
// every warning and error line of the log. The log file keeps the exact lines; this is for people.
#include <array>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"

class Page;

namespace tools {

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}
  // Every log line as it is written.
  void OnLog(double time, engine::LogLevel level, const std::string& text);
  // Once per frame, after the frame's updates.
  void Observe(double time);
  // The script's choose event moved the cube for this side of the active page.
  void NoteScriptedChoice(const std::string& side) { scriptedSide_ = side; }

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
};

}  // namespace tools
