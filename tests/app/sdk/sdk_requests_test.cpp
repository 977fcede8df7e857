/*
 * Tables of inputs and wanted results for RequestFailed and LogText; requests are completed by
 * hand, so no server takes part.
 */
#include "app/sdk/sdk_requests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RequestFailed, AnyTwoHundredIsASuccessAndEverythingElseAFailure) {
  struct Case {
    long code;
    std::string error;
    bool failed;
  };
  // The status alone does not decide: the last row is a 200 that still fails, because it carries
  // an error text.
  const Case cases[] = {{200, "", false}, {204, "", false}, {206, "", false}, {299, "", false},
                        {0, "", true},    {199, "", true},  {304, "", true},  {404, "HTTP 404 Not Found", true},
                        {200, "Response body exceeds the limit of 4 bytes", true}};
  for (const Case& c : cases) {
    engine::HttpRequest request("http://127.0.0.1/");
    request.Complete(c.code, {}, c.error);
    EXPECT_EQ(FlennCube::RequestFailed(request), c.failed) << c.code << " " << c.error;
  }
}

TEST(LogText, ControlCharactersAreShownAndNothingElseChanges) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // The explicit length 9 keeps the zero byte inside the text: 3 for nul, 1, 4 for bell, 1. Bytes
  // above 0x7F pass unchanged.
  const Case cases[] = {
      {"plain name-1.x", "plain name-1.x"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {std::string("nul\0bell\a", 9) + "\x1b\x7f", "nul\\x00bell\\x07\\x1B\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(FlennCube::LogText(c.text), c.shown);
}

}  // namespace
