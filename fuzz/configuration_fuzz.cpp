// The configuration: a server's record reply, the scrambled cache file, and the reference
// server's entries files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/remote/conf_entries.h"
#include "app/remote/flenn_conf.h"
#include "tools/serve/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FlennCube::ConfEntries entries(FlennCube::ParseRecord(text));
  // A record read back from its own text gives the same entries (the cache relies on it).
  if (FlennCube::ConfEntries(FlennCube::ParseRecord(entries.Record())).list() != entries.list()) std::abort();
  // The cache: unscrambled with the default key, as a creation call does.
  FlennCube::ParseRecord(FlennCube::FlennConf::EncryptDecrypt(text, 90));
  serve::ParseEntries(text, "fuzz.txt");
  return 0;
}
