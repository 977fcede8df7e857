#pragma once
// Messages to scene objects by name: the way device-side answers reach the app. A message names
// an object, a method and carries one text. It is delivered in a later frame than the one it was
// sent in, when its owner (a device plugin service) runs DeliverDue at frame step 2, in the order
// sent:
//   - the object is found like World::Find finds it: the first ACTIVE object with that name (or a
//     path "a/b"); an inactive object is not addressed, as it cannot be found;
//   - every component of that object whose type has a method by that name (TypeInfo::FindMethod,
//     i.e. registered with Registry ... .Method("Name", ...)) is called with the text, in component
//     order, whether or not the component is enabled;
//   - an object that is not found, or one on which no component has the method, costs a warning
//     line and the message is dropped. Nothing else happens: an answer for an object that went
//     away must not stop the app.
// A message sent while messages are being delivered (a handler answering another) waits for the
// next frame. "Later frame" is measured on World::Current()'s frame count: a message sent
// between frames N and N+1, or during frame N, is delivered in frame N+1.
#include <deque>
#include <string>
#include <string_view>

namespace engine {

class World;

class ObjectMessageQueue {
 public:
  void SendMessage(std::string objectName, std::string method, std::string text);
  // Delivers, in `world`, the messages sent before its current frame.
  void DeliverDue(World& world);
  size_t pendingCount() const { return pending_.size(); }

 private:
  struct Message {
    std::string objectName;
    std::string method;
    std::string text;
    int sentInFrame;
  };
  std::deque<Message> pending_;
};

// Delivers at once, as described above; false (after the warning) when nothing received it.
bool DeliverObjectMessage(World& world, std::string_view objectName, const std::string& method,
                          const std::string& text);

}  // namespace engine
