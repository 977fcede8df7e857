/*
 * Runs CurlHttpService against a local test server and checks what a request reports after
 * success, failure, timeout, abort and shutdown. Get returns a pending request at once; the
 * transfer advances and its result becomes visible only while the test calls Poll. Tests therefore
 * loop through PollUntilDone, or poll by hand where the moment of completion matters. The caller
 * has to hold the returned pointer, since a request nobody holds is cancelled at the next poll.
 */
#include "engine/platform/http_curl.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "tests/support/http_test_server.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test_support::HttpTestServer;

// Polls like the frame loop until the request is done. The bound only keeps a broken build from
// hanging the suite; nothing here measures time.
bool PollUntilDone(HttpService& service, const HttpRequest& request) {
  // At most 4000 rounds of 5 ms, so about 20 seconds of sleeping before it gives up and returns
  // false. The second isDone check avoids a useless sleep after the poll that finished the
  // request.
  for (int i = 0; i < 4000 && !request.isDone(); ++i) {
    service.Poll();
    if (!request.isDone()) std::this_thread::sleep_for(5ms);
  }
  return request.isDone();
}

class CurlHttpServiceTest : public ::testing::Test {
 protected:
  // Declared before the client, so it is destroyed after it and is still there while the client
  // drops its open transfers.
  HttpTestServer server;
  CurlHttpService http;

  std::shared_ptr<HttpRequest> Fetch(const std::string& url, HttpOptions options = {}) {
    auto request = http.Get(url, options);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The request is returned even if it never finished.
    EXPECT_TRUE(PollUntilDone(http, *request)) << url;
    return request;
  }
};

TEST_F(CurlHttpServiceTest, TextBodyArrivesWithStatusAndNoError) {
  server.AddText("/hello.txt", "Once upon a time\nin a forest.");
  auto request = http.Get(server.url("/hello.txt"));
  EXPECT_EQ(request->url(), server.url("/hello.txt"));
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->progress(), 0.0f);

  ASSERT_TRUE(PollUntilDone(http, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "Once upon a time\nin a forest.");
  EXPECT_EQ(request->bytes().size(), request->text().size());
  EXPECT_EQ(request->progress(), 1.0f);
  EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(CurlHttpServiceTest, BinaryBodyKeepsEveryByteIncludingNuls) {
  std::vector<std::uint8_t> data;
  for (int round = 0; round < 300; ++round) {
    // Gives 300 * 256 = 76800 bytes. Since 7 is odd, b * 7 modulo 256 takes each byte value once
    // per round, and adding the round shifts the pattern so that neighbouring blocks differ.
    for (int b = 0; b < 256; ++b) data.push_back(static_cast<std::uint8_t>((b * 7 + round) & 0xff));
  }
  data[0] = 0;
  // Would otherwise be (255 * 7 + 299) & 0xff = 36. A NUL at the very end is the byte that string
  // handling loses most easily.
  data.back() = 0;
  server.AddBytes("/data.bytes", data);

  auto request = Fetch(server.url("/data.bytes"));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->bytes(), data);
  EXPECT_EQ(request->text().size(), data.size());  // text() does not stop at a NUL
}

TEST_F(CurlHttpServiceTest, SendsUserAgentAndFollowsRedirects) {
  server.AddRedirect("/old", "/older");
  server.AddRedirect("/older", "/new", 301);
  server.AddText("/new", "moved here");

  auto request = Fetch(server.url("/old"));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "moved here");
  const auto received = server.received();
  // One request for each of /old, /older and /new. The header is checked on every hop, not just on
  // the first.
  ASSERT_EQ(received.size(), 3u);
  for (const auto& r : received) {
    EXPECT_EQ(r.method, "GET");
    ASSERT_EQ(r.headers.count("User-Agent"), 1u) << r.path;
    EXPECT_EQ(r.headers.find("User-Agent")->second, "cubestory");
  }
}

struct FailureCase {
  std::string name;
  std::string url;
  // 0 when no HTTP response arrived at all; after a redirect that could not be followed it stays
  // at the 302 received last.
  long responseCode;
  std::string errorPrefix;  // the error must start with this
  std::string body;         // what text() gives after the failure
};

