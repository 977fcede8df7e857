#pragma once
// Makes the animation components known to content files and calls by name.
namespace engine {
class Registry;
void RegisterAnimComponents(Registry& registry);
}  // namespace engine
