/*
 * Checks when a button may be pressed, how it tints its image, and how its colours are read from
 * content. The fixture builds a canvas, a panel and one element with an Image and a Button, and a
 * listener counts the clicks. Blocking can come from the button itself, from its object or from a
 * canvas group above it. Tints are read after a world step, which carries the button's state to
 * the image.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::UiScene;

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Canvas* canvas = ui.MakeCanvas();
    panel = ui.MakeElement(canvas->gameObject(), "Panel")->gameObject();
    GameObject* go = ui.MakeElement(panel, "Done")->gameObject();
    // The image has to be there before the button, because a new button takes the graphic it finds
    // on its object as its target.
    image = go->AddComponent<Image>();
    button = go->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  UiScene ui;
  GameObject* panel = nullptr;
  Image* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, PressClicksOnlyWhileInteractable) {
  EXPECT_EQ(button->targetGraphic, image);  // taken at creation
  button->Press();
  EXPECT_EQ(clicks, 1);

  struct Case {
    const char* label;
    std::function<void()> block, unblock;
  };
  CanvasGroup* group = panel->AddComponent<CanvasGroup>();
  const Case cases[] = {
      {"flag", [&] { button->interactable = false; }, [&] { button->interactable = true; }},
      {"disabled", [&] { button->SetEnabled(false); }, [&] { button->SetEnabled(true); }},
      {"inactive", [&] { button->gameObject()->SetActive(false); },
       [&] { button->gameObject()->SetActive(true); }},
      {"group", [&] { group->interactable = false; }, [&] { group->interactable = true; }},
  };
  // Each case must undo its own block, or the next one would start from a button that is already
  // locked. The count stays at 1 throughout, from the single press before the loop.
  for (const Case& c : cases) {
    c.block();
    EXPECT_FALSE(button->IsInteractable()) << c.label;
    button->Press();
    EXPECT_EQ(clicks, 1) << c.label;
    c.unblock();
    EXPECT_TRUE(button->IsInteractable()) << c.label;
  }
  // A group that ignores its parents shields the button from a locked group above.
  group->interactable = false;
  // The new group sits on the button's own object, below the locked panel group, so the search
  // upward ends there before it reaches the lock.
  auto* inner = button->gameObject()->AddComponent<CanvasGroup>();
  inner->ignoreParentGroups = true;
  EXPECT_TRUE(button->IsInteractable());
}

TEST_F(ButtonTest, TintFollowsInteractability) {
  button->colors.colorMultiplier = 2;
  button->colors.disabledColor = {0.25f, 0.25f, 0.25f, 0.3f};
  button->interactable = false;
  ui.world.Step();
  // The disabled colour times the multiplier: 0.25 x 2 is 0.5 for each colour channel, and 0.3 x 2
  // is 0.6 for alpha.
  EXPECT_EQ(image->tint(), Color(0.5f, 0.5f, 0.5f, 0.6f));
  image->color = {1, 0, 0, 0.5f};
  // The image's own colour and the tint multiply channel by channel: red is 1 x 0.5, and alpha is
  // 0.5 x 0.6, which makes 0.3.
  EXPECT_EQ(image->drawColor(), Color(0.5f, 0, 0, 0.3f));
  button->transition = Button::Transition::None;
  ui.world.Step();
  // The button is still not interactable here, so white shows that the None transition ignores the
  // state.
  EXPECT_EQ(button->currentTint(), Color::white());
}

TEST_F(ButtonTest, PressIsCallableByNameAndColoursReadFromContent) {
  Registry registry;
  RegisterUiComponents(registry);
  ASSERT_TRUE(CallMethodByName(*button, "Press", MethodArg{}));
  EXPECT_EQ(clicks, 1);

  auto scalar = [](const char* s) { return ContentValue::Scalar(s); };
  auto list = [&](std::initializer_list<const char*> items) {
    ContentValue v;
    v.kind = ContentValue::Kind::Sequence;
    for (const char* i : items) v.items.push_back(scalar(i));
    return v;
  };
  ContentValue block;
  block.kind = ContentValue::Kind::Map;
  // Content delivers numbers as text and a colour as a sequence of four. The key "normalColour" is
  // misspelt on purpose, to trigger the error checked at the end.
  block.entries = {{"pressedColor", list({"1", "0", "0", "1"})},
                   {"colorMultiplier", scalar("1.5")},
                   {"normalColour", list({"1", "1", "1", "1"})}};
  // A minimal context for the reader: it records failures instead of stopping, resolves each
  // reference to null and loads no assets.
  struct Errors : FieldContext {
    void Fail(const ContentValue&, const std::string& m) override { messages.push_back(m); }
    void ResolveReference(const ContentValue&, const TypeInfo*, std::function<void(Object*)> a) override {
      a(nullptr);
    }
    std::shared_ptr<Asset> LoadAsset(const ContentValue&, std::type_index) override { return nullptr; }
    std::vector<std::string> messages;
  } errors;
  ColorBlock colors;
  FieldTraits<ColorBlock>::Read(colors, block, errors);
  EXPECT_EQ(colors.pressedColor, Color(1, 0, 0, 1));
  EXPECT_EQ(colors.colorMultiplier, 1.5f);
  // One unknown key costs one message with the nearest known name, and the valid entries around it
  // are still applied.
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "unknown button colour 'normalColour' (did you mean 'normalColor'?)");
}

}  // namespace
}  // namespace engine