TEST_F(CurlHttpServiceTest, FailuresGiveClearErrorText) {
  server.AddStatus("/missing", 404, "no such page");
  server.AddStatus("/broken", 500);
  server.AddStatus("/gone", 410);
  server.AddRedirect("/loop", "/loop");
  server.AddRedirect("/to-file", "file:///etc/hostname");
  const std::string closedPort = std::to_string(test_support::UnusedLoopbackPort());

  // An HTTP error status keeps the body the server sent, as the two 404 rows show, while failures
  // inside the client leave it empty. In the last row the explicit length 3 keeps the NUL and what
  // follows it; without the length the string would end at the NUL and the address would be plain
  // /gone.
  const FailureCase cases[] = {
      {"not found keeps the error page", server.url("/missing"), 404, "HTTP 404 Not Found",
       "no such page"},
      {"server error", server.url("/broken"), 500, "HTTP 500 Internal Server Error", ""},
      {"gone", server.url("/gone"), 410, "HTTP 410 Gone", ""},
      {"unrouted path", server.url("/nothing/here"), 404, "HTTP 404 Not Found",
       "no route for /nothing/here"},
      {"refused connection", "http://127.0.0.1:" + closedPort + "/x", 0,
       "Failed to connect to 127.0.0.1 port " + closedPort + ": ", ""},
      {"redirect loop", server.url("/loop"), 302, "Maximum (5) redirects followed", ""},
      {"local file", "file:///etc/hostname", 0, "Protocol \"file\" not supported", ""},
      {"redirect to a local file", server.url("/to-file"), 302, "Protocol \"file\" not supported",
       ""},
      {"not an address", "definitely not a url", 0, "URL using bad/illegal format", ""},
      {"empty address", "", 0, "URL using bad/illegal format", ""},
      {"NUL inside the address", server.url("/gone") + std::string("\0/x", 3), 0,
       "URL contains a NUL character", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = Fetch(c.url);
    EXPECT_FALSE(request->error().empty());
    EXPECT_TRUE(request->error().starts_with(c.errorPrefix)) << request->error();
    EXPECT_EQ(request->responseCode(), c.responseCode);
    EXPECT_EQ(request->text(), c.body);
  }
  // The single fetch belongs to the "gone" row. An address cut at the NUL would have reached the
  // same path and made it 2.
  EXPECT_EQ(server.requestCount("/gone"), 1);  // the cut-off address was never fetched
}

TEST_F(CurlHttpServiceTest, BodyLargerThanTheLimitFailsWithoutPartialData) {
  const std::string big(5000, 'x');
  server.AddText("/declared", big);  // Content-Length tells the size up front
  // Chunked replies announce no length, so the limit can only be noticed while data arrives: five
  // writes of 1000 bytes against a limit of 1000. Both lambdas copy the text because the provider
  // runs after the handler has returned.
  server.AddHandler("/chunked", [big](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [big](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 5; ++i) sink.write(big.data(), 1000);
      sink.done();
      return true;
    });
  });
  // Exactly 1000 bytes still succeeds, so the limit is inclusive.
  server.AddText("/fits", std::string(1000, 'y'));

  HttpOptions options;
  options.maxBodyBytes = 1000;
  for (const char* path : {"/declared", "/chunked"}) {
    SCOPED_TRACE(path);
    auto request = Fetch(server.url(path), options);
    EXPECT_EQ(request->error(), "Response body exceeds the limit of 1000 bytes");
    EXPECT_TRUE(request->bytes().empty());
  }
  auto fits = Fetch(server.url("/fits"), options);
  EXPECT_EQ(fits->error(), "");
  EXPECT_EQ(fits->text().size(), 1000u);
}

