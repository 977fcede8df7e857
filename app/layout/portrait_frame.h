#pragma once
// The page's frame on an upright screen in 2D mode. Held upright the screen is too narrow for the
// widescreen frame, so the page is laid out as on the cube (its square face, 10 of the page's
// units across, with the frame's flaps half a unit outside each edge) and scaled until that
// square with its flaps spans the screen's width: the picture takes the width, the frame fits the
// picture and stays on the screen. This is that scale, for the page that `part` belongs to.
namespace engine {
class Transform;
}

// How much the square frame is scaled (1: it already spans the screen's width), for the page
// above `part` (or, without one, the top of its tree); 1 when there is no main camera.
float PortraitFrameScale(const engine::Transform& part);

// The square frame's width with its flaps, in page units.
inline constexpr float kSquareFrameWidth = 11;
