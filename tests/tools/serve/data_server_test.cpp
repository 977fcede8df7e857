#include "tools/serve/data_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

namespace serve {
namespace {

using namespace std::string_literals;

// Collects sink lines; a line is written once its answer is on the wire, so a test waits for it.
class LineCollector {
 public:
  // The returned callback holds a pointer to this collector, so the collector must outlive
  // whatever keeps the sink. The lock guards lines_ against a test thread reading it at the same
  // moment.
  LineSink Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
      changed_.notify_all();
    };
  }
  // Returns a copy of the lines once `count` have arrived or 10 s have passed. A timeout is not
  // reported as such: the caller gets fewer lines than it expected and its comparison fails.
  // `count` is the total since the collector was made, so the wait for a second line asks for 2.
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return lines_.size() >= count; });
    return lines_;
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// The length is given because the bytes contain NULs: built from the bare literal, the string
// would end at the first one and be empty. 4 bytes, a space, 7 letters, CR LF and a NUL make 15,
// and the range test relies on that size.
const std::string kDatasetBytes("\x00\x01\x02\xff dataset\r\n\x00", 15);
const std::string kThumbBytes("\x89PNG\r\n\x1a\n\x00\x00thumb", 15);
const std::string kProfile =
    R"({"headsetList":[{"size":{"x":1,"y":1},"positions":{"x":0.06,"y":0},)"
    R"("distortionCoefficients":{"x":0.2,"y":0.1},"deviceScreen":{"x":0,"y":0,"z":0},"ignorDpi":true}]})";
// Replies to refused requests are searched for this text, so it must stay something an ordinary
// error message would not contain.
const std::string kSecret = "outside the root";

class DataServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "data_server_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it gets the mutable buffer and why
    // `pattern` holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    root_ = base_ / "root";
    // Beside the root, where a request that escaped the root would find it.
    Write(base_ / "secret.txt", kSecret);

    Write(root_ / "multicube/version.txt", "7\r\n");
    Write(root_ / "multicube/FlennCube.xml", "<Dataset><ImageTarget size=\"1 1\"/></Dataset>");
    Write(root_ / "multicube/FlennCube.dat", kDatasetBytes);

    Write(root_ / "headsets/version.txt", "h3\n");
    Write(root_ / "headsets/Flenn.thumb", kThumbBytes);
    Write(root_ / "headsets/Flenn.conf", kProfile);
    Write(root_ / "headsets/Paper-VR.thumb", kThumbBytes);  // listed, no profile
    Write(root_ / "headsets/Bad name.thumb", kThumbBytes);  // cannot travel in a URL: not listed
    Write(root_ / "headsets/Orphan.conf", kProfile);        // a profile without a headset
    Write(root_ / "headsets_debug/version.txt", "debug-1");
    Write(root_ / "headsets_debug/Test.thumb", kThumbBytes);

    Write(root_ / "conf/PBSDK/config.txt",
          "# the app's configuration\nVersion=3\nUpdateFrequency=24\nShowTryIt=true\n");
    Write(root_ / "conf/PBSDK/platform/IOS.txt", "ShowTryIt=false\n");
    Write(root_ / "conf/Broken/config.txt", "Version=2\nLinkBuy\n");

    StartServer();
  }

  // The server goes first, so that it no longer runs over the folder while the folder is deleted.
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(base_);
  }

  // The logs are attached before Start, so even the first request is recorded. A failed ASSERT
  // here leaves only this function, not the SetUp that called it.
  void StartServer() {
    server_ = std::make_unique<DataServer>(root_);
    server_->SetRequestLog(requests_.Sink());
    server_->SetProblemLog(problems_.Sink());
    // Port 0 lets the system pick a free port, so parallel test runs do not collide. The real
    // number comes back in the result.
    StartResult started = server_->Start("127.0.0.1", 0);
    ASSERT_TRUE(started.ok()) << started.error;
    ASSERT_GT(started.port, 0);
    port_ = started.port;
  }

  // Creates missing parent folders and replaces an existing file. The stream is a temporary, so
  // the bytes are flushed and the file closed before the function returns, and a request sent next
  // finds them complete.
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Sends `target` exactly as written (no client-side escaping).
  httplib::Result Get(const std::string& target) {
    httplib::Client client("127.0.0.1", port_);
    // With encoding left on, the client could rewrite escapes such as %2F or %zz, and the refusal
    // tests would no longer send what they spell out.
    client.set_url_encode(false);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client.Get(target);
  }

  // Sends bytes as they are and reads the answer until the server closes (at most 10 s).
  std::string RawExchange(const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    // If connecting or sending fails, the reply stays empty and the caller's check of the status
    // line fails. MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
    // SIGPIPE that would end the test process.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      timeval timeout{10, 0};
      // Without a receive timeout, a server that kept the connection open would hang the test.
      // With it, recv returns -1 after 10 s of silence and the loop below ends.
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
      char buffer[4096];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) reply.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return reply;
  }

  struct Expected { std::string target; int status; std::string body; };
  // Stops at the first target that gets no answer at all, since there is no result to look into. A
  // wrong status or body is noted and the remaining cases still run.
  void ExpectReplies(const std::vector<Expected>& cases) {
    for (const Expected& c : cases) {
      httplib::Result result = Get(c.target);
      ASSERT_TRUE(result) << c.target << ": " << httplib::to_string(result.error());
      EXPECT_EQ(result->status, c.status) << c.target;
      EXPECT_EQ(result->body, c.body) << c.target;
    }
  }

  std::filesystem::path base_, root_;
  // Declared before server_, so they are destroyed after it: the server's sinks point into these
  // collectors.
  LineCollector requests_, problems_;
  std::unique_ptr<DataServer> server_;
  int port_ = 0;
};

