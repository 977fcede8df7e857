// GizmoDrawHelper has no run-time behaviour; its drawing belongs to a scene editor. This file
// keeps the one-header-one-source layout of the folder.
#include "app/layout/gizmo_draw_helper.h"
