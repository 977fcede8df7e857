/*
 * Checks HttpRequest with no service or network, the tests themselves playing the service by
 * setting the cancel hook, progress and completion. A request accepts one outcome, from Complete
 * or from Abort, and ignores later ones; the hook is how an abort reaches the service.
 */
#include "engine/platform/http.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HttpRequest, FirstOutcomeWinsAndAbortReachesTheServiceOnce) {
  auto request = std::make_shared<HttpRequest>("http://127.0.0.1/a");
  int cancels = 0;
  request->SetCancelHook([&] { ++cancels; });
  request->SetProgress(0.5f);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->progress(), 0.5f);

  request->Abort();
  request->Abort();
  request->Complete(200, {'l', 'a', 't', 'e'}, "");  // a completion racing the abort loses
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->progress(), 1.0f);
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_EQ(request->text(), "");
}

TEST(HttpRequest, CompletedRequestIgnoresAbortAndDropsItsHook) {
  auto request = std::make_shared<HttpRequest>("http://127.0.0.1/a");
  int cancels = 0;
  request->SetCancelHook([&] { ++cancels; });
  request->Complete(404, {'n', 'o', '\0', 'x'}, "HTTP 404 Not Found");
  request->Abort();
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(request->error(), "HTTP 404 Not Found");
  EXPECT_EQ(request->responseCode(), 404);
  // The explicit length 4 keeps the NUL and the x; a plain literal would compare against "no"
  // only.
  EXPECT_EQ(request->text(), std::string("no\0x", 4));
}

TEST(HttpRequest, AbortSurvivesTheServiceDroppingTheLastReference) {
  // A service's cancel hook releases the service's reference; when that was the only one, the
  // request must still finish its own Abort safely (the sanitizer build checks this).
  auto request = std::make_shared<HttpRequest>("http://127.0.0.1/a");
  HttpRequest* raw = request.get();
  // Leaves held as the sole owner, so the hook destroys the last reference during Abort. The raw
  // pointer must not be used afterwards.
  std::shared_ptr<HttpRequest> held = std::move(request);
  raw->SetCancelHook([&held] { held.reset(); });
  raw->Abort();
  EXPECT_EQ(held, nullptr);
}

TEST(HttpStatusErrorText, NamesCodeAndReason) {
  struct Case {
    long code;
    std::string serverReason;
    std::string expected;
  };
  // Control bytes and outer spaces are dropped, but the printable "[31m" after the escape byte
  // stays. If nothing is left, the standard phrase for the code is used, and 599 has none, so only
  // the number remains. A reason of 500 characters is cut to 80.
  const Case cases[] = {
      {404, "Not Found", "HTTP 404 Not Found"},
      {404, "", "HTTP 404 Not Found"},  // HTTP/2 sends no reason phrase
      {503, "Back Soon", "HTTP 503 Back Soon"},
      {599, "", "HTTP 599"},
      {500, "  \x1b[31mRed\x07  ", "HTTP 500 [31mRed"},
      {400, "\x01\x02", "HTTP 400 Bad Request"},
      {418, std::string(500, 'a'), "HTTP 418 " + std::string(80, 'a')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HttpStatusErrorText(c.code, c.serverReason), c.expected) << c.code;
  }
}

}  // namespace
}  // namespace engine
