/*
 * Resolves each requested range to inclusive bounds, then checks for overlap on a sorted copy; one
 * bad range refuses the whole request.
 */
#include "tools/serve/byte_ranges.h"

#include <algorithm>

namespace serve {

std::optional<std::vector<ByteRange>> SatisfiableRanges(const std::vector<RequestedRange>& requested,
                                                        std::size_t size) {
  // An empty answer has no last byte, and size - 1 below would wrap.
  if (requested.size() > kMaxByteRanges || size == 0) return std::nullopt;
  std::vector<ByteRange> ranges;
  for (auto [first, last] : requested) {
    ByteRange range;
    if (first < 0) {
      // A suffix: the last `last` bytes.
      if (last <= 0) return std::nullopt;
      // For 1000 bytes, (-1, 500) gives 500-999 and (-1, 5000) gives 0-999.
      std::size_t length = std::min(static_cast<std::size_t>(last), size);
      range = {size - length, size - 1};
    } else {
      if (static_cast<std::size_t>(first) >= size) return std::nullopt;
      if (last >= 0 && last < first) return std::nullopt;
      std::size_t end = last < 0 ? size - 1 : std::min(static_cast<std::size_t>(last), size - 1);
      range = {static_cast<std::size_t>(first), end};
    }
    ranges.push_back(range);
  }
  std::vector<ByteRange> sorted = ranges;
  std::sort(sorted.begin(), sorted.end(), [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
  // Once sorted, comparing neighbours finds any overlap: 0-99 with 100-199 passes, 0-100 with
  // 100-199 does not.
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i].first <= sorted[i - 1].last) return std::nullopt;
  return ranges;
}

}  // namespace serve
