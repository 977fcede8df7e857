#include "tools/serve/byte_ranges.h"

#include <cctype>
#include <limits>
#include <vector>

namespace serve {

namespace {

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

bool ReadDigits(std::string_view text, std::size_t& at, std::string& out) {
  std::size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == start) return false;
  std::string_view digits = text.substr(start, at - start);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // Kept within a signed 64-bit number for the library's parser; far beyond any answer either way.
  out += digits.size() > 18 ? std::string_view("999999999999999999") : digits;
  return true;
}

}  // namespace

std::optional<std::string> CanonicalByteRanges(std::string_view value) {
  constexpr std::string_view kUnit = "bytes=";
  if (value.size() < kUnit.size()) return std::nullopt;
  for (std::size_t i = 0; i < kUnit.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(value[i])) != kUnit[i]) return std::nullopt;
  std::vector<std::string> ranges;
  std::size_t at = kUnit.size();
  while (true) {
    std::string first, last;
    SkipBlanks(value, at);
    if (at < value.size() && value[at] == '-') {
      ++at;
      SkipBlanks(value, at);
      if (!ReadDigits(value, at, last)) return std::nullopt;
      ranges.push_back("-" + last);
    } else {
      if (!ReadDigits(value, at, first)) return std::nullopt;
      SkipBlanks(value, at);
      if (at >= value.size() || value[at] != '-') return std::nullopt;
      ++at;
      SkipBlanks(value, at);
      if (at < value.size() && value[at] >= '0' && value[at] <= '9') ReadDigits(value, at, last);
      // One that ends before it starts can never be served: it is left out, like one past the end.
      bool backwards = !last.empty() && (last.size() < first.size() || (last.size() == first.size() && last < first));
      if (!backwards) ranges.push_back(first + "-" + last);
    }
    SkipBlanks(value, at);
    if (at == value.size()) break;
    if (value[at] != ',') return std::nullopt;
    ++at;
  }
  std::string canonical(kUnit);
  for (const std::string& range : ranges) canonical += (canonical.size() > kUnit.size() ? "," : "") + range;
  if (ranges.empty()) canonical += "999999999999999999-";  // nothing servable: a 416
  return canonical;
}

RangeAnswer AnswerRanges(const std::vector<RequestedRange>& requested, std::size_t size) {
  RangeAnswer answer;
  std::size_t total = 0;
  for (auto [first, last] : requested) {
    // As half-open [start, end).
    std::size_t start = 0, end = size;
    if (first < 0) {
      std::size_t suffix = last < 0 ? 0 : static_cast<std::size_t>(last);
      start = suffix < size ? size - suffix : 0;
    } else {
      start = static_cast<std::size_t>(first);
      if (last >= 0 && static_cast<std::size_t>(last) < size) end = static_cast<std::size_t>(last) + 1;
    }
    if (start < end) {
      if (answer.ranges.size() == kMaxByteRanges) return RangeAnswer{};  // too many: the whole answer
      answer.ranges.push_back({start, end - 1});
      total += end - start;
    } else if (start == 0) {
      return RangeAnswer{};  // a range of an empty answer: the whole (empty) answer
    }
  }
  if (answer.ranges.empty()) return RangeAnswer{RangeAnswer::Kind::kUnsatisfiable, {}};
  if (total > size) return RangeAnswer{};  // overlapping: the whole answer is smaller
  answer.kind = RangeAnswer::Kind::kPartial;
  return answer;
}

}  // namespace serve
