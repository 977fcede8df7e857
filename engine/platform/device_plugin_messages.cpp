#include "engine/platform/device_plugin_messages.h"

#include <climits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void ObjectMessageQueue::SendMessage(std::string objectName, std::string method, std::string text) {
  // Without a world there is no frame yet: the first delivery takes it.
  const World* world = World::Current();
  const int frame = world ? world->frameCount() : INT_MIN;
  pending_.push_back(Message{std::move(objectName), std::move(method), std::move(text), frame});
}

void ObjectMessageQueue::DeliverDue(World& world) {
  const int frame = world.frameCount();
  // Taken out first: handlers may send again, and those must wait for the next frame.
  std::vector<Message> due;
  while (!pending_.empty() && pending_.front().sentInFrame < frame) {
    due.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
  for (const Message& m : due) DeliverObjectMessage(world, m.objectName, m.method, m.text);
}

bool DeliverObjectMessage(World& world, std::string_view objectName, const std::string& method,
                          const std::string& text) {
  GameObject* target = world.Find(objectName);
  if (!target) {
    Log::Warning("SendMessage " + method + ": no active scene object named '" + std::string(objectName) + "'");
    return false;
  }
  // Weak references: a handler may destroy its own object or other components.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : target->components())
    if (c->GetType().FindMethod(method)) receivers.emplace_back(c.get());
  if (receivers.empty()) {
    Log::Warning("SendMessage " + method + ": no component of '" + target->name() + "' has a method '" +
                 method + "'");
    return false;
  }
  const MethodArg argument{text};
  for (const Ref<Component>& ref : receivers)
    if (Component* c = ref.get())
      if (const MethodFn* fn = c->GetType().FindMethod(method)) (*fn)(*c, argument);
  return true;
}

}  // namespace engine
