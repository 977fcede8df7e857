#pragma once
// The screens of the app's shell as a player sees them now: the splash, the need-a-cube page,
// the title, the permission pages, the turn-your-phone prompt and the headset picker, each with
// its visible texts and buttons, found through the components that show them (so any content
// that uses those components names its screens alike); the SDK menu's buttons; and the device
// plugin's screens. Transcripts, waiting hints and the automatic player read them.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

namespace tools {

struct ScreenButton {
  std::string label;  // its text, or its object's name when it shows none (an icon)
  std::string path;   // the object path a script's click event names
  bool pressable = true;
  engine::Ref<engine::Button> button;
  std::string method;  // the first method its click calls ("Btn_DoneClick", "PlayInMobileMode")
};

struct ShellScreen {
  // What the screen is, for "waiting at ...": "the title", "the camera-off page", ...
  std::string kind;
  engine::ObjectId id;   // the object that shows it (the screen's identity while it is up)
  std::string heading;   // its first visible text, or `kind` when it shows none
  std::vector<std::string> texts;  // the other visible texts, in order
  std::vector<ScreenButton> buttons;
  // What a script does to get on from here, when it is not pressing a button.
  std::string hint;
};

// The shell's screens up now, back to front as the scene draws them.
std::vector<ShellScreen> ShellScreensUpNow(engine::World& world);

// The SDK menu's buttons, slot by slot (empty without an SDK root).
std::vector<ScreenButton> MenuButtonsNow();

ScreenButton DescribeButton(engine::Button& button);

// "IntroCanvas/TitleScreen/Buttons/HeadsetButton": the path World::Find takes.
std::string ObjectPath(const engine::GameObject& go);

// "[I have a cube] [Get a cube]"; a button that cannot be pressed now is "[Headset (greyed)]".
std::string ButtonList(const std::vector<ScreenButton>& buttons);

}  // namespace tools