// The last two cases differ only in the order of their parameters and must give the same bytes.
TEST_F(DataServerTest, DatasetReplies) {
  ExpectReplies({
      {"/PBSDK/MULTICUBE/?action=version", 200, "7"},  // the editor's line end is not the version
      {"/PBSDK/MULTICUBE/?action=file&arg=FlennCube.xml", 200,
       "<Dataset><ImageTarget size=\"1 1\"/></Dataset>"},
      {"/PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat", 200, kDatasetBytes},
      {"/PBSDK/MULTICUBE/?arg=FlennCube.dat&action=file", 200, kDatasetBytes},
  });
}

TEST_F(DataServerTest, HeadsetReplies) {
  ExpectReplies({
      {"/PBSDK/HEADSETS2/?action=version", 200, "h3"},
      {"/PBSDK/HEADSETS2/?action=file&arg=list", 200, "Flenn,Paper-VR"},
      {"/PBSDK/HEADSETS2/?action=file&arg=Flenn.thumb", 200, kThumbBytes},
      {"/PBSDK/HEADSETS2/?action=file&arg=Flenn.conf", 200, kProfile},
      {"/PBSDK/HEADSETS2/?action=file&arg=Paper-VR.conf", 200, "none"},
      {"/PBSDK/HEADSETS2/?action=file&arg=Orphan.conf", 200, kProfile},
      {"/PBSDK/HEADSETS2_Debug/?action=version", 200, "debug-1"},
      {"/PBSDK/HEADSETS2_Debug/?action=file&arg=list", 200, "Test"},
      {"/PBSDK/HEADSETS2_Debug/?action=file&arg=Test.conf", 200, "none"},
  });
  // The unlistable headset is reported to the operator, not silently dropped.
  std::vector<std::string> problems = problems_.WaitFor(1);
  // Exactly one line is expected because the folder with the bad name is listed only once above.
  // The debug folder's list has nothing to report.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("headsets/Bad name.thumb is not listed"), std::string::npos)
      << problems[0];
}

// A folder that exists but holds no thumbs gives 200 with an empty body, unlike a folder that is
// absent, which gives 404.
TEST_F(DataServerTest, EmptyHeadsetFolderListsNothing) {
  std::filesystem::remove_all(root_ / "headsets_debug");
  Write(root_ / "headsets_debug/version.txt", "2");
  ExpectReplies({{"/PBSDK/HEADSETS2_Debug/?action=file&arg=list", 200, ""}});
}

