#pragma once
// The page's frame on an upright screen in 2D mode. Held upright the screen is too narrow for the
// widescreen frame, so the page is laid out as on the cube (its square frame, 10 of the page's
// units across) and scaled until that square spans the screen's width: the picture takes the
// width, the frame fits the picture. This is that scale, for the page that `part` belongs to.
namespace engine {
class Transform;
}

// How much the square frame is scaled (1: it already spans the screen's width), for the page
// above `part` (or, without one, the top of its tree); 1 when there is no main camera.
float PortraitFrameScale(const engine::Transform& part);

// The square frame's width, in page units.
inline constexpr float kSquareFrameWidth = 10;
