#pragma once
// The protocol as plain files, for a web server that only maps addresses to files (the nginx
// configuration in deploy/nginx/, docs/data-server.md). Every file holds exactly the body the
// reference server answers for one request, so both serve the same bytes:
//
//   <out>/multicube/version                   ?action=version
//   <out>/multicube/files/<name>              ?action=file&arg=<name>
//   <out>/headsets/version, headsets/files/   the same for the headset library, with files/list
//                                             and files/<name>.conf ("none" without a profile)
//   <out>/headsets_debug/...                  the debug library
//   <out>/conf/<ConfName>/<P>/<A>/<V>/record  the configuration reply for platform P, app A and
//                                             app version V ("@" where none is given or none has
//                                             an overlay): the record, or "-1"
//   <out>/conf/<ConfName>/<P>/<A>/<V>/current-<Version>   "1", for the Version that is current
//
// Answers that are errors at the reference server (a missing or empty version.txt, a name that
// is not listable) are left out, so the web server answers 404 there.
#include <filesystem>
#include <string>
#include <vector>

namespace serve {

inline constexpr const char* kStaticNone = "@";

struct PublishResult {
  std::vector<std::string> problems;  // what was left out and why, one line each
  std::string error;                  // empty on success: the output could not be written
  bool ok() const { return error.empty(); }
};

// Writes the static form of `root` into `out`, which must not exist yet or be empty.
PublishResult PublishStaticSite(const std::filesystem::path& root, const std::filesystem::path& out);

}  // namespace serve
