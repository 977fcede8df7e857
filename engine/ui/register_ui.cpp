/*
 * Binds the names used by content files and by-name calls to the C++ enums, members and methods of
 * the UI. One function fills the registry it is given: first the enums, then each component with
 * its fields, properties and methods. The strings are the outside contract: a C++ member can be
 * renamed by changing its pointer here, while changing a string breaks the content that uses it.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/rect_field.h"
#include "engine/render/register_render.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area_fitter.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/standalone_input_module.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {

void RegisterUiComponents(Registry& r) {
  // The text enums are the rendering library's; UI texts read them too.
  RegisterTextEnums(r);
  // Each name is paired with its enumerator explicitly, so reordering the C++ enum does not change
  // what a name means. A new enumerator has no name until it is added here.
  r.Enum<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                      {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                      {"WorldSpace", RenderMode::WorldSpace}});
  r.Enum<CanvasScaler::ScaleMode>(
      {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
       {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
  r.Enum<CanvasScaler::ScreenMatchMode>(
      {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
       {"Expand", CanvasScaler::ScreenMatchMode::Expand},
       {"Shrink", CanvasScaler::ScreenMatchMode::Shrink},
       {"ShorterSide", CanvasScaler::ScreenMatchMode::ShorterSide}});
  r.Enum<ImageType>({{"Simple", ImageType::Simple},
                     {"Sliced", ImageType::Sliced},
                     {"Tiled", ImageType::Tiled},
                     {"Filled", ImageType::Filled}});
  r.Enum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                      {"Vertical", FillMethod::Vertical},
                      {"Radial90", FillMethod::Radial90},
                      {"Radial180", FillMethod::Radial180},
                      {"Radial360", FillMethod::Radial360}});
  r.Enum<HorizontalWrapMode>(
      {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  // "Overflow" is also a name in the horizontal enum; the two do not clash because each list
  // belongs to its own enum type.
  r.Enum<VerticalWrapMode>(
      {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  r.Enum<Button::Transition>(
      {{"None", Button::Transition::None}, {"ColorTint", Button::Transition::ColorTint}});

  // The scaleFactor here and the one on CanvasScaler are separate members of separate components,
  // so setting one by name does not write the other.
  r.Add<Canvas>()
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("cameraViewShare", &Canvas::cameraViewShare)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Method("UpdateLayout", &Canvas::UpdateLayout);

  r.Add<CanvasScaler>()
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);

  // Registered through getters and setters, not member pointers, because writing these values must
  // also keep the Transform in step. offsetMin and offsetMax have no storage of their own: they
  // are the corners relative to the anchors. With both anchors and the pivot at 0.5, a 100 by 100
  // size and an anchored position of zero, they are (-50, -50) and (50, 50).
  r.Add<RectTransform>()
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
      .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax);

  // The members shared by everything drawn are listed once, on the base; the entries for Image,
  // RawImage and Text name only what those types add.
  r.Add<Graphic>().Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);

  // fillAmount is a plain field, so a value outside 0..1 is stored as given and held to the range
  // only by clampedFillAmount(): 1.5 reads there as 1. SetNativeSize does nothing without a sprite
  // or a RectTransform; a sprite 200 pixels wide at 200 pixels per unit makes the rectangle 100
  // units wide.
  r.Add<Image>()
      .Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);

  r.Add<RawImage>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);

  r.Add<Text>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("outlineColor", &Text::outlineColor);

  // Writing the interactable field by name sets the member directly and does not run
  // SetInteractable, which is registered separately as a method.
  r.Add<Button>()
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("transition", &Button::transition)
      .Field("colors", &Button::colors)
      .Method("Press", &Button::Press)
      .Method("SetInteractable", &Button::SetInteractable);

  r.Add<CanvasGroup>()
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

  r.Add<VerticalLayoutGroup>()
      .Field("paddingTop", &VerticalLayoutGroup::paddingTop)
      .Field("paddingLeft", &VerticalLayoutGroup::paddingLeft)
      .Field("paddingRight", &VerticalLayoutGroup::paddingRight)
      .Field("spacing", &VerticalLayoutGroup::spacing);

  // Registered by name alone: a mask works from its object's rectangle, and the fitter's
  // remembered anchors are working state, not settings.
  r.Add<RectMask>();
  r.Add<SafeAreaFitter>();

  r.Add<ScrollRect>()
      .Field("content", &ScrollRect::content)
      .Field("step", &ScrollRect::step)
      .Field("dragThreshold", &ScrollRect::dragThreshold);

  // The pressed and hovered buttons are state of the running frame, so they are not offered as
  // fields.
  r.Add<EventSystem>();
  r.Add<StandaloneInputModule>();
}

}  // namespace engine
