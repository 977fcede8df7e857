/*
 * Applies one tablet check to each ticked part; a missing renderer or collider is skipped, and
 * nothing is evaluated again after the first frame.
 */
#include "app/sdk/disable_on_ipad.h"

#include "app/sdk/flenn_cube_sdk.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"

void DisableOniPad::Start() {
  bool enable = !FlennCube::FlennCubeSDK::deviceIsTablet();
  if (disableGameobject) gameObject()->SetActive(enable);
  if (disableRender)
    if (auto* renderer = GetComponent<engine::Renderer>()) renderer->SetEnabled(enable);
  if (disableCollider)
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(enable);
}
