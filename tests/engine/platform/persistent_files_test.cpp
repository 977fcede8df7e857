/*
 * Runs the file store against a real temporary folder and checks both what its calls return and
 * what ends up on disk. App paths such as "/a/b" are normalised as text, joined to the root, and
 * refused if they climb above it. Results convert to true or false and carry an error text; failed
 * changes also log that text, while a failed read of a missing file stays silent. The tests look
 * at the disk through std::filesystem and the support helpers, so a mistake in the store cannot
 * hide itself.
 */
#include "engine/platform/persistent_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::TempFolder;
using test_support::WriteFileBytes;

// Everything under `folder`, hidden files included, as sorted relative paths.
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  // Folders get a trailing slash, so a file that turned into a folder of the same name shows up as
  // a difference.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

bool LoggedErrorContaining(const LogCapture& log, std::string_view text) {
  // Matches a part of the line, but only at Error level; the same text logged as a warning does
  // not count.
  return std::any_of(log.lines().begin(), log.lines().end(), [&](const LogCapture::Line& line) {
    return line.level == LogLevel::Error && line.text.find(text) != std::string::npos;
  });
}

// The members depend on one another in the order they are declared: the root path needs the
// temporary folder, and the store needs the root path.
class PersistentFilesTest : public ::testing::Test {
 protected:
  // The data root sits one level down so that escapes have somewhere real to land.
  TempFolder outer;
  std::string root = outer.Path("data");
  PersistentFiles files{root};

  // The store is built before its root folder exists; the folder is made here, ahead of each test
  // body.
  void SetUp() override { fs::create_directory(root); }
};

TEST_F(PersistentFilesTest, TextAndBytesRoundTripAndOverwriteWhole) {
  ASSERT_TRUE(files.CreateDirectory("/pbsdkdata/playerprefs"));
  ASSERT_TRUE(files.WriteText("/pbsdkdata/playerprefs/HeadsetCompatibilityCheckTime", "20240131"));
  // Read back without the store, so a write and a read that were wrong in the same way would still
  // be caught.
  EXPECT_EQ(ReadFileBytes(root + "/pbsdkdata/playerprefs/HeadsetCompatibilityCheckTime"), "20240131");
  EXPECT_EQ(files.ReadText("/pbsdkdata/playerprefs/HeadsetCompatibilityCheckTime").value, "20240131");

  std::vector<std::uint8_t> bytes;
  // All 256 byte values, zero and both line-end characters among them, show that nothing is
  // translated or cut at a zero byte.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  ASSERT_TRUE(files.WriteBytes("/pbsdkdata/FlennCube.dat", bytes));
  EXPECT_EQ(files.ReadBytes("/pbsdkdata/FlennCube.dat").value, bytes);

  // A shorter write leaves nothing of the longer one behind.
  ASSERT_TRUE(files.WriteText("/pbsdkdata/FlennCube.dat", "ab"));
  EXPECT_EQ(files.ReadText("/pbsdkdata/FlennCube.dat").value, "ab");
  ASSERT_TRUE(files.WriteText("/pbsdkdata/FlennCube.dat", ""));
  // An empty file is a successful read with an empty value, which differs from a failed read that
  // has no value.
  const auto empty = files.ReadBytes("/pbsdkdata/FlennCube.dat");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.value->empty());
}

TEST_F(PersistentFilesTest, AtomicWritesLeaveNoTemporaryFiles) {
  ASSERT_TRUE(files.CreateDirectory("/pbsdkdata/headset/conf"));
  // Repeated writes to two files in one folder would leave several stray files if temporary names
  // were not cleaned up. The sizes are 0, 1000 and 2000, so the first pass writes an empty file.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(files.WriteText("/pbsdkdata/headset/conf/Flenn.conf", std::string(1000 * i, 'x')));
    ASSERT_TRUE(files.WriteText("/pbsdkdata/headset/conf/Other.conf", "{}"));
  }
  // Linux file systems commonly allow 255 bytes in a name, so 240 leaves just 15 for anything
  // added to it.
  const std::string longName(240, 'n');  // longer than the temporary name could be if not shortened
  ASSERT_TRUE(files.WriteText("/pbsdkdata/" + longName, "long"));
  // The whole tree is compared, hidden files included, so a leftover under any name makes this
  // fail.
  EXPECT_EQ(Tree(root), (std::vector<std::string>{"pbsdkdata/", "pbsdkdata/headset/", "pbsdkdata/headset/conf/",
                                                   "pbsdkdata/headset/conf/Flenn.conf",
                                                   "pbsdkdata/headset/conf/Other.conf", "pbsdkdata/" + longName}));
}

