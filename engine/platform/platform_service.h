#pragma once
// The base of the services a Platform owns and steps once per frame.

namespace engine {

class PlatformService {
 public:
  virtual ~PlatformService() = default;
  // Frame step 2, before any behaviour runs this frame: make what arrived since the previous
  // frame visible (input edges, a clock tick). `deltaTime` is this frame's time.
  virtual void OnPlatformEvents(float deltaTime) { (void)deltaTime; }
};

}  // namespace engine
