#pragma once
// The base of every loaded asset (text, audio clip, texture, sprite, font). Assets are immutable
// once decoded and shared through std::shared_ptr: a scene that refers to one keeps it alive, and
// "release unused assets" can drop the store's own reference without breaking live users.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;

  // The last component of the resource path ("Audio/Music/forest" -> "forest"), or whatever
  // SetName gave an asset made at run time.
  const std::string& name() const { return name_; }
  // The resource path without extension ("Audio/Music/forest"); empty for run-time assets.
  const std::string& path() const { return path_; }

  void SetName(std::string name) { name_ = std::move(name); }
  // Sets the path and derives the name from its last '/'-separated component.
  void SetResourcePath(std::string_view path) {
    path_ = std::string(path);
    size_t slash = path.rfind('/');
    name_ = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }

  // The asset kind as log lines and type checks name it: "TextAsset", "AudioClip", ...
  virtual std::string_view TypeName() const = 0;

 protected:
  Asset() = default;
  Asset(const Asset&) = default;
  Asset& operator=(const Asset&) = default;

 private:
  std::string name_;
  std::string path_;
};

// What a single decoder gives: the asset, or an error text (without the file name; DecodeAsset
// adds it). Exactly one of the two is set.
template <class T>
struct Decoded {
  std::shared_ptr<T> asset;
  std::string error;

  static Decoded Fail(std::string why) { return Decoded{nullptr, std::move(why)}; }
  bool ok() const { return asset != nullptr; }
};

}  // namespace engine