// The reply depends on the Version the app sends. With 3 in config.txt, Version=1 gets the whole
// record and Version=3 gets just "1". An unknown name gets "0" and an unreadable configuration
// "-1", all with status 200. For IOS, the platform file replaces ShowTryIt and leaves the other
// keys alone.
TEST_F(DataServerTest, ConfigurationReplyKinds) {
  const std::string device = "&PlatForm=Android&AppID=com.example.cube&AppVersion=1.0";
  ExpectReplies({
      {"/check?ConfName=PBSDK" + device + "&Version=1", 200,
       "Version^3|UpdateFrequency^24|ShowTryIt^true"},
      {"/check?ConfName=PBSDK" + device + "&Version=3", 200, "1"},
      // After a scene restart the app sends its device parameters twice.
      {"/check?ConfName=PBSDK" + device + device + "&Version=3", 200, "1"},
      {"/check?ConfName=PBSDK&PlatForm=IOS&AppID=com.example.cube&AppVersion=1.0&Version=1", 200,
       "Version^3|UpdateFrequency^24|ShowTryIt^false"},
      {"/check?ConfName=Unknown" + device + "&Version=1", 200, "0"},
      {"/check?ConfName=Broken" + device + "&Version=1", 200, "-1"},
  });
  std::vector<std::string> problems = problems_.WaitFor(1);
  ASSERT_EQ(problems.size(), 1u);
  // The second line of that file, LinkBuy, has no equals sign, hence the 2 in the message.
  EXPECT_EQ(problems[0], "Broken/config.txt:2: expected Key=Value");
}

// The folders are changed under the running server. Besides absent files, the targets cover paths
// that are nearly right: no slash before the query, lower case, an unknown protocol, and a file's
// location on disk used as a URL.
TEST_F(DataServerTest, MissingDataIs404) {
  std::filesystem::remove(root_ / "headsets_debug/version.txt");
  std::filesystem::remove_all(root_ / "multicube");
  std::filesystem::create_directories(root_ / "headsets/Folder.thumb");  // not a file
  for (const std::string& target : {
           "/PBSDK/MULTICUBE/?action=version"s,
           "/PBSDK/MULTICUBE/?action=file&arg=FlennCube.xml"s,
           "/PBSDK/HEADSETS2/?action=file&arg=Nothing.thumb"s,
           "/PBSDK/HEADSETS2/?action=file&arg=Nothing.conf"s,
           "/PBSDK/HEADSETS2/?action=file&arg=Folder.thumb"s,
           "/PBSDK/HEADSETS2_Debug/?action=version"s,
           "/PBSDK/MULTICUBE?action=version"s,
           "/PBSDK/multicube/?action=version"s,
           "/PBSDK/OTHER/?action=version"s,
           "/"s,
           "/multicube/version.txt"s,
       }) {
    httplib::Result result = Get(target);
    ASSERT_TRUE(result) << target;
    EXPECT_EQ(result->status, 404) << target;
  }
  // A server without a folder for a protocol answers 404 for all of it.
  std::filesystem::remove_all(root_ / "headsets");
  for (const char* target : {"/PBSDK/HEADSETS2/?action=version", "/PBSDK/HEADSETS2/?action=file&arg=list"})
    EXPECT_EQ(Get(target)->status, 404) << target;
}

// The file holds only a line end, so nothing is left once that is trimmed. The client gets 500
// rather than an empty 200, and the operator gets the file's name.
TEST_F(DataServerTest, EmptyOrUnusableVersionIsAServerError) {
  // An empty version would equal a fresh app's "never downloaded" and stop every download.
  Write(root_ / "headsets/version.txt", "\r\n");
  httplib::Result result = Get("/PBSDK/HEADSETS2/?action=version");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 500);
  EXPECT_EQ(problems_.WaitFor(1), std::vector<std::string>{"headsets/version.txt is empty"});
}

