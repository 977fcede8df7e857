#pragma once
// Makes the layout helpers and small scene behaviours known to content files.
namespace engine {
class Registry;
}

void RegisterLayoutComponents(engine::Registry& registry);