TEST_F(CurlHttpServiceTest, SlowReplyDoesNotHoldUpPoll) {
  server.AddDelayed("/slow", 1000ms, "finally");
  auto request = http.Get(server.url("/slow"));
  // Wait until the server is sitting on the request, then poll: Poll must come back while the
  // reply is still being held.
  for (int i = 0; i < 2000 && server.requestCount("/slow") == 0; ++i) {
    // Polling is needed even to get the request sent, so the wait for the server has to keep
    // calling it.
    http.Poll();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(server.requestCount("/slow"), 1);
  // Had this call waited for the reply, the request would be done by now and the next check would
  // fail.
  http.Poll();
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(http.pendingCount(), 1u);

  ASSERT_TRUE(PollUntilDone(http, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "finally");
}

TEST_F(CurlHttpServiceTest, TotalTimeoutEndsAHangingReply) {
  server.AddDelayed("/hang", 20000ms, "too late");
  HttpOptions options;
  // Far shorter than the 20 seconds the server holds its reply, so only the timeout can end the
  // request in time. No response has arrived by then, hence code 0 and no body.
  options.totalTimeoutSeconds = 0.3;
  auto request = Fetch(server.url("/hang"), options);
  EXPECT_TRUE(request->error().starts_with("Operation timed out with ")) << request->error();
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_TRUE(request->bytes().empty());
}

TEST_F(CurlHttpServiceTest, CompletionBecomesVisibleOnlyAtPoll) {
  server.AddText("/quick", "ready");
  auto request = http.Get(server.url("/quick"));
  auto refused = http.Get("http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort()));
  // This one ends in an error too, yet stays pending after Get. Callers can rely on seeing a
  // request unfinished first, even if it is bound to fail.
  auto unstartable = http.Get("gopher://127.0.0.1/");
  // However long we wait, nothing moves between polls.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(refused->isDone());
  EXPECT_FALSE(unstartable->isDone());
  // Get by itself sends nothing to the server.
  EXPECT_EQ(server.requestCount("/quick"), 0);

  // Once the server has answered, the reply sits unread until the next Poll.
  for (int i = 0; i < 2000 && server.requestCount("/quick") == 0 && !request->isDone(); ++i) {
    http.Poll();
    std::this_thread::sleep_for(1ms);
  }
  // Either value is acceptable: the loop's last poll may or may not have picked up the reply. What
  // matters is that the value cannot change during the sleep that follows.
  const bool doneAtThatPoll = request->isDone();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(request->isDone(), doneAtThatPoll);
  ASSERT_TRUE(PollUntilDone(http, *request));
  ASSERT_TRUE(PollUntilDone(http, *refused));
  ASSERT_TRUE(PollUntilDone(http, *unstartable));
  EXPECT_EQ(request->text(), "ready");
  EXPECT_FALSE(refused->error().empty());
  EXPECT_FALSE(unstartable->error().empty());
}

TEST_F(CurlHttpServiceTest, AbortEndsTheRequestAtOnce) {
  server.AddDelayed("/slow", 20000ms, "never seen");
  auto request = http.Get(server.url("/slow"));
  http.Poll();
  // Takes effect without a poll: the request is done and no longer counted as pending when the
  // call returns.
  request->Abort();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(http.pendingCount(), 0u);

  // Neither a later poll nor a second abort may change the outcome.
  http.Poll();
  request->Abort();
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_TRUE(request->bytes().empty());
}

TEST_F(CurlHttpServiceTest, RequestNobodyHoldsIsCancelledAtNextPoll) {
  server.AddDelayed("/slow", 20000ms, "never seen");
  // The returned pointer dies at the end of this statement, but the service still counts the
  // request until it polls, so the count goes from 2 to 1.
  http.Get(server.url("/slow"));
  auto kept = http.Get(server.url("/slow"));
  EXPECT_EQ(http.pendingCount(), 2u);
  http.Poll();
  EXPECT_EQ(http.pendingCount(), 1u);
  kept->Abort();
}

TEST(CurlHttpServiceTls, UntrustedCertificateIsRefused) {
  HttpTestServer server(HttpTestServer::Scheme::Https);
  server.AddText("/secret", "must not be read");
  CurlHttpService http;
  auto request = http.Get(server.url("/secret"));
  ASSERT_TRUE(PollUntilDone(http, *request));
  EXPECT_TRUE(request->error().starts_with("SSL certificate problem")) << request->error();
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_TRUE(request->bytes().empty());
  // The certificate is checked during the handshake, before any request is sent, so the path is
  // never asked for.
  EXPECT_EQ(server.requestCount("/secret"), 0);
}

TEST(CurlHttpServiceLifetime, RequestOutlivesItsServiceAndEndsWithAnError) {
  HttpTestServer server;
  server.AddDelayed("/slow", 20000ms, "never seen");
  server.AddText("/quick", "ready");
  std::shared_ptr<HttpRequest> pending;
  std::shared_ptr<HttpRequest> notStarted;
  {
    // The inner scope ends the service while one request is already at the server and the other
    // has not been polled since its Get. Both must finish with the same shutdown error, and the
    // pointers declared outside keep them readable.
    CurlHttpService http;
    pending = http.Get(server.url("/slow"));
    for (int i = 0; i < 2000 && server.requestCount("/slow") == 0; ++i) {
      http.Poll();
      std::this_thread::sleep_for(1ms);
    }
    notStarted = http.Get(server.url("/quick"));
  }
  for (const auto& request : {pending, notStarted}) {
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "HTTP client shut down before the request completed");
    request->Abort();  // the service is gone: must not reach it
    EXPECT_EQ(request->error(), "HTTP client shut down before the request completed");
  }
}

}  // namespace
}  // namespace engine
