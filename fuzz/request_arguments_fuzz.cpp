// What a client of `cubestory serve` sends: the query of a request, its Range header and its
// byte ranges.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "tools/serve/byte_ranges.h"
#include "tools/serve/request_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  serve::QueryParameters::ParseResult parsed = serve::QueryParameters::Parse(text);
  if (parsed.ok()) {
    for (const char* name : {"action", "arg", "ConfName", "PlatForm", "AppID", "AppVersion", "Version"}) {
      std::optional<std::string> value = parsed.parameters.Get(name);
      if (value) serve::IsPlainFileName(*value);
    }
  }
  // The text as a Range header: a canonical form must read back as itself.
  if (std::optional<std::string> canonical = serve::CanonicalByteRanges(text))
    if (serve::CanonicalByteRanges(*canonical) != canonical) __builtin_trap();
  // The bytes read as ranges (pairs of signed numbers) against an answer of a few sizes.
  std::vector<serve::RequestedRange> ranges;
  for (size_t at = 0; at + 2 * sizeof(ssize_t) <= size && ranges.size() < 8; at += 2 * sizeof(ssize_t)) {
    serve::RequestedRange range;
    std::memcpy(&range.first, data + at, sizeof(ssize_t));
    std::memcpy(&range.second, data + at + sizeof(ssize_t), sizeof(ssize_t));
    range.first = range.first < -1 ? -1 : range.first;
    range.second = range.second < -1 ? -1 : range.second;
    ranges.push_back(range);
  }
  for (size_t answer : {size_t{0}, size_t{1}, size_t{100}, size_t{65536}}) {
    serve::RangeAnswer served = serve::AnswerRanges(ranges, answer);
    std::size_t total = 0;
    for (const serve::ByteRange& r : served.ranges) {
      if (r.first > r.last || r.last >= answer) __builtin_trap();
      total += r.last - r.first + 1;
    }
    if (served.ranges.size() > serve::kMaxByteRanges || total > answer) __builtin_trap();
  }
  return 0;
}