TEST_F(PersistentFilesTest, FailedWritesReportTheReasonAndKeepTheOldFile) {
  ASSERT_TRUE(files.CreateDirectory("/PBSK/PBSDK"));  // a folder where a file is to go
  ASSERT_TRUE(files.WriteText("/kept", "old"));
  struct Case {
    const char* path;
    std::string reason;
  };
  // A write does not create parent folders, and each way the target can be unusable has its own
  // reason. In "/kept/child" the parent exists but is a file, which is told apart from a parent
  // that is missing.
  const Case cases[] = {
      {"/missing/folder/file", "the folder \"" + root + "/missing/folder\" does not exist"},
      {"/PBSK/PBSDK", "Is a directory"},
      {"/kept/child", "\"" + root + "/kept\" is not a folder"},
      {"/", "it is the data folder itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case keeps an error logged by an earlier case from satisfying this
    // one.
    LogCapture log;
    const FileStatus status = files.WriteText(c.path, "new");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find(c.reason), std::string::npos) << status.error;
    // The returned error and the logged one must agree, so a caller that ignores the status still
    // leaves a full message in the log.
    EXPECT_TRUE(LoggedErrorContaining(log, status.error));
  }
  EXPECT_EQ(files.ReadText("/kept").value, "old");
  // Neither the missing folders nor a partly written file may appear after the failures.
  EXPECT_EQ(Tree(root), (std::vector<std::string>{"PBSK/", "PBSK/PBSDK/", "kept"}));
}

TEST_F(PersistentFilesTest, ReadOfAMissingFileFailsQuietlyWithThePath) {
  // Asking for a file that may not exist yet is ordinary use, so the reason goes to the caller
  // alone and the log stays empty.
  LogCapture log;
  const auto text = files.ReadText("/pbsdkdata/playerprefs/FlennHeadsetVersion");
  EXPECT_FALSE(text);
  EXPECT_EQ(text.error, "Cannot read \"" + root + "/pbsdkdata/playerprefs/FlennHeadsetVersion\": No such file or directory");
  EXPECT_FALSE(files.ReadBytes("/").value) << "a folder is not a file";
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PersistentFilesTest, ListsMatchingFilesSorted) {
  // The name fits "*.thumb" on purpose, so it is the kind of entry, not the pattern, that keeps it
  // out of the lists.
  ASSERT_TRUE(files.CreateDirectory("/thumb/folder.thumb"));  // a folder: never listed
  for (const char* name : {"b.thumb", "a.thumb", "Flenn.thumb", "c.conf", ".hidden.thumb", "a.thumb.bak"})
    ASSERT_TRUE(files.WriteText(std::string("/thumb/") + name, name));
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  // Patterns follow shell rules: "*" passes over names with a leading dot, which must be asked for
  // with ".*". Order is by byte value, so "Flenn.thumb" comes before "a.thumb" because capitals
  // sort ahead of small letters. "?.*" wants a dot as the second character, which drops
  // "Flenn.thumb".
  const Case cases[] = {
      {"*.thumb", {"Flenn.thumb", "a.thumb", "b.thumb"}},
      {"*", {"Flenn.thumb", "a.thumb", "a.thumb.bak", "b.thumb", "c.conf"}},
      {"?.*", {"a.thumb", "a.thumb.bak", "b.thumb", "c.conf"}},
      {"[ab].thumb", {"a.thumb", "b.thumb"}},
      {".*", {".hidden.thumb"}},
      {"c.conf", {"c.conf"}},
      {"*.json", {}},
  };
  for (const auto& c : cases) {
    const auto listed = files.List("/thumb/", c.pattern);
    // No match is still a success with an empty list, as for "*.json"; a missing folder, further
    // down, is a failure.
    ASSERT_TRUE(listed) << c.pattern << ": " << listed.error;
    EXPECT_EQ(*listed.value, c.names) << c.pattern;
  }

  const auto missing = files.List("/nothing", "*");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find(root + "/nothing"), std::string::npos) << missing.error;
  // A pattern must name entries of the listed folder itself, so one that climbs out fails, and so
  // does an empty one.
  EXPECT_FALSE(files.List("/thumb", "../*"));
  EXPECT_FALSE(files.List("/thumb", ""));
}

