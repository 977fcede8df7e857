#pragma once
// The story-start components: play mode, start page placement, first-found gate, camera per mode,
// restart and button feedback.
namespace engine {
class Registry;
}

void RegisterStoryStartComponents(engine::Registry& registry);
