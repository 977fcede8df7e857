/*
 * Checks the order, removal and lifetime rules of Callback. Subscribers are either a component
 * with a member function or a free function filed under a key pointer. The tests raise a callback
 * and compare a shared list of texts, so both the set of calls and their order are pinned.
 */
#include "engine/core/callback.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

// Writes each call it gets to out, which must be set before the first raise.
struct Listener : Behaviour {
  ENGINE_COMPONENT(Listener, Behaviour)
 public:
  std::vector<std::string>* out = nullptr;
  // When set, OnA unsubscribes itself from this callback while the raise is still running.
  Callback<>* source = nullptr;
  void OnA() {
    out->push_back(name() + ".A");
    if (source) source->Remove(this, &Listener::OnA);
  }
  void OnB() { out->push_back(name() + ".B"); }
  void OnValue(int v) { out->push_back(name() + "=" + std::to_string(v)); }
};

TEST(CallbackTest, OrderRemovalAndRaiseSnapshot) {
  World world;
  std::vector<std::string> out;
  auto* x = world.CreateGameObject("X")->AddComponent<Listener>();
  auto* y = world.CreateGameObject("Y")->AddComponent<Listener>();
  x->out = y->out = &out;
  Callback<> cb;
  EXPECT_FALSE(cb.HasSubscribers());
  cb.Add(x, &Listener::OnA);
  cb.Add(y, &Listener::OnB);
  cb.Add(x, &Listener::OnB);
  // A second equal entry for y. Removing one must leave the earlier entry in its place, which is
  // why Y.B stays between X.A and X.B.
  cb.Add(y, &Listener::OnB);
  cb.Remove(y, &Listener::OnB);  // drops the last equal entry
  x->source = &cb;               // x unsubscribes OnA inside the raise
  cb.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"X.A", "Y.B", "X.B"})) << "removed during the raise: still called";
  out.clear();
  cb.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"Y.B", "X.B"}));

  out.clear();
  // No Remove call is made for y: the callback itself must notice that the subscriber is gone.
  world.DestroyImmediate(y->gameObject());
  cb.Raise();
  EXPECT_EQ(out, (std::vector<std::string>{"X.B"})) << "destroyed subscribers are skipped, never called";
}

TEST(CallbackTest, OneValueAndFreeListeners) {
  World world;
  std::vector<std::string> out;
  auto* x = world.CreateGameObject("X")->AddComponent<Listener>();
  x->out = &out;
  Callback<int> cb;
  int token = 0;
  cb.Add(x, &Listener::OnValue);
  // The address of token is only a key for Remove; its value is not used.
  cb.Add(&token, [&](int v) { out.push_back("free=" + std::to_string(v)); });
  cb.Raise(3);
  cb.Remove(&token);
  cb.Raise(4);
  EXPECT_EQ(out, (std::vector<std::string>{"X=3", "free=3", "X=4"}));
}

}  // namespace
}  // namespace engine
