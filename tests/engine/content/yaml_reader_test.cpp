/*
 * Checks what ReadYaml accepts, what it refuses, and the exact place it reports. A refused text
 * gives a result whose error reads file:line:column with the reason, while an accepted one gives a
 * tree of ContentValue nodes that carry their own marks. Two small builders make the texts that
 * press on the depth and alias limits.
 */
#include "engine/content/yaml_reader.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Nested(3) gives "[[[]]]": a valid text whose depth is exactly the number asked for.
std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Nine levels of ten aliases each: a few hundred bytes that name a billion values.
std::string AliasBomb() {
  std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int level = 1; level <= 9; ++level) {
    // Each level names only the one before it, so every alias refers to an anchor that is already
    // complete and the text has no cycle.
    std::string prev = "*a" + std::to_string(level - 1);
    text += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
    for (int i = 0; i < 10; ++i) text += (i ? ", " : "") + prev;
    text += "]\n";
  }
  return text;
}

TEST(YamlReaderTest, HostileTextsAreRefusedWithTheirPlace) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a: &x [*x]", "f.yaml:1:8: bad YAML: alias '*x' refers to a node that contains it (an endless cycle)"},
      {"a: &m {b: [1, {c: *m}]}", "f.yaml:1:19: bad YAML: alias '*m' refers to a node that contains it (an endless cycle)"},
      {AliasBomb(), "f.yaml:5:45: bad YAML: aliases expand to more than 100000 values"},
      {Nested(10000), "f.yaml:1:129: bad YAML: nesting deeper than 128 levels"},
      {"a: &d " + Nested(100) + "\nb: " + std::string(30, '[') + "*d" + std::string(30, ']'),
       "f.yaml:2:34: bad YAML: nesting deeper than 128 levels"},
      {"a: 1\na: 2\n", "f.yaml:2:1: bad YAML: duplicate key 'a'"},
      {"[a]: 1\n", "f.yaml:1:1: bad YAML: a key must be a plain name"},
      {"a: *nope\n", "f.yaml:1:4: bad YAML: the referenced anchor is not defined"},
  };
  for (const auto& c : cases) {
    YamlResult r = ReadYaml(c.text, "f.yaml");
    EXPECT_EQ(r.error, c.error) << c.text.substr(0, 80);
  }
}

TEST(YamlReaderTest, AliasesCopyTheAnchoredValueAndMarksStayOneBased) {
  YamlResult r = ReadYaml("base: &b {speed: 2, label: 'x'}\nuse: *b\nlist:\n  - ~\n  - \"7\"\n", "f.yaml");
  ASSERT_TRUE(r.ok()) << r.error;
  const ContentValue* use = r.value.Get("use");
  ASSERT_TRUE(use && use->isMap());
  EXPECT_EQ(use->Get("speed")->scalar, "2");
  EXPECT_TRUE(use->Get("label")->quoted);
  EXPECT_FALSE(use->Get("speed")->quoted);
  EXPECT_EQ(r.value.keyMarks[1], (std::pair{2, 1}));
  const ContentValue* list = r.value.Get("list");
  ASSERT_EQ(list->items.size(), 2u);
  EXPECT_TRUE(list->items[0].isNull());
  EXPECT_EQ(list->items[1].line, 5);
  // Two spaces, the dash and one space come first, so the opening quote is at column 5.
  EXPECT_EQ(list->items[1].column, 5);
  EXPECT_TRUE(ReadYaml(Nested(kMaxYamlDepth), "f.yaml").ok()) << "the limit itself is allowed";
  EXPECT_TRUE(ReadYaml("", "f.yaml").value.isNull());
}

TEST(YamlReaderTest, TextOverTheSizeLimitIsRefusedBeforeParsing) {
  // Spaces alone would be harmless to parse, so one byte over the limit is the only ground for
  // refusal. The message has no line or column because no parsing took place.
  std::string text(kMaxContentFileBytes + 1, ' ');
  EXPECT_EQ(ReadYaml(text, "big.yaml").error, "big.yaml: " + std::to_string(text.size()) +
                                                   " bytes is more than the limit of " +
                                                   std::to_string(kMaxContentFileBytes) + " bytes");
}

}  // namespace
}  // namespace engine