TEST_F(PersistentFilesTest, PathsAreNormalisedUnderTheRoot) {
  struct Case {
    const char* appPath;
    std::string full;
  };
  // Empty parts and "." are dropped and ".." removes the part before it: "a/b/../../c" goes a,
  // a/b, a, nothing, c. Reaching the root is allowed, passing it is not. Names that merely contain
  // dots, such as "..." and "..a", are ordinary. None of these folders exist here, so the result
  // comes from the text alone.
  const Case cases[] = {
      {"/pbsdkdata/playerprefs/cubeScaleFactor", root + "/pbsdkdata/playerprefs/cubeScaleFactor"},
      {"pbsdkdata/playerprefs/", root + "/pbsdkdata/playerprefs"},
      {"//a///b", root + "/a/b"},
      {"./a/./b/.", root + "/a/b"},
      {"a/../b", root + "/b"},
      {"a/b/../../c", root + "/c"},
      {"", root},
      {"/", root},
      {"a/..", root},
      {"...", root + "/..."},
      {"..a/b..", root + "/..a/b.."},
  };
  for (const auto& c : cases) EXPECT_EQ(files.FullPath(c.appPath), c.full) << c.appPath;
  // Slashes at the end of the root are trimmed, otherwise the joined path would hold a run of
  // them.
  EXPECT_EQ(PersistentFiles(root + "///").FullPath("/x"), root + "/x");
}

TEST_F(PersistentFilesTest, PathsThatLeaveTheRootAreRefusedAndTouchNothing) {
  // A file and a folder just outside the root that an escape would hit.
  WriteFileBytes(outer.path() / "victim", "precious");
  fs::create_directory(outer.path() / "victimFolder");
  // Taken after the outside entries are made, so that any later difference comes from the calls
  // under test.
  const std::vector<std::string> outsideBefore = Tree(outer.path());

  // A path is refused as soon as it steps above the root, even if it comes back in, as
  // "../data/../victim" does through the root's own name. The last entry needs its length of 18,
  // since a plain literal would end at the zero byte and leave just "name", a path inside the
  // root.
  const std::string escapes[] = {
      "..",      "../victim", "/../victim", "a/../../victim", "a/b/../../../victimFolder", "./../victim",
      "../data/../victim",    std::string("name\0/../../victim", 18),
  };
  for (const std::string& path : escapes) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_EQ(files.FullPath(path), "");
    EXPECT_FALSE(files.WriteText(path, "overwritten"));
    EXPECT_FALSE(files.WriteBytes(path, std::vector<std::uint8_t>{1, 2}));
    EXPECT_FALSE(files.ReadText(path));
    EXPECT_FALSE(files.ReadBytes(path));
    EXPECT_FALSE(files.Exists(path));
    EXPECT_FALSE(files.FileExists(path));
    EXPECT_FALSE(files.DirectoryExists(path));
    // The suffix asks for a new folder beyond the escape; the bare path could fail merely because
    // something is already there.
    EXPECT_FALSE(files.CreateDirectory(path + "/new"));
    EXPECT_FALSE(files.Delete(path));
    EXPECT_FALSE(files.DeleteDirectory(path));
    EXPECT_FALSE(files.List(path, "*"));
    // Both ends of a move are checked, so an escape is refused as source and as target.
    EXPECT_FALSE(files.Move(path, "/inside"));
    EXPECT_FALSE(files.Move("/inside", path));
    // Without this the loop below would pass on an empty log. The required opening words show that
    // the calls failed on the path check and not for another reason, such as "/inside" not
    // existing.
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.level, LogLevel::Error);
      EXPECT_EQ(line.text.rfind("Refused to ", 0), 0u) << line.text;
    }
  }
  LogCapture log;
  files.Delete("../victim");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused to delete \"../victim\": the path leaves the data folder \"" +
                                                root + "\""));
  // Two parts are entered and three are left, so this also escapes. The raw newline must not reach
  // the log, where it would split the message into two lines.
  files.Delete(std::string("x/\n/../../../victim"));
  EXPECT_TRUE(LoggedErrorContaining(log, "\"x/\\x0a/../../../victim\"")) << "control bytes are escaped";

  EXPECT_EQ(Tree(outer.path()), outsideBefore);
  // The tree comparison sees names only, so the contents need a check of their own.
  EXPECT_EQ(ReadFileBytes(outer.path() / "victim"), "precious");
  EXPECT_TRUE(Tree(root).empty());
}

