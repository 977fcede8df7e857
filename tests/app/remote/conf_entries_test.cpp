/*
 * Pins the ordered key and value list that holds the configuration: a key given again replaces its
 * value where it stands, and a record parses into the same kind of list, dropping malformed
 * pieces.
 */
#include "app/remote/conf_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FlennCube::ConfEntries;
using FlennCube::ParseRecord;

TEST(ConfEntries, AKeyGivenAgainTakesTheNewValueInItsPlace) {
  ConfEntries entries({{"a", "1"}, {"b", "2"}, {"a", "3"}});
  entries.Insert("c", "4");
  entries.Insert("b", "5");
  EXPECT_EQ(entries.list(), (ConfEntries::List{{"a", "3"}, {"b", "5"}, {"c", "4"}}));
  ASSERT_NE(entries.Find("b"), nullptr);
  EXPECT_EQ(*entries.Find("b"), "5");
  EXPECT_EQ(entries.Find("d"), nullptr);
  EXPECT_EQ(entries.Record(), "a^3|b^5|c^4");
  EXPECT_EQ(ConfEntries().Record(), "");
}

TEST(ConfEntries, ARecordKeepsThePiecesWithExactlyOneCaret) {
  // "bad" has no caret and "a^b^c" has two, so both go, as does the empty piece, while a lone "^"
  // stays as an empty key with an empty value.
  EXPECT_EQ(ParseRecord("k^v|bad|a^b^c||^|x^ y |"),
            (ConfEntries::List{{"k", "v"}, {"", ""}, {"x", " y "}}));
  EXPECT_TRUE(ParseRecord("").empty());
}

TEST(ConfEntries, ManyEntriesMergeInOrder) {
  // The large replies that used to take quadratic time; the figure is in bench/.
  ConfEntries entries;
  // The second round meets only keys already held, so the size stays 150000.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 150000; ++i) entries.Insert("K" + std::to_string(i), std::to_string(round));
  ASSERT_EQ(entries.size(), 150000u);
  EXPECT_EQ(entries.list()[149999], (std::pair<std::string, std::string>{"K149999", "1"}));
}

}  // namespace
