#pragma once
// The byte ranges of a Range header, checked against the size of the answer before anything is
// sliced. An answer of many ranges, or of ranges that overlap, can be many times the size of the
// file it comes from (2,000 ranges of a 64 kB file make over 100 MiB), so such a request is
// refused rather than served.
#include <cstddef>
#include <optional>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace serve {

inline constexpr std::size_t kMaxByteRanges = 4;

// As the HTTP library hands them over: (first, last) with -1 for a side left out ("500-" is
// (500, -1), the suffix "-500" is (-1, 500)).
using RequestedRange = std::pair<ssize_t, ssize_t>;

struct ByteRange {
  std::size_t first = 0;  // inclusive
  std::size_t last = 0;   // inclusive, below the answer's size
  bool operator==(const ByteRange&) const = default;
};

// The ranges made concrete for an answer of `size` bytes (an end past it is cut to the last
// byte), in the order asked; nothing when the request is to be answered 416: more than
// kMaxByteRanges ranges, a range that starts at or after the end (or an empty suffix), or two
// that overlap.
std::optional<std::vector<ByteRange>> SatisfiableRanges(const std::vector<RequestedRange>& requested,
                                                        std::size_t size);

}  // namespace serve
