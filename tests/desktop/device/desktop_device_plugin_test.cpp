#include "desktop/device/desktop_device_plugin.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/platform.h"
#include "tests/support/temp_folder.h"

namespace desktop {
namespace {

// The bridge's scene object: every answer it gets, as "Method:text".
class Answers : public engine::Behaviour {
  ENGINE_COMPONENT(Answers, engine::Behaviour)

 public:
  // Entries carry the name the message is sent under, which can differ from the C++ method:
  // OnDenied is registered and logged as OnDeniedPermissionByUser.
  std::vector<std::string> got;
  void OnPermit(std::string t) { got.push_back("OnPermit:" + t); }
  void NotPermit(std::string t) { got.push_back("NotPermit:" + t); }
  void OnDenied(std::string t) { got.push_back("OnDeniedPermissionByUser:" + t); }
  void OnClicked(std::string t) { got.push_back("OnDdialogueButtonClicked:" + t); }
  void OnRecording(std::string t) { got.push_back("ScreenRecordingPermission:" + t); }
};

struct PluginScene {
  explicit PluginScene(const std::filesystem::path& folder, DesktopDevicePlugin::Recorder recorder = {}) {
    engine::Registry()
        .Add<Answers>()
        .Method("OnPermit", &Answers::OnPermit)
        .Method("NotPermit", &Answers::NotPermit)
        .Method("OnDeniedPermissionByUser", &Answers::OnDenied)
        .Method("OnDdialogueButtonClicked", &Answers::OnClicked)
        .Method("ScreenRecordingPermission", &Answers::OnRecording);
    // The callback captures this, so a PluginScene must stay where it was constructed and not be
    // copied or moved.
    auto made = std::make_unique<DesktopDevicePlugin>(folder.string(), std::move(recorder),
                                                      [this](const std::string& path) { opened.push_back(path); });
    // The raw pointer is taken before ownership passes to the platform, and it is valid only as
    // long as the platform keeps the plugin.
    plugin = made.get();
    platform->SetDevicePlugin(std::move(made));
    platform->Attach(world);
    // The object's name must match the "Bridge" argument in the calls below, as that is how an
    // answer finds its receiver.
    answers = world.CreateGameObject("Bridge")->AddComponent<Answers>();
    world.Step();
  }
  // The class name is the same for every call, so the tests count on the plugin telling calls
  // apart by method name.
  void Call(const std::string& method, engine::PluginArgs args) { plugin->CallStatic("Any", method, args); }
  // The user answers the front screen; the answer arrives in the next frame.
  std::vector<std::string> Choose(int button) {
    // The button is an index into front()->buttons, so for a permission prompt 0 is Deny and 1 is
    // Allow. -1 cancels without choosing.
    plugin->Choose(button);
    world.Step();
    world.Step();
    // Copies the log and then empties it, so each call returns just the answers that came in since
    // the previous one.
    auto got = answers->got;
    answers->got.clear();
    return got;
  }
  // Declared before the world and therefore destroyed after it, so the platform outlives the world
  // attached to it.
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  DesktopDevicePlugin* plugin = nullptr;
  Answers* answers = nullptr;
  std::vector<std::string> opened;
};

const std::string kCamera = "android.permission.CAMERA";

TEST(DesktopDevicePluginTest, PermissionPromptPausesTheAppAndTheAnswerIsRemembered) {
  test_support::TempFolder tmp;
  {
    // The block destroys this scene before the next one is made, so the second plugin can learn
    // the answers only from the folder.
    PluginScene s(tmp.path());
    EXPECT_FALSE(s.plugin->CallStaticBool("Any", "hasPermission", {kCamera})) << "not granted until allowed";
    s.Call("requestPermission", {kCamera, std::string("Bridge")});
    ASSERT_NE(s.plugin->front(), nullptr);
    EXPECT_EQ(s.plugin->front()->buttons, (std::vector<std::string>{"Deny", "Allow"}));
    // The prompt is already in front, but the pause is checked after a frame has run.
    s.world.Step();
    EXPECT_TRUE(s.world.paused()) << "behind the prompt, as behind a system dialogue";
    EXPECT_EQ(s.Choose(1), (std::vector<std::string>{"OnPermit:"}));
    EXPECT_FALSE(s.world.paused());
    // The short name and the full android.permission name mean the same permission. The file uses
    // the short one as its key.
    EXPECT_TRUE(s.plugin->CallStaticBool("Any", "hasPermission", {std::string("CAMERA")}));

    s.Call("requestPermission", {std::string("android.permission.RECORD_AUDIO"), std::string("Bridge")});
    EXPECT_EQ(s.Choose(0), (std::vector<std::string>{"NotPermit:"}));
    EXPECT_TRUE(s.plugin->CallStaticBool("Any", "wasDeniedOnce", {std::string("android.permission.RECORD_AUDIO")}));
  }
  // A later run: the answers are in the data folder; a granted permission asks nothing.
  PluginScene again(tmp.path());
  EXPECT_TRUE(again.plugin->CallStaticBool("Any", "hasPermission", {kCamera}));
  again.Call("requestPermission", {kCamera, std::string("Bridge")});
  // No prompt appears, but the caller still gets its OnPermit message in the next frame, so it
  // need not treat a granted permission differently.
  EXPECT_EQ(again.plugin->front(), nullptr);
  again.world.Step();
  EXPECT_EQ(again.answers->got, (std::vector<std::string>{"OnPermit:"}));
  std::ifstream file(tmp.path() / "permissions.json");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"CAMERA\": \"granted\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"RECORD_AUDIO\": \"denied\""), std::string::npos) << text;
  // Edited by hand (the settings page is this file): read again.
  std::ofstream(tmp.path() / "permissions.json") << R"({"CAMERA": "denied"})";
  // The stream above was a temporary and is closed by now. Moving the write time two seconds ahead
  // makes the edit clearly newer than the plugin's own save, even where file times are coarse.
  std::filesystem::last_write_time(tmp.path() / "permissions.json",
                                   std::filesystem::file_time_type::clock::now() + std::chrono::seconds(2));
  EXPECT_FALSE(again.plugin->CallStaticBool("Any", "hasPermission", {kCamera}));
}

