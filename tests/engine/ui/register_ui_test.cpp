/*
 * Checks the UI component registrations from both ends. The first test fills a registry of its own
 * and looks up types, fields and a method by name; the second registers into the global one and
 * writes content values through the fields' readers into live components, then checks the
 * resulting layout and image settings.
 */
#include "engine/ui/register_ui.h"

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

// The lists are a lower limit: a missing name fails, while further fields pass unnoticed. Types
// with an empty list are checked only for being registered and creatable.
TEST(RegisterUiTest, EveryUiTypeAndItsFieldsAreKnown) {
  Registry registry;
  RegisterUiComponents(registry);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Canvas", {"renderMode", "worldCamera", "sortingOrder", "scaleFactor", "planeDistance"}},
      {"CanvasScaler", {"uiScaleMode", "scaleFactor", "referenceResolution", "matchWidthOrHeight"}},
      {"RectTransform", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "offsetMin"}},
      {"Image", {"sprite", "color", "fillAmount", "fillMethod", "type", "raycastTarget"}},
      {"RawImage", {"texture", "color", "uvRect"}},
      {"Text", {"text", "font", "fontSize", "fontStyle", "color", "alignment", "lineSpacing"}},
      {"Button", {"interactable", "onClick", "targetGraphic", "colors", "transition"}},
      {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}},
      {"EventSystem", {}},
      {"StandaloneInputModule", {}},
  };
  for (const auto& [type, fields] : expected) {
    const ComponentType* ct = registry.Find(type);
    ASSERT_NE(ct, nullptr) << type;
    EXPECT_TRUE(ct->create) << type;
    for (const std::string& field : fields)
      EXPECT_NE(registry.FindField(*ct->type, field), nullptr) << type << "." << field;
  }
  EXPECT_EQ(registry.FindField(Button::StaticType(), "onClick")->kind, "event");
  EXPECT_NE(Button::StaticType().FindMethod("Press"), nullptr);
}

TEST(RegisterUiTest, ContentFieldsDriveTheComponents) {
  RegisterUiComponents(Registry::Global());
  testing::UiScene ui;
  Canvas* canvas = ui.MakeCanvas();
  GameObject* go = ui.world.CreateGameObject("Bar");
  go->transform()->SetParent(canvas->transform(), false);
  auto* rect = go->AddComponent<RectTransform>();
  auto* image = go->AddComponent<Image>();

  // Turns any reader's complaint into a test failure. References resolve at once to null and
  // assets load as null, which is enough for the numbers, colour and enum name read below.
  struct NoErrors : FieldContext {
    void Fail(const ContentValue&, const std::string& m) override { ADD_FAILURE() << m; }
    void ResolveReference(const ContentValue&, const TypeInfo*, std::function<void(Object*)> a) override {
      a(nullptr);
    }
    std::shared_ptr<Asset> LoadAsset(const ContentValue&, std::type_index) override { return nullptr; }
  } ctx;
  // Builds a sequence of text scalars, so the readers have to parse the numbers themselves.
  auto numbers = [](std::initializer_list<const char*> items) {
    ContentValue v;
    v.kind = ContentValue::Kind::Sequence;
    for (const char* i : items) v.items.push_back(ContentValue::Scalar(i));
    return v;
  };
  const Registry& r = Registry::Global();
  r.FindField(RectTransform::StaticType(), "anchorMin")->read(*rect, numbers({"0", "0"}), ctx);
  r.FindField(RectTransform::StaticType(), "anchorMax")->read(*rect, numbers({"1", "0"}), ctx);
  r.FindField(RectTransform::StaticType(), "sizeDelta")->read(*rect, numbers({"0", "120"}), ctx);
  r.FindField(RectTransform::StaticType(), "anchoredPosition")->read(*rect, numbers({"0", "60"}), ctx);
  r.FindField(Image::StaticType(), "type")->read(*image, ContentValue::Scalar("Filled"), ctx);
  r.FindField(Image::StaticType(), "color")->read(*image, numbers({"0", "0", "0", "0.5"}), ctx);
  EXPECT_EQ(rect->rect().width, 1920.0f);
  // The anchors span the full width at the bottom edge, so the pivot is at half of 1920 in x and
  // at 0 + 60 in y.
  EXPECT_EQ(go->transform()->position(), Vector3(960, 60, 0));
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_EQ(image->color, Color(0, 0, 0, 0.5f));
}

}  // namespace
}  // namespace engine
