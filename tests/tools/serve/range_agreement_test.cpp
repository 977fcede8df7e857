// The reference server and the production web server (nginx with deploy/nginx/, serving the
// static site published from the same folder) answer every kind of Range request alike. Needs
// nginx (CUBESTORY_NGINX, or /usr/sbin/nginx); skipped without it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/nginx_server.h"
#include "tests/support/temp_folder.h"
#include "tools/serve/data_server.h"
#include "tools/serve/static_site.h"

namespace serve {
namespace {

std::string NginxProgram() {
  if (const char* nginx = std::getenv("CUBESTORY_NGINX"); nginx && *nginx) return nginx;
  return std::filesystem::exists("/usr/sbin/nginx") ? "/usr/sbin/nginx" : "";
}

struct Answer {
  int status = 0;
  std::string body;
  std::string contentRange;
  bool multipart = false;
};

Answer Get(int port, const std::string& target, const std::string& range) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(20);
  httplib::Headers headers;
  if (!range.empty()) headers.emplace("Range", range);
  httplib::Result result = client.Get(target, headers);
  if (!result) return {};
  return {result->status, result->body, result->get_header_value("Content-Range"),
          result->get_header_value("Content-Type").rfind("multipart/byteranges", 0) == 0};
}

TEST(RangeAgreement, TheReferenceServerAndNginxAnswerRangesAlike) {
  const std::string nginx = NginxProgram();
  if (nginx.empty()) GTEST_SKIP() << "no nginx";
  test_support::TempFolder folder;
  const std::filesystem::path root = folder.path() / "root", site = folder.path() / "site";
  std::filesystem::create_directories(root / "multicube");
  const std::string data = "0123456789abcdefghijklmnopqrstuvwxyz";  // 36 bytes
  std::ofstream(root / "multicube/FlennCube.dat", std::ios::binary) << data;
  std::ofstream(root / "multicube/version.txt") << "5\n";
  std::filesystem::create_directories(root / "conf/PBSDK");
  std::ofstream(root / "conf/PBSDK/config.txt") << "Version=3\nLinkBuy=https://example.org/needacube\n";
  ASSERT_TRUE(PublishStaticSite(root, site).ok());

  DataServer reference(root);
  StartResult started = reference.Start("127.0.0.1", 0);
  ASSERT_TRUE(started.ok()) << started.error;
  test_support::NginxServer production(nginx, CUBESTORY_SOURCE_DIR, site);
  ASSERT_TRUE(production.Start()) << production.error();

  std::string many = "bytes=0-1";
  for (int i = 0; i < 300; ++i) many += ",0-1";
  const char* ranges[] = {
      "", "bytes=0-3", "bytes=-3", "bytes=30-", "bytes=30-999", "bytes=0-0", "Bytes=2-5",
      "bytes= 2 - 5", "bytes=0-1,4-5", "bytes=0-3,2-5", "bytes=0-1,3-4,6-7,9-10",
      "bytes=0-1,3-4,6-7,9-10,12-13", "bytes=0-1,3-4,6-7,9-10,99-100", "bytes=0-19,10-29",
      "bytes=36-", "bytes=100-200", "bytes=-0", "bytes=5-2", "bytes=0-1,5-2", "bytes=a-b",
      "bytes=0-1,", "bytes=", "bytes=-", "bytes=1-2-3", "items=0-3", "bytes = 0-3", many.c_str(),
  };
  for (const char* target : {"/PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat", "/PBSDK/MULTICUBE/?action=version",
                             "/check?ConfName=PBSDK&PlatForm=Android&AppID=a&AppVersion=1&Version=1"}) {
    for (const char* range : ranges) {
      SCOPED_TRACE(std::string(target) + " Range: " + std::string(range).substr(0, 40));
      Answer ours = Get(started.port, target, range);
      Answer theirs = Get(production.port(), target, range);
      ASSERT_NE(ours.status, 0);
      EXPECT_EQ(ours.status, theirs.status);
      EXPECT_EQ(ours.multipart, theirs.multipart);
      if (!ours.multipart && ours.status != 416) {
        EXPECT_EQ(ours.body, theirs.body);
      }
      EXPECT_EQ(ours.contentRange, theirs.contentRange);
    }
  }
}

// Both let a page of any origin read every kind of answer (a found file, a slice, a refusal, a
// missing one, a method refused), so the web form's page, served from another host, updates alike.
TEST(RangeAgreement, TheReferenceServerAndNginxLetPagesOfAnyOriginRead) {
  const std::string nginx = NginxProgram();
  if (nginx.empty()) GTEST_SKIP() << "no nginx";
  test_support::TempFolder folder;
  const std::filesystem::path root = folder.path() / "root", site = folder.path() / "site";
  std::filesystem::create_directories(root / "multicube");
  std::ofstream(root / "multicube/FlennCube.dat", std::ios::binary) << "0123456789";
  std::ofstream(root / "multicube/version.txt") << "5\n";
  std::filesystem::create_directories(root / "conf/PBSDK");
  std::ofstream(root / "conf/PBSDK/config.txt") << "Version=3\n";
  ASSERT_TRUE(PublishStaticSite(root, site).ok());
  DataServer reference(root);
  StartResult started = reference.Start("127.0.0.1", 0);
  ASSERT_TRUE(started.ok()) << started.error;
  test_support::NginxServer production(nginx, CUBESTORY_SOURCE_DIR, site);
  ASSERT_TRUE(production.Start()) << production.error();

  struct Case {
    const char* method;
    const char* target;
    const char* range;
    int status;
  };
  const Case cases[] = {
      {"GET", "/PBSDK/MULTICUBE/?action=version", "", 200},
      {"HEAD", "/PBSDK/MULTICUBE/?action=version", "", 200},
      {"GET", "/PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat", "bytes=0-3", 206},
      {"GET", "/check?ConfName=PBSDK&PlatForm=Android&AppID=a&AppVersion=1&Version=1", "", 200},
      {"GET", "/check?ConfName=Unknown", "", 200},
      {"GET", "/PBSDK/MULTICUBE/?action=file&arg=Missing.dat", "", 404},
      {"GET", "/PBSDK/MULTICUBE/?action=nothing", "", 400},
      {"GET", "/elsewhere", "", 404},
      {"OPTIONS", "/check?ConfName=PBSDK", "", 405},
  };
  for (int port : {started.port, production.port()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(port == started.port ? "reference " : "nginx ") + c.method + " " + c.target);
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(20);
      httplib::Headers headers{{"Origin", "http://127.0.0.1:8080"}};
      if (*c.range) headers.emplace("Range", c.range);
      httplib::Request request;
      request.method = c.method;
      request.path = c.target;
      request.headers = headers;
      httplib::Result result = client.send(request);
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, c.status);
      EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "*");
      EXPECT_EQ(result->get_header_value("Cross-Origin-Resource-Policy"), "cross-origin");
    }
  }
}

}  // namespace
}  // namespace serve
