#pragma once
// The script's `choose` events: each takes one side of the active page as a player would, as soon
// as that page's options unlock. In AR mode it turns the cube (the page's parent) so that the side
// faces the camera; in 2D mode it moves the page holder past that side's threshold. Choices queue:
// a second one waits for the page the first one led to.
#include <deque>
#include <string>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"

namespace engine {
class GameObject;
}  // namespace engine

class Page;

namespace tools {

class ScriptedChoices {
 public:
  // `side` is left, right, up or down; `where` names the script line for warnings.
  void Queue(const std::string& side, const std::string& where);
  // Once per frame, before the frame's updates. Returns the side it took in this frame, if any.
  std::string Step();
  bool pending() const { return !queue_.empty(); }
  // The `where` of the choice Step took last ("--auto: " for the automatic player's).
  const std::string& lastWhere() const { return lastWhere_; }

 private:
  struct Choice {
    std::string side;
    std::string where;
  };
  // Turns the cube or moves the holder for the choice; again each frame until the page changes.
  void Take(Page& page, const Choice& choice, bool first);
  std::deque<Choice> queue_;
  bool taken_ = false;  // the front choice has moved the cube; waiting for the page to change
  engine::Ref<Page> takenOn_;
  engine::Quaternion target_;  // AR: the page's world rotation with the side to the front
  std::string lastWhere_;
  engine::Ref<engine::GameObject> holder_;  // 2D: the holder moved, to centre once the page changed
};

}  // namespace tools