TEST_F(DataServerTest, RefusesArgumentsThatAreNotPlainFileNames) {
  // Each of these would name something other than a file inside its folder if it were used.
  for (const std::string& target : {
           "/PBSDK/MULTICUBE/?action=file&arg="s,
           "/PBSDK/MULTICUBE/?action=file"s,
           "/PBSDK/MULTICUBE/?action=file&arg=."s,
           "/PBSDK/MULTICUBE/?action=file&arg=.."s,
           "/PBSDK/MULTICUBE/?action=file&arg=%2E%2E"s,
           "/PBSDK/MULTICUBE/?action=file&arg=../secret.txt"s,
           "/PBSDK/MULTICUBE/?action=file&arg=..%2F..%2Fsecret.txt"s,
           "/PBSDK/MULTICUBE/?action=file&arg=%2Fetc%2Fpasswd"s,
           "/PBSDK/MULTICUBE/?action=file&arg=..%5C..%5Csecret.txt"s,
           "/PBSDK/MULTICUBE/?action=file&arg=FlennCube.xml%00.png"s,
           "/PBSDK/MULTICUBE/?action=file&arg=%zz"s,
           "/PBSDK/MULTICUBE/?action=file&arg=FlennCube.xml&arg=..%2F..%2Fsecret.txt"s,
           "/PBSDK/HEADSETS2/?action=file&arg=..%2F..%2Fsecret.txt"s,
           "/PBSDK/HEADSETS2/?action=file&arg=..%2Fmulticube%2FFlennCube.xml"s,
           "/PBSDK/HEADSETS2_Debug/?action=file&arg=..%2Fheadsets%2FFlenn.conf"s,
           "/check?ConfName=..&Version=1"s,
           "/check?ConfName=&Version=1"s,
           "/check?Version=1"s,
           "/check?ConfName=PBSDK%2F..%2F..&Version=1"s,
           "/check?ConfName=PBSDK&PlatForm=..%2F..%2F..%2Fsecret&Version=1"s,
           "/check?ConfName=PBSDK&AppID=%2Ftmp&Version=1"s,
           "/check?ConfName=PBSDK&AppID=com.example.cube&AppVersion=..&Version=1"s,
           "/PBSDK/%2E%2E/PBSDK/MULTICUBE/?action=version"s,
           "/PBSDK/MULTICUBE/..%2F..%2F?action=version"s,
           "/PBSDK%5CMULTICUBE/?action=version"s,
       }) {
    httplib::Result result = Get(target);
    ASSERT_TRUE(result) << target;
    // 400 and not 404: the name must be refused for what it is, not looked up and found absent.
    EXPECT_EQ(result->status, 400) << target;
    EXPECT_EQ(result->body.find(kSecret), std::string::npos) << target;
  }
}

