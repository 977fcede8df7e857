#pragma once
// Makes the 2D turning components, the arrow trails and the subtitle panel known to content files.
namespace engine {
class Registry;
}

void RegisterTurningComponents(engine::Registry& registry);
