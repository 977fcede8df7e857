#include "tools/headless/auto_player.h"

#include <vector>

#include "app/story/page.h"
#include "desktop/device/desktop_device_plugin.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "tools/headless/scripted_choice.h"
#include "tools/headless/shell_screens.h"
#include "tools/headless/transcript.h"

namespace tools {

namespace {

const char* const kSides[4] = {"up", "down", "left", "right"};

// The button a player who says yes presses: at the title the chosen view's (or, when the app's
// title does not offer it, the other view's, else the story without a cube), elsewhere the one
// that confirms the page (its done button), never a link out of the app or a skip.
const ScreenButton* YesButton(const ShellScreen& screen, bool headsetView) {
  std::vector<const char*> wanted = {"Btn_DoneClick"};
  if (screen.kind == "the title")
    wanted = {headsetView ? "PlayInFlennMode" : "PlayInMobileMode", headsetView ? "PlayInMobileMode" : "PlayInFlennMode",
              "Change2D"};
  for (const char* method : wanted)
    for (const ScreenButton& b : screen.buttons)
      if (b.pressable && b.method == method) return &b;
  return nullptr;
}

}  // namespace

void AutoPlayer::Start(engine::Platform& platform, const std::string& content, bool holdCube) {
  if (engine::HeadlessDevicePlugin* plugin = platform.headlessDevicePlugin()) {
    engine::PluginUserChoices choices = plugin->userChoices();
    const auto yes = engine::PermissionState::Granted;
    if (!choices.requestForAll) choices.requestForAll = yes;
    // The settings page is where a player turns on what the app still lacks.
    for (const char* p : {"CAMERA", "READ_EXTERNAL_STORAGE", "RECORD_AUDIO"}) choices.settings.try_emplace(p, yes);
    if (!choices.acceptSettingsDialog) choices.acceptSettingsDialog = true;
    if (choices.dialogueButton.empty()) choices.dialogueButton = "positive";
    if (!choices.acceptRecording) choices.acceptRecording = true;
    plugin->SetUserChoices(std::move(choices));
  }
  if (holdCube) holdsCube_ = cube_.Show(platform, content);
}

void AutoPlayer::Step(engine::World& world, float deltaTime, ScriptedChoices& choices, Transcript* transcript) {
  if (holdsCube_) cube_.Step(deltaTime, false, false, false, false);
  if (finished_) return;
  Press(world, transcript);
  Page* page = Page::_instance.get();
  if (!page) return;
  if (!holdsCube_) HoldLikeAHand(*page);
  WatchForTheEnd(*page, transcript, world.timeAsDouble());
  if (!endingPage_.get()) Choose(*page, choices);
}

void AutoPlayer::AnswerDesktopScreens(engine::World& world, Transcript* transcript) {
  // In a window the desktop's own plugin puts its screens up (the app paused behind them); the
  // player says yes: the rightmost button (Allow, Settings, Record, the dialogue's positive one).
  engine::Platform* platform = engine::Platform::Current();
  auto* plugin = platform ? dynamic_cast<desktop::DesktopDevicePlugin*>(&platform->devicePlugin()) : nullptr;
  desktop::PluginScreen* screen = plugin ? plugin->front() : nullptr;
  if (!screen || screen->buttons.empty()) return;
  const double now = world.timeAsDouble();
  const std::string heading = screen->message.empty() ? screen->title : screen->message;
  if (transcript) {
    std::string buttons;
    for (const std::string& b : screen->buttons) buttons += (buttons.empty() ? "[" : " [") + b + "]";
    transcript->Note(now, "screen: " + heading + " \u2014 " + buttons);
    transcript->NotePress(now, ScreenButton{screen->buttons.back()}, "--auto");
  }
  plugin->Choose(static_cast<int>(screen->buttons.size()) - 1);
  if (transcript) transcript->Note(now, "screen gone: " + heading);
}

void AutoPlayer::Press(engine::World& world, Transcript* transcript) {
  AnswerDesktopScreens(world, transcript);
  const double now = world.timeAsDouble();
  std::vector<ShellScreen> screens = ShellScreensUpNow(world);
  for (const ShellScreen& s : screens) screenSince_.try_emplace(s.id.packed(), now);
  // The screen in front is the one a player answers; the scene draws the later ones in front.
  for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
    const ScreenButton* yes = YesButton(*it, options_.headsetView);
    if (!yes) continue;
    const std::uint64_t key = it->id.packed();
    if (now - screenSince_[key] + 1e-9 < kReadSeconds) return;
    if (auto pressed = pressedAt_.find(key); pressed != pressedAt_.end() && now - pressed->second < kPressAgainSeconds)
      return;
    if (engine::Button* button = yes->button.get()) {
      pressedAt_[key] = now;
      if (transcript) transcript->NotePress(now, *yes, "--auto");
      button->Press();
    }
    return;
  }
}

void AutoPlayer::HoldLikeAHand(Page& page) {
  // Content without a cube dataset has no tracker to show the cube to: the page's cube itself is
  // held, never perfectly still (a cube that never moves counts as lost) and never exactly square
  // to the camera (a page that faces it exactly does not open).
  if (!page.arEnabled || page.arEnabled->GetInt() != 1) return;
  engine::Transform* cube = page.transform()->parent();
  if (!cube) return;
  engine::Vector3 p = cube->position();
  p.x += tremor_;
  tremor_ = -tremor_;
  cube->SetPosition(p);
  if (engine::Camera* camera = engine::Camera::main())
    if (engine::Vector3::Angle(camera->transform()->forward(), page.transform()->forward()) < 0.01f)
      cube->SetRotation(cube->rotation() * engine::Quaternion::Euler(0, 3, 0));
}

void AutoPlayer::Choose(Page& page, ScriptedChoices& choices) {
  if (!page.optionsUnlocked || choices.pending() || chosenOn_.get() == &page) return;
  const engine::Ref<Option>* options[4] = {&page.upOption, &page.downOption, &page.leftOption, &page.rightOption};
  std::vector<int> open;
  for (int i = 0; i < 4; ++i)
    if (Option* o = options[i]->get(); o && o->unlocked) open.push_back(i);
  if (open.empty()) return;
  // A plain modulo of the generator's output: the same seed draws the same sides everywhere.
  const int side = options_.random ? open[random_() % open.size()] : open.front();
  choices.Queue(kSides[side], "--auto: ");
  chosenOn_ = &page;
}

void AutoPlayer::WatchForTheEnd(Page& page, Transcript* transcript, double now) {
  if (!endingPage_.get()) {
    if (!page.optionsUnlocked || page.upOption.get() || page.downOption.get() || page.leftOption.get() ||
        page.rightOption.get())
      return;
    endingPage_ = &page;
    std::string name = page.gameObject()->name();
    if (const std::string clone = "(Clone)"; name.ends_with(clone)) name.resize(name.size() - clone.size());
    ending_ = name;
  }
  // The ending's narration is heard to its end before the run stops.
  if (engine::AudioSource* voice = page.audioSource.get(); voice && voice->isPlaying()) return;
  finished_ = true;
  if (page.gameObject()->tag() == "Ending") {
    if (transcript) transcript->Note(now, "the end: page " + ending_);
  } else {
    engine::Log::Error("--auto: the story stops at the page '" + ending_ +
                         "': it has no way on and is not marked as an ending (tag: Ending)");
  }
}

}  // namespace tools