TEST(DesktopDevicePluginTest, DialoguesAndTheSettingsPage) {
  test_support::TempFolder tmp;
  PluginScene s(tmp.path());
  auto dialogue = [&](bool cancelable) {
    s.Call("BuildAndroidNativeDialogue", {std::string("Bridge"), std::string("Title"), std::string("Message"),
                                          cancelable, std::string("Yes"), std::string("No"), std::string(""),
                                          std::string("DoWork")});
  };
  dialogue(false);
  ASSERT_NE(s.plugin->front(), nullptr);
  // The call passes Yes before No, while the screen lists No first. Index 1 is therefore the
  // positive answer and index 0 the negative one.
  EXPECT_EQ(s.plugin->front()->buttons, (std::vector<std::string>{"No", "Yes"})) << "the empty neutral left out";
  EXPECT_EQ(s.Choose(1), (std::vector<std::string>{"OnDdialogueButtonClicked:positive"}));
  dialogue(false);
  EXPECT_EQ(s.Choose(0), (std::vector<std::string>{"OnDdialogueButtonClicked:negative"}));
  dialogue(true);
  EXPECT_TRUE(s.Choose(-1).empty()) << "cancelled: no answer";

  s.Call("ShowDialogAndReDirectToSettings", {std::string("android.permission.READ_EXTERNAL_STORAGE"), std::string("Bridge")});
  // Refusing sends back the full permission name as the text, unlike the plain prompt, whose
  // answers carry no text.
  EXPECT_EQ(s.Choose(0), (std::vector<std::string>{"OnDeniedPermissionByUser:android.permission.READ_EXTERNAL_STORAGE"}));
  s.Call("ShowDialogAndReDirectToSettings", {std::string("android.permission.READ_EXTERNAL_STORAGE"), std::string("Bridge")});
  // Going on to the settings sends no message to the scene. The result shows in the path handed to
  // the open callback.
  EXPECT_TRUE(s.Choose(1).empty());
  ASSERT_EQ(s.opened.size(), 1u) << "on to the settings page";
  EXPECT_EQ(s.opened[0], (tmp.path() / "permissions.json").string());
  // No permission was answered in this fresh folder, so the plugin itself has to create the file
  // before opening it.
  EXPECT_TRUE(std::filesystem::exists(s.opened[0])) << "there is a file to open";
}

TEST(DesktopDevicePluginTest, RecordingConsentStartsAndStopsTheRecorder) {
  test_support::TempFolder tmp;
  // Both locals are captured by reference in the recorder callbacks, so they are declared before
  // the scene and outlive it.
  std::vector<std::string> recorder;
  bool canRecord = true;
  PluginScene s(tmp.path(), {[&](bool device, int height, int fps) {
                               // std::to_string turns the bool into 0 or 1, so a call with false,
                               // 720 and 30 is logged as "start 0 720 30".
                               recorder.push_back("start " + std::to_string(device) + " " + std::to_string(height) +
                                                  " " + std::to_string(fps));
                               return canRecord;
                             },
                             [&] { recorder.push_back("stop"); }});
  auto start = [&] {
    s.Call("StartRecordingFromZarn", {false, 720, 30, std::string("Bridge"), std::string("ScreenRecordingPermission")});
  };
  start();
  EXPECT_EQ(s.Choose(1), (std::vector<std::string>{"ScreenRecordingPermission:1"}));
  s.Call("StopRecordingFromZarn", {});
  start();
  EXPECT_EQ(s.Choose(0), (std::vector<std::string>{"ScreenRecordingPermission:0"})) << "the user refused";
  // From here the user agrees but the start callback returns false, and the scene must hear the
  // same 0 as after a refusal.
  canRecord = false;
  start();
  EXPECT_EQ(s.Choose(1), (std::vector<std::string>{"ScreenRecordingPermission:0"})) << "the recorder could not start";
  // Three requests leave two starts: the refused one never reached the recorder, and the last
  // start is the attempt that failed, so no stop follows it.
  EXPECT_EQ(recorder, (std::vector<std::string>{"start 0 720 30", "stop", "start 0 720 30"}));
}

}  // namespace
}  // namespace desktop