TEST_F(PersistentFilesTest, EmptyRootRefusesEverything) {
  PersistentFiles unset{""};
  LogCapture log;
  EXPECT_EQ(unset.FullPath("/pbsdkdata"), "");
  EXPECT_FALSE(unset.WriteText("/tmp-file", "x"));
  // With an empty root simply put in front, "/tmp" would name the system's own folder, which
  // normally exists; false shows that the path was never looked up.
  EXPECT_FALSE(unset.Exists("/tmp"));
  EXPECT_TRUE(LoggedErrorContaining(log, "no persistent data folder is set"));
}

TEST_F(PersistentFilesTest, ExistenceChecksTellFilesFromFolders) {
  ASSERT_TRUE(files.CreateDirectory("/multicube"));
  ASSERT_TRUE(files.WriteText("/multicube/FlennCube.xml", "<x/>"));
  struct Case {
    const char* path;
    bool exists, file, folder;
  };
  // "/" is the root itself and counts as a folder. A path below a file, as in the last case, is
  // plainly absent rather than an error.
  const Case cases[] = {
      {"/multicube/FlennCube.xml", true, true, false},
      {"/multicube", true, false, true},
      {"/multicube/", true, false, true},
      {"/", true, false, true},
      {"/multicube/FlennCube.dat", false, false, false},
      {"/multicube/FlennCube.xml/x", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.Exists(c.path), c.exists) << c.path;
    EXPECT_EQ(files.FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(files.DirectoryExists(c.path), c.folder) << c.path;
  }
}

TEST_F(PersistentFilesTest, FoldersAreCreatedAndDeletedRecursively) {
  ASSERT_TRUE(files.CreateDirectory("/pbsdkdata/headset/thumb"));
  ASSERT_TRUE(files.CreateDirectory("/pbsdkdata/headset/thumb")) << "an existing folder is fine";
  ASSERT_TRUE(files.CreateDirectory("/pbsdkdata/headset/conf/"));
  ASSERT_TRUE(files.WriteText("/pbsdkdata/headset/thumb/Flenn.thumb", "png"));
  ASSERT_TRUE(files.WriteText("/pbsdkdata/headset/conf/Flenn.conf", "{}"));
  ASSERT_TRUE(files.WriteText("/pbsdkdata/keep", "k"));
  // A link out of the headset folder: deleting the folder removes the link, not what it points to.
  fs::create_directory(outer.path() / "linked");
  WriteFileBytes(outer.path() / "linked/file", "outside");
  // The link sits inside the folder about to be deleted and points outside the root, where a
  // recursive delete that followed links would do damage.
  fs::create_directory_symlink(outer.path() / "linked", root + "/pbsdkdata/headset/link");

  ASSERT_TRUE(files.DeleteDirectory("/pbsdkdata/headset"));
  EXPECT_FALSE(files.Exists("/pbsdkdata/headset"));
  EXPECT_TRUE(files.FileExists("/pbsdkdata/keep"));
  EXPECT_EQ(ReadFileBytes(outer.path() / "linked/file"), "outside");
  EXPECT_TRUE(files.DeleteDirectory("/pbsdkdata/headset")) << "nothing there is fine";

  // Starts after the successful calls, so the count of five further down covers the five failures
  // alone, one line for each.
  LogCapture log;
  EXPECT_FALSE(files.CreateDirectory("/pbsdkdata/keep/sub"));
  const FileStatus overFile = files.CreateDirectory("/pbsdkdata/keep");
  EXPECT_FALSE(overFile);
  EXPECT_NE(overFile.error.find(root + "/pbsdkdata/keep"), std::string::npos) << overFile.error;
  EXPECT_FALSE(files.DeleteDirectory("/pbsdkdata/keep")) << "not a folder";
  EXPECT_FALSE(files.DeleteDirectory("/"));
  // Normalises to the root, so it is refused just as "/" is; the check has to come after the path
  // is resolved.
  EXPECT_FALSE(files.DeleteDirectory("pbsdkdata/.."));
  EXPECT_EQ(log.lines().size(), 5u);
  EXPECT_TRUE(files.FileExists("/pbsdkdata/keep"));
  EXPECT_TRUE(fs::is_directory(root));
}

TEST_F(PersistentFilesTest, DeleteRemovesOneFileOnly) {
  ASSERT_TRUE(files.CreateDirectory("/conf"));
  ASSERT_TRUE(files.WriteText("/conf/a.conf", "a"));
  ASSERT_TRUE(files.Delete("/conf/a.conf"));
  EXPECT_FALSE(files.Exists("/conf/a.conf"));
  EXPECT_TRUE(files.Delete("/conf/a.conf")) << "nothing there is fine";
  LogCapture log;
  // Delete does not fall back to removing folders, even empty ones; that is left to
  // DeleteDirectory.
  const FileStatus onFolder = files.Delete("/conf");
  EXPECT_FALSE(onFolder);
  EXPECT_EQ(onFolder.error, "Cannot delete \"" + root + "/conf\": it is a folder");
  EXPECT_TRUE(log.Contains(LogLevel::Error, onFolder.error));
  EXPECT_TRUE(files.DirectoryExists("/conf"));
}

TEST_F(PersistentFilesTest, MoveReplacesTheTargetInOneStep) {
  ASSERT_TRUE(files.CreateDirectory("/multicube"));
  ASSERT_TRUE(files.WriteText("/multicube/FlennCube.xml", "old"));
  ASSERT_TRUE(files.WriteText("/multicube/new.xml", "new"));
  // The target already exists, and the move replaces its contents without a delete beforehand.
  ASSERT_TRUE(files.Move("/multicube/new.xml", "/multicube/FlennCube.xml"));
  EXPECT_EQ(files.ReadText("/multicube/FlennCube.xml").value, "new");
  EXPECT_FALSE(files.Exists("/multicube/new.xml"));

  ASSERT_TRUE(files.Move("/multicube/FlennCube.xml", "/moved.xml")) << "across folders under the root";
  EXPECT_EQ(files.ReadText("/moved.xml").value, "new");

  LogCapture log;
  // The source is missing while the target exists: the target must survive a move that cannot
  // happen.
  const FileStatus missing = files.Move("/multicube/none.xml", "/moved.xml");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("No such file or directory"), std::string::npos) << missing.error;
  EXPECT_TRUE(log.Contains(LogLevel::Error, missing.error));
  EXPECT_EQ(files.ReadText("/moved.xml").value, "new");
  // The root can be neither the source nor the target of a move.
  EXPECT_FALSE(files.Move("/", "/elsewhere"));
  EXPECT_FALSE(files.Move("/moved.xml", "/"));
  EXPECT_TRUE(files.FileExists("/moved.xml"));
}

}  // namespace
}  // namespace engine
