#include "tools/headless/scripted_choice.h"

#include "app/story/page.h"
#include "engine/core/engine.h"
#include "engine/platform/screen.h"

namespace tools {

namespace {

engine::Ref<Option>* SideOption(Page& page, const std::string& side) {
  if (side == "left") return &page.leftOption;
  if (side == "right") return &page.rightOption;
  if (side == "up") return &page.upOption;
  return &page.downOption;
}

// The turn that brings a side to the front: the inverse of the quarter turn the next page gets
// when it takes this one's place, so the next page faces the camera as this one did.
engine::Vector3 FrontTurn(const std::string& side) {
  if (side == "left") return {0, -90, 0};
  if (side == "right") return {0, 90, 0};
  if (side == "up") return {-90, 0, 0};
  return {90, 0, 0};
}

// Past the page's own 2D threshold with room to spare, so a turner's pull toward the centre in
// the same frame does not bring the holder back inside it.
engine::Vector3 HolderPast(const std::string& side, engine::Vector3 p) {
  const float vertical = 5.1f * 1.25f;
  const int height = engine::Screen::height();
  const float aspect = height > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(height) : 1.0f;
  const float horizontal = 5.1f * aspect * 1.25f;
  // Moving the cube right rolls its left side to the front, down its up side.
  if (side == "left") p.x = horizontal;
  else if (side == "right") p.x = -horizontal;
  else if (side == "up") p.y = -vertical;
  else p.y = vertical;
  return p;
}

}  // namespace

void ScriptedChoices::Queue(const std::string& side, const std::string& where) { queue_.push_back({side, where}); }

std::string ScriptedChoices::Step() {
  if (queue_.empty()) return {};
  Page* page = Page::_instance.get();
  if (taken_) {
    // Held there, as a player holds the cube until the page turns: the page takes the side in its
    // own update once the neighbour has finished loading, and turners pull back meanwhile.
    if (page && page == takenOn_.get()) {
      Take(*page, queue_.front(), false);
      return {};
    }
    // The page changed. A holder without a turner of its own stays where it was shifted; a
    // player's turner would bring it back to the centre.
    if (engine::GameObject* holder = holder_.get(); holder && !holder->GetComponentByTypeName("TouchTurner"))
      holder->transform()->SetPosition(engine::Vector3::zero());
    holder_ = nullptr;
    taken_ = false;
    queue_.pop_front();
    if (queue_.empty()) return {};
  }
  if (!page || !page->optionsUnlocked) return {};
  const Choice& choice = queue_.front();
  Option* option = SideOption(*page, choice.side)->get();
  if (!option) {
    engine::Log::Warning("Script: " + choice.where + "the page '" + page->gameObject()->name() + "' has no " +
                         choice.side + " option to choose");
    queue_.pop_front();
    return {};
  }
  if (!option->unlocked) return {};
  Take(*page, choice, true);
  lastWhere_ = choice.where;
  return choice.side;
}

void ScriptedChoices::Take(Page& page, const Choice& choice, bool first) {
  engine::Transform* t = page.transform();
  engine::Transform* cube = t->parent();
  bool ar = page.arEnabled && page.arEnabled->GetInt() == 1;
  if (ar) {
    if (first) target_ = t->rotation() * engine::Quaternion::Euler(FrontTurn(choice.side));
    if (cube) cube->SetRotation(target_ * engine::Quaternion::Inverse(t->localRotation()));
    else t->SetRotation(target_);
  } else {
    engine::Transform* holder = cube ? cube : t;
    holder->SetPosition(HolderPast(choice.side, holder->position()));
    holder_ = holder->gameObject();
  }
  if (!first) return;
  engine::Log::Info("Script: " + choice.where + "choose " + choice.side + " on " + page.gameObject()->name() + " (" +
                    (ar ? "the cube turned" : "the holder moved") + ")");
  taken_ = true;
  takenOn_ = &page;
}

}  // namespace tools
