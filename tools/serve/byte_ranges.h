#pragma once
// The byte ranges of a Range header, decided against the size of the answer before anything is
// sliced, by the same rules as the production web server (deploy/nginx), so that both answer a
// request alike:
// - a header that is not a well-formed byte-range set ("bytes=a-b", another unit) is ignored: the
//   whole answer, 200;
// - ranges that start at or after the end are left out; none left is a 416;
// - more than kMaxByteRanges ranges, or ranges that together are longer than the answer (so some
//   overlap), are ignored: the whole answer, 200. An answer is therefore never larger than the
//   file plus the part headers of at most four parts (2,000 ranges of a 64 kB file would make over
//   100 MiB).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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

// A Range header's value rewritten without blanks ("bytes=0-9,20-", as the HTTP library reads
// it), or nothing when it is not a well-formed byte-range set: "bytes=" (any case) and one or
// more ranges "a-b", "a-" or "-n" of decimal numbers, separated by ",", with blanks allowed around
// the numbers, "-" and ",". A number too large for a range is well-formed (and unsatisfiable); a
// range that ends before it starts is left out (when none is left, one that starts far past any
// answer stands for them, so the answer is a 416).
std::optional<std::string> CanonicalByteRanges(std::string_view value);

struct RangeAnswer {
  enum class Kind { kWhole, kPartial, kUnsatisfiable } kind = Kind::kWhole;
  std::vector<ByteRange> ranges;  // kPartial: in the order asked, an end past the answer cut
};

// What to answer for `requested` (well-formed, as parsed) on an answer of `size` bytes.
RangeAnswer AnswerRanges(const std::vector<RequestedRange>& requested, std::size_t size);

}  // namespace serve
