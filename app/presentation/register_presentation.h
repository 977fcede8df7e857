#pragma once
// Makes the story presentation's components known to content files.
namespace engine {
class Registry;
}

void RegisterPresentationComponents(engine::Registry& registry);
