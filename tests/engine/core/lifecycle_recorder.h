#pragma once
// A behaviour that writes each lifecycle call it gets as "<object>.<Call>" into a shared journal.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine::testing {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public Behaviour {
  ENGINE_COMPONENT(Recorder, Behaviour)
 public:
  std::string label;  // defaults to the object's name
  std::function<void(Recorder&, const char*)> onCall;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(True)" : "Pause(False)"); }

 private:
  void Note(const char* call) {
    Journal().push_back((label.empty() ? gameObject()->name() : label) + "." + call);
    if (onCall) onCall(*this, call);
  }
};

}  // namespace engine::testing
