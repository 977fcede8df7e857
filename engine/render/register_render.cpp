/*
 * Describes the drawing components to the registry, enums first and then each component with its
 * content keys. A Field gives direct access to a member, while a Property goes through a getter
 * and setter. The quoted names are the spelling content files use, so renaming one breaks files
 * that contain it, even if the C++ member keeps its name.
 */
#include "engine/render/register_render.h"

#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rect_field.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace engine {

// RegisterRenderComponents calls this itself, so a program that registers the drawing components
// already has these names.
void RegisterTextEnums(Registry& r) {
  r.Enum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                      {"UpperCenter", TextAnchor::UpperCenter},
                      {"UpperRight", TextAnchor::UpperRight},
                      {"MiddleLeft", TextAnchor::MiddleLeft},
                      {"MiddleCenter", TextAnchor::MiddleCenter},
                      {"MiddleRight", TextAnchor::MiddleRight},
                      {"LowerLeft", TextAnchor::LowerLeft},
                      {"LowerCenter", TextAnchor::LowerCenter},
                      {"LowerRight", TextAnchor::LowerRight}});
  r.Enum<TextAlignment>({{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
  // Bold and italic together is a value with its own name, not a combination of two entries.
  r.Enum<FontStyle>({{"Normal", FontStyle::Normal},
                     {"Bold", FontStyle::Bold},
                     {"Italic", FontStyle::Italic},
                     {"BoldAndItalic", FontStyle::BoldAndItalic}});
}

void RegisterRenderComponents(Registry& r) {
  r.Enum<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                            {"SolidColor", CameraClearFlags::SolidColor},
                            {"Depth", CameraClearFlags::Depth},
                            {"Nothing", CameraClearFlags::Nothing}});
  RegisterTextEnums(r);

  // Behaviour's enabled flag, read and set through the camera type (member pointers to a base's
  // functions do not deduce as the derived type's).
  using CameraGetter = bool (Camera::*)() const;
  using CameraSetter = void (Camera::*)(bool);
  // The enabled flag is a Property so that setting it runs SetEnabled instead of writing a member
  // directly. The rect field depends on the FieldTraits<Rect> specialisation in rect_field.h, so
  // that include must stay although nothing here names it. The aspect override has no entry, so it
  // can be set from code only.
  r.Add<Camera>()
      .Property("enabled", static_cast<CameraGetter>(&Camera::enabled),
                static_cast<CameraSetter>(&Camera::SetEnabled))
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("rect", &Camera::rect)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("targetTexture", &Camera::targetTexture);

  // Settings common to renderers are listed once, on the base type. Here "material" goes through
  // the shared material accessors, while "materials" exposes the list itself.
  r.Add<Renderer>()
      .Property("enabled", &Renderer::enabled, &Renderer::SetEnabled)
      .Field("sortingLayerName", &Renderer::sortingLayerName)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Property("material", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
      .Field("materials", &Renderer::materials);

  r.Add<SpriteRenderer>()
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);

  // Adds no keys of its own: what it draws comes from the MeshFilter or TextMesh on the same
  // object. It is still added so that the registry knows the type.
  r.Add<MeshRenderer>();
  r.Add<MeshFilter>().Field("mesh", &MeshFilter::mesh);

  // The fontStyle, anchor and alignment keys take the names registered by RegisterTextEnums above.
  r.Add<TextMesh>()
      .Field("text", &TextMesh::text)
      .Field("font", &TextMesh::font)
      .Field("fontSize", &TextMesh::fontSize)
      .Field("fontStyle", &TextMesh::fontStyle)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("lineSpacing", &TextMesh::lineSpacing)
      .Field("anchor", &TextMesh::anchor)
      .Field("alignment", &TextMesh::alignment)
      .Field("color", &TextMesh::color)
      .Field("wrapWidth", &TextMesh::wrapWidth)
      .Field("outlineWidth", &TextMesh::outlineWidth)
      .Field("outlineColor", &TextMesh::outlineColor)
      .Field("backgroundColor", &TextMesh::backgroundColor)
      .Field("backgroundPadding", &TextMesh::backgroundPadding);
}

}  // namespace engine
