#include "tools/serve/web_site_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace serve {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Gunzip(const std::string& data) {
  z_stream stream{};
  inflateInit2(&stream, 15 + 16);
  std::string out(1 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? out : "(not a gzip stream)";
}

class WebSiteServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(site_ / "index.html", "<!doctype html>page");
    Write(site_ / "cubestory.wasm", std::string(4096, '\x01') + "program");
    Write(site_ / "content/app.yaml", "id: x\n");
    Write(folder_.path() / "secret.txt", "not for the web");
    std::filesystem::create_symlink(folder_.path() / "secret.txt", site_ / "content/leak.txt");
    server_ = std::make_unique<WebSiteServer>(site_);
    StartResult started = server_->Start("127.0.0.1", 0);
    ASSERT_TRUE(started.ok()) << started.error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", started.port);
  }

  test_support::TempFolder folder_;
  std::filesystem::path site_ = folder_.path() / "site";
  std::unique_ptr<WebSiteServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// Paths that lead out of the site, or to nothing, are 404 and never show what lies outside.
TEST_F(WebSiteServerTest, OnlyTheSitesOwnFilesAreServed) {
  struct Case {
    const char* path;
    int status;
  } cases[] = {
      {"/", 200},
      {"/content/app.yaml", 200},
      {"/content/", 404},  // a folder without index.html: no listing
      {"/content/../index.html", 404},
      {"/content/%2e%2e/index.html", 404},
      {"/../secret.txt", 404},
      {"/content/leak.txt", 404},  // a link inside the site to a file outside it
      {"/no-such-file", 404},
  };
  for (const Case& c : cases) {
    auto r = client_->Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, c.status) << c.path;
    EXPECT_EQ(r->body.find("not for the web"), std::string::npos) << c.path;
    EXPECT_EQ(r->get_header_value("Cross-Origin-Opener-Policy"), "same-origin") << c.path;
    EXPECT_EQ(r->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp") << c.path;
  }
}

// The program goes as application/wasm, compressed for a browser that accepts gzip and whole for
// one that does not; only GET and HEAD are answered.
TEST_F(WebSiteServerTest, TheProgramIsWasmAndCompressedWhenAccepted) {
  auto plain = client_->Get("/cubestory.wasm", {{"Accept-Encoding", "identity"}});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(plain->body, std::string(4096, '\x01') + "program");

  client_->set_decompress(false);
  auto zipped = client_->Get("/cubestory.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(zipped);
  EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(zipped->get_header_value_count("Content-Encoding"), 1u);
  EXPECT_LT(zipped->body.size(), 200u);
  EXPECT_EQ(Gunzip(zipped->body), plain->body);

  auto posted = client_->Post("/cubestory.wasm", "x", "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
}

TEST(WebContentTypeTest, TypesByExtension) {
  EXPECT_EQ(WebContentType("cubestory.wasm"), "application/wasm");
  EXPECT_EQ(WebContentType("index.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(WebContentType("page.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(WebContentType("Night.ogg"), "audio/ogg");
  EXPECT_EQ(WebContentType("Garden.yaml"), "text/yaml; charset=utf-8");
  EXPECT_EQ(WebContentType("data.bytes"), "application/octet-stream");
  EXPECT_EQ(WebContentType("noextension"), "application/octet-stream");
}

}  // namespace
}  // namespace serve