TEST_F(DataServerTest, RefusesMalformedRequests) {
  for (const std::string& target : {
           "/PBSDK/MULTICUBE/"s,
           "/PBSDK/MULTICUBE/?action=download&arg=FlennCube.xml"s,
           "/PBSDK/HEADSETS2/?arg=list"s,
       }) {
    httplib::Result result = Get(target);
    ASSERT_TRUE(result) << target;
    EXPECT_EQ(result->status, 400) << target;
  }
  httplib::Client client("127.0.0.1", port_);
  // The path and the ConfName are ones that GET accepts, so the 405 can only come from the method.
  // The Allow header names the methods that would work.
  httplib::Result posted = client.Post("/check?ConfName=PBSDK", "x", "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
  EXPECT_EQ(posted->get_header_value("Allow"), "GET, HEAD");
}

TEST_F(DataServerTest, OnlyGetAndHeadAreAnswered) {
  // Sent raw: the client library would not send some of these as they are.
  for (const std::string& request : {"POST /check?ConfName=PBSDK HTTP/1.1\r\nHost: x\r\n\r\n"s,
                                     "POST /check HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nabcde"s,
                                     "TRACE /PBSDK/MULTICUBE/?action=version HTTP/1.1\r\nHost: x\r\n\r\n"s,
                                     "CONNECT 127.0.0.1:80 HTTP/1.1\r\nHost: x\r\n\r\n"s,
                                     "PUT /x HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nz"s}) {
      std::string reply = RawExchange(request);
    // rfind with position 0 matches only at the very start, so this checks the status line. An
    // empty reply fails here too.
    EXPECT_EQ(reply.rfind("HTTP/1.1 405 ", 0), 0u) << request << reply;
    EXPECT_NE(reply.find("Allow: GET, HEAD\r\n"), std::string::npos) << reply;
  }
}

// A page of another origin (the web form's, on its own host or port) reads every answer, the
// refusals too, as a cross-origin isolated page may: a browser withholds an answer without them.
TEST_F(DataServerTest, EveryAnswerMayBeReadByAPageOfAnotherOrigin) {
  struct Case {
    std::string target;
    int status;
  };
  for (const Case& c : {Case{"/PBSDK/MULTICUBE/?action=version", 200}, Case{"/PBSDK/HEADSETS2/?action=file&arg=list", 200},
                        Case{"/check?ConfName=PBSDK&Version=1", 200}, Case{"/PBSDK/MULTICUBE/?action=file&arg=x.dat", 404},
                        Case{"/PBSDK/MULTICUBE/?action=file&arg=..", 400}, Case{"/nowhere", 404}}) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Result result = client.Get(c.target, {{"Origin", "http://127.0.0.1:8080"}});
    ASSERT_TRUE(result) << c.target;
    EXPECT_EQ(result->status, c.status) << c.target;
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "*") << c.target;
    EXPECT_EQ(result->get_header_value("Cross-Origin-Resource-Policy"), "cross-origin") << c.target;
  }
  httplib::Client client("127.0.0.1", port_);
  httplib::Result sliced = client.Get("/PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat", {{"Range", "bytes=0-3"}});
  ASSERT_TRUE(sliced);
  EXPECT_EQ(sliced->status, 206);
  EXPECT_EQ(sliced->get_header_value("Access-Control-Allow-Origin"), "*");
  // The app's requests need no preflight, so none is answered: OPTIONS stays refused like every
  // other method, and still says which ones are served.
  std::string reply = RawExchange(
      "OPTIONS /check?ConfName=PBSDK HTTP/1.1\r\nHost: x\r\nOrigin: http://127.0.0.1:8080\r\n"
      "Access-Control-Request-Method: GET\r\n\r\n");
  EXPECT_EQ(reply.rfind("HTTP/1.1 405 ", 0), 0u) << reply;
  EXPECT_NE(reply.find("Access-Control-Allow-Origin: *\r\n"), std::string::npos) << reply;
}

TEST_F(DataServerTest, RangesAreFewOrTheWholeAnswerAndMalformedOnesAreIgnored) {
  std::string many = "bytes=0-1";
  for (int i = 0; i < 2000; ++i) many += ",0-1";
  struct Case {
    std::string range;
    int status;
    std::string body;  // "" when not compared
  };
  const Case cases[] = {
      {"bytes=0-3", 206, kDatasetBytes.substr(0, 4)},
      {"bytes=-3", 206, kDatasetBytes.substr(12)},
      {"bytes=4-999", 206, kDatasetBytes.substr(4)},
      {"bytes = 4 - 999", 200, kDatasetBytes},  // not "bytes=": no byte-range set
      {"bytes= 4 - 999", 206, kDatasetBytes.substr(4)},
      {"bytes=0-1,4-5", 206, ""},
      {"bytes=0-3,2-5", 206, ""},  // overlapping, shorter together than the file
      {"bytes=0-9,5-14", 200, kDatasetBytes},
      {many, 200, kDatasetBytes},
      {"bytes=0-0,2-2,4-4,6-6,8-8", 200, kDatasetBytes},
      {"bytes=a-b", 200, kDatasetBytes},
      {"bytes=0-1,", 200, kDatasetBytes},
      {"bytes=15-", 416, ""},
      {"bytes=9-2", 416, ""},
  };
  for (const Case& c : cases) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Result result =
        client.Get("/PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat", {{"Range", c.range}});
    ASSERT_TRUE(result) << c.range.substr(0, 40);
    EXPECT_EQ(result->status, c.status) << c.range.substr(0, 40);
    if (!c.body.empty()) {
      EXPECT_EQ(result->body, c.body) << c.range;
    }
    if (c.status == 416) {
      EXPECT_EQ(result->get_header_value("Content-Range"), "bytes */15");
    }
    EXPECT_LT(result->body.size(), 1000u) << c.range.substr(0, 40);
  }
}

TEST_F(DataServerTest, LogsOneLinePerRequest) {
  Get("/PBSDK/MULTICUBE/?action=version");
  requests_.WaitFor(1);
  Get("/PBSDK/HEADSETS2/?action=file&arg=..");
  requests_.WaitFor(2);
  Get("/nothing/here?x=1");
  requests_.WaitFor(3);
  Get("/check?ConfName=Unknown&Version=1");
  requests_.WaitFor(4);
  httplib::Client client("127.0.0.1", port_);
  client.Head("/PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat");
  requests_.WaitFor(5);
  client.Delete("/PBSDK/MULTICUBE/");
  requests_.WaitFor(6);
  // Control characters from the client cannot break or forge log lines.
  Get("/a\x01\x1b[2Jb");
  requests_.WaitFor(7);
  // Refused before a handler saw it: a header block over the cap.
  std::string refused = RawExchange("GET /PBSDK/MULTICUBE/?action=version HTTP/1.1\r\nX-Big: " +
                                    std::string(70 * 1024, 'x') + "\r\n\r\n");
  EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 431");
  EXPECT_EQ(requests_.WaitFor(8), (std::vector<std::string>{
                                      "GET /PBSDK/MULTICUBE/?action=version 200",
                                      "GET /PBSDK/HEADSETS2/?action=file&arg=.. 400",
                                      "GET /nothing/here?x=1 404",
                                      "GET /check?ConfName=Unknown&Version=1 200",
                                      "HEAD /PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat 200",
                                      "DELETE /PBSDK/MULTICUBE/ 405",
                                      "GET /a%01%1B[2Jb 404",
                                      "GET /PBSDK/MULTICUBE/?action=version 431",
                                  }));
}

// The version file is rewritten between two requests without a restart, so a value cached from the
// first answer would fail the second.
TEST_F(DataServerTest, ServesFilesAsTheyAreNow) {
  ExpectReplies({{"/PBSDK/MULTICUBE/?action=version", 200, "7"}});
  Write(root_ / "multicube/version.txt", "8");
  ExpectReplies({{"/PBSDK/MULTICUBE/?action=version", 200, "8"}});
}

TEST_F(DataServerTest, StartFailuresAndStop) {
  DataServer samePort(root_);
  // The fixture's server still holds this port, so the second server must report the address
  // instead of sharing it.
  StartResult taken = samePort.Start("127.0.0.1", port_);
  EXPECT_FALSE(taken.ok());
  EXPECT_NE(taken.error.find("cannot listen on 127.0.0.1:" + std::to_string(port_)), std::string::npos)
      << taken.error;

  // Constructing a server over an absent folder does not fail; the folder is checked in Start.
  DataServer noRoot(base_ / "absent");
  StartResult missing = noRoot.Start("127.0.0.1", 0);
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("is not a folder"), std::string::npos) << missing.error;

  EXPECT_FALSE(server_->Start("127.0.0.1", 0).ok());  // already running

  server_->Stop();
  // The second call checks that stopping a stopped server does no harm.
  server_->Stop();
  httplib::Result afterStop = Get("/PBSDK/MULTICUBE/?action=version");
  EXPECT_FALSE(afterStop);
  // A stopped server can start again.
  StartResult restarted = server_->Start("127.0.0.1", 0);
  ASSERT_TRUE(restarted.ok()) << restarted.error;
  // The restart may have been given another port, and Get reads port_ on each call.
  port_ = restarted.port;
  ExpectReplies({{"/PBSDK/MULTICUBE/?action=version", 200, "7"}});
}

}  // namespace
}  // namespace serve
