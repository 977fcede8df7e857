/*
 * Checks a store of int, float and string entries that lives in memory and is written to one
 * binary file on request. Many tests open a store in a temporary folder, set entries and save,
 * then open the same path in a second store to see what reached the disk. The dirty flag links
 * these steps: a real change raises it and a successful save lowers it. Other tests damage the
 * file, block the save or stop it halfway, and check that earlier data survives and that failures
 * are logged.
 */
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <chrono>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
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

// Sorted because directory iteration has no fixed order. Comparing the result with an exact list
// also proves that no stray file, such as a temporary one, was left behind.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// True when a single line of exactly this level contains every part, in whatever order. Parts
// spread over two lines do not count, so a match shows that one message carries all the details.
bool HasLine(const LogCapture& log, LogLevel level, const std::vector<std::string>& parts) {
  for (const auto& line : log.lines()) {
    if (line.level != level) continue;
    bool all = true;
    for (const auto& part : parts) all = all && line.text.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // Saves `store` and opens its file in a second store, as the next run of the app would.
  void Reopen(PreferenceStore& store, PreferenceStore& next) {
    // A failed ASSERT returns from this helper only: the calling test goes on with `next`
    // unopened, and its own checks then fail as well.
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(next.Open(storePath));
  }

  TempFolder folder;
  // Uses folder, so it must be declared after it. The prefs folder does not exist at first; the
  // first Save creates it.
  std::string storePath = folder.Path("prefs/store.bin");
};

TEST_F(PreferenceStoreTest, AllTypesSurviveARestart) {
  PreferenceStore first;
  ASSERT_TRUE(first.Open(storePath));
  first.SetString("Please Enter Player NamecurrentPage", "Forest");
  first.SetInt("Please Enter Player NamearEnabled", 1);
  first.SetInt("min", std::numeric_limits<std::int32_t>::min());
  first.SetInt("max", std::numeric_limits<std::int32_t>::max());
  first.SetFloat("scale", 0.072f);
  first.SetString("emptyValue", "");

  PreferenceStore second;
  Reopen(first, second);
  EXPECT_EQ(second.size(), 6u);
  EXPECT_EQ(second.GetString("Please Enter Player NamecurrentPage"), "Forest");
  EXPECT_EQ(second.GetInt("Please Enter Player NamearEnabled"), 1);
  EXPECT_EQ(second.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(second.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(second.GetFloat("scale"), 0.072f);
  // An empty string is a present entry, not a missing one.
  EXPECT_TRUE(second.HasKey("emptyValue"));
  EXPECT_EQ(second.GetString("emptyValue", "default"), "");
  // Loading entries from the file does not count as changing them.
  EXPECT_FALSE(second.dirty());
}

TEST_F(PreferenceStoreTest, SpecialFloatsKeepTheirExactBits) {
  PreferenceStore first;
  ASSERT_TRUE(first.Open(storePath));
  const std::uint32_t patterns[] = {0x7FC00001u, 0x80000000u, 0x00000001u, 0xFF800000u};
  for (std::size_t i = 0; i < std::size(patterns); ++i)
    first.SetFloat("f" + std::to_string(i), std::bit_cast<float>(patterns[i]));
  PreferenceStore second;
  Reopen(first, second);
  // Compared as bits because float comparison would mislead: a NaN is unequal even to itself, and
  // -0 equals 0, so a lost sign would go unnoticed.
  for (std::size_t i = 0; i < std::size(patterns); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(second.GetFloat("f" + std::to_string(i))), patterns[i]) << i;
}

TEST_F(PreferenceStoreTest, GetterOfAnotherTypeReturnsItsDefaultAndWritesNothing) {
  PreferenceStore store;
  ASSERT_TRUE(store.Open(storePath));
  store.SetFloat("speed", 2.5f);
  store.SetString("name", "7");
  store.SetInt("count", 3);
  // Saving clears the dirty flag, so the check after the reads can tell whether a getter changed
  // anything.
  ASSERT_TRUE(store.Save());

  // A key of another type is treated like a missing one: the caller's default comes back, or the
  // type's zero or empty value when none is given.
  EXPECT_EQ(store.GetInt("speed"), 0);
  EXPECT_EQ(store.GetInt("speed", 9), 9);
  EXPECT_EQ(store.GetString("speed", "none"), "none");
  EXPECT_EQ(store.GetInt("name"), 0);  // no parsing of "7"
  EXPECT_EQ(store.GetFloat("name", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("count"), "");
  EXPECT_EQ(store.GetFloat("count"), 0.0f);

  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.TypeOf("speed"), PreferenceStore::Type::Float);
  EXPECT_EQ(store.TypeOf("name"), PreferenceStore::Type::String);
  EXPECT_EQ(store.TypeOf("count"), PreferenceStore::Type::Int);
  EXPECT_EQ(store.GetFloat("speed"), 2.5f);
}

TEST_F(PreferenceStoreTest, SetterOfAnotherTypeReplacesTheEntry) {
  PreferenceStore store;
  store.SetInt("k", 4);
  // A key holds one entry whatever its type, so the int is gone afterwards and the size stays 1.
  store.SetString("k", "four");
  EXPECT_EQ(store.TypeOf("k"), PreferenceStore::Type::String);
  EXPECT_EQ(store.GetInt("k", -1), -1);
  EXPECT_EQ(store.GetString("k"), "four");
  EXPECT_EQ(store.size(), 1u);
}

TEST_F(PreferenceStoreTest, DirtyTracksRealChangesOnly) {
  PreferenceStore store;
  ASSERT_TRUE(store.Open(storePath));
  EXPECT_FALSE(store.dirty());
  store.SetInt("a", 1);
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.dirty());

  store.SetInt("a", 1);  // same value
  store.DeleteKey("missing");
  store.GetString("a");
  EXPECT_FALSE(store.dirty());

  // With a plain == each write of NaN would look like a change, and the step from 0 to -0 below
  // would look like none. Both expectations hold only if the stored bits are compared.
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(store.Save());
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(store.dirty()) << "an unchanged NaN is no change";
  store.SetFloat("zero", 0.0f);
  ASSERT_TRUE(store.Save());
  store.SetFloat("zero", -0.0f);
  EXPECT_TRUE(store.dirty()) << "-0 is a different value from 0";

  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one initializer list.
  for (auto change : {+[](PreferenceStore& s) { s.DeleteKey("a"); }, +[](PreferenceStore& s) { s.DeleteAll(); },
                      +[](PreferenceStore& s) { s.SetString("a", "x"); }}) {
    // Gives every pass the same clean start. It is needed most after DeleteAll, which removed the
    // entry that the next change is meant to replace.
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    change(store);
    EXPECT_TRUE(store.dirty());
  }
}

TEST_F(PreferenceStoreTest, DeletionsPersist) {
  PreferenceStore first;
  ASSERT_TRUE(first.Open(storePath));
  first.SetInt("keep", 1);
  first.SetInt("drop", 2);
  // Saved with both entries first, so the deletion has to remove "drop" from the file and not just
  // from memory.
  ASSERT_TRUE(first.Save());
  first.DeleteKey("drop");
  PreferenceStore second;
  Reopen(first, second);
  EXPECT_TRUE(second.HasKey("keep"));
  EXPECT_FALSE(second.HasKey("drop"));

  // Leaves a valid file with no entries, which must load as an empty store just as a missing file
  // does.
  second.DeleteAll();
  PreferenceStore third;
  ASSERT_TRUE(second.Save());
  ASSERT_TRUE(third.Open(storePath));
  EXPECT_EQ(third.size(), 0u);
}

TEST_F(PreferenceStoreTest, BinaryAndLongKeysAndValuesRoundTrip) {
  std::string everyByte;
  // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  // The explicit length keeps the NUL and the b; built from the literal alone the string would
  // stop at "a".
  const std::string withNul("a\0b", 3);
  const std::string longKey(100000, 'k');
  // 3 MiB of newlines: any newline translation while writing or reading would change the length.
  const std::string longValue(3 * 1024 * 1024, '\n');

  PreferenceStore first;
  ASSERT_TRUE(first.Open(storePath));
  first.SetString(everyByte, everyByte);
  first.SetInt(withNul, 1);
  first.SetInt(std::string("a"), 2);  // must not collide with "a\0b"
  first.SetString("line\nbreak", "two\nlines\r\n");
  first.SetString("", "empty key");
  first.SetString(longKey, longValue);

  PreferenceStore second;
  Reopen(first, second);
  // Six entries were set, so a smaller count would mean that two keys were taken for the same one.
  EXPECT_EQ(second.size(), 6u);
  EXPECT_EQ(second.GetString(everyByte), everyByte);
  EXPECT_EQ(second.GetInt(withNul), 1);
  EXPECT_EQ(second.GetInt("a"), 2);
  EXPECT_EQ(second.GetString("line\nbreak"), "two\nlines\r\n");
  EXPECT_EQ(second.GetString(""), "empty key");
  EXPECT_EQ(second.GetString(longKey), longValue);
}

TEST_F(PreferenceStoreTest, MissingFileIsAFreshStoreAndSaveCreatesItsFolders) {
  const std::string deep = folder.Path("a/b/c/store.bin");
  PreferenceStore store;
  LogCapture log;
  // A file that is not there yet is the normal first run, so opening succeeds and logs nothing.
  ASSERT_TRUE(store.Open(deep));
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(log.lines().empty());
  store.SetString("k", "v");
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(fs::is_regular_file(deep));
  EXPECT_EQ(FolderEntries(folder.path() / "a/b/c"), std::vector<std::string>{"store.bin"});
}

TEST_F(PreferenceStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
  PreferenceStore original;
  ASSERT_TRUE(original.Open(storePath));
  original.SetString("story", "Please Enter Player NamecurrentPage");
  original.SetInt("arEnabled", 1);
  ASSERT_TRUE(original.Save());
  const std::string good = ReadFileBytes(storePath);

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::string flipped = good;
  // Flips one bit in the middle. The length and the start of the file stay intact, so only the
  // checksum can reveal the damage.
  flipped[good.size() / 2] ^= 0x20;
  const Case cases[] = {
      {"cut in half", good.substr(0, good.size() / 2), "truncated"},
      {"empty", "", "truncated"},
      {"text", "arEnabled=1\n", "bad magic"},
      {"one byte changed", flipped, "checksum mismatch"},
  };
  // Each damaged file takes the next free name, so no earlier copy is overwritten.
  const std::string asideNames[] = {storePath + ".corrupt", storePath + ".corrupt.1", storePath + ".corrupt.2",
                                    storePath + ".corrupt.3"};
  // All passes share one folder and the files moved aside stay there, so the order of the cases
  // decides the names: case 0 gets ".corrupt" and case 2 gets ".corrupt.2".
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Replaces the good file that the previous pass saved at the end.
    WriteFileBytes(storePath, cases[i].bytes);
    LogCapture log;
    PreferenceStore store;
    // Damage still counts as a successful open, because the file is out of the way and the store
    // can be used and saved.
    EXPECT_TRUE(store.Open(storePath));
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(fs::exists(storePath));
    ASSERT_TRUE(fs::exists(asideNames[i]));
    // The damaged bytes are kept exactly as they were, so whatever they still hold is not lost.
    EXPECT_EQ(ReadFileBytes(asideNames[i]), cases[i].bytes);
    EXPECT_TRUE(HasLine(log, LogLevel::Warning,
                        {"\"" + storePath + "\"", "\"" + asideNames[i] + "\"", cases[i].reason}));
    ASSERT_EQ(log.lines().size(), 1u);

    // The store is usable and saves a good file in the old place.
    store.SetInt("after", 5);
    ASSERT_TRUE(store.Save());
    PreferenceStore next;
    ASSERT_TRUE(next.Open(storePath));
    EXPECT_EQ(next.GetInt("after"), 5);
  }
}

TEST_F(PreferenceStoreTest, CrashBetweenWriteAndRenameKeepsTheOldStore) {
  PreferenceStore store;
  ASSERT_TRUE(store.Open(storePath));
  store.SetInt("page", 1);
  ASSERT_TRUE(store.Save());

  store.SetInt("page", 2);
  store.SetString("new", "entry");
  const auto temporary = store.WriteTemporaryFile();  // the process dies right after this
  ASSERT_TRUE(temporary);
  EXPECT_EQ(*temporary, store.temporaryFilePath());
  EXPECT_TRUE(fs::exists(*temporary));
  // Writing the temporary file is only half a save; the changes count as unsaved until the rename
  // puts them in place.
  EXPECT_TRUE(store.dirty());

  // Within a minute of its write the temporary file may be another run's save under way on the
  // same folder, between its write and its rename: opening the store leaves it alone.
  {
    PreferenceStore reader;
    ASSERT_TRUE(reader.Open(storePath));
    EXPECT_EQ(reader.GetInt("page"), 1);
    EXPECT_TRUE(fs::exists(*temporary)) << "a save under way lost its temporary file";
  }
  // Backdates the file past the one-minute limit instead of waiting, so the next open takes it for
  // a leftover.
  fs::last_write_time(*temporary, fs::file_time_type::clock::now() - std::chrono::minutes(2));

  PreferenceStore restarted;
  LogCapture log;
  ASSERT_TRUE(restarted.Open(storePath));
  EXPECT_TRUE(log.lines().empty());
  // The leftover held page 2 and the key "new". Neither shows up, so a temporary file is removed
  // and not loaded.
  EXPECT_EQ(restarted.GetInt("page"), 1);
  EXPECT_FALSE(restarted.HasKey("new"));
  EXPECT_FALSE(fs::exists(*temporary)) << "the killed save's leftover goes when the store opens";

  // The leftover temporary file does not get in the way of the next save, and goes with it.
  restarted.SetInt("page", 3);
  ASSERT_TRUE(restarted.Save());
  EXPECT_EQ(FolderEntries(folder.path() / "prefs"), std::vector<std::string>{"store.bin"});
  PreferenceStore third;
  ASSERT_TRUE(third.Open(storePath));
  EXPECT_EQ(third.GetInt("page"), 3);
}

TEST_F(PreferenceStoreTest, FailedSaveKeepsTheOldFileAndStaysDirty) {
  PreferenceStore store;
  ASSERT_TRUE(store.Open(storePath));
  store.SetInt("v", 1);
  ASSERT_TRUE(store.Save());
  const std::string before = ReadFileBytes(storePath);

  // A folder where the temporary file must go makes the write fail.
  fs::create_directory(store.temporaryFilePath());
  store.SetInt("v", 2);
  LogCapture log;
  EXPECT_FALSE(store.Save());
  // Staying dirty tells the caller that the change is still only in memory and that saving should
  // be tried again.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(ReadFileBytes(storePath), before);
  EXPECT_TRUE(HasLine(log, LogLevel::Error, {"\"" + store.temporaryFilePath() + "\"", "unchanged"}));

  fs::remove(store.temporaryFilePath());
  // No value is set again: the change kept in memory is what this second attempt writes.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.dirty());
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeReadIsNeverOverwritten) {
  // A folder in the store file's place cannot be read, and also cannot be "moved aside" as damage.
  fs::create_directories(storePath);
  fs::path marker = fs::path(storePath) / "inside";
  WriteFileBytes(marker, "keep");
  PreferenceStore store;
  LogCapture log;
  // Unlike a damaged file, an unreadable one makes Open fail, since its content may be perfectly
  // good.
  EXPECT_FALSE(store.Open(storePath));
  EXPECT_TRUE(HasLine(log, LogLevel::Error, {"\"" + storePath + "\"", "could not be read"}));
  store.SetInt("x", 1);
  // After the failed open the store knows nothing of what is on disk, so saving is refused rather
  // than replacing it.
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(HasLine(log, LogLevel::Error, {"not saved", "\"" + storePath + "\""}));
  EXPECT_EQ(ReadFileBytes(marker), "keep");
}

TEST_F(PreferenceStoreTest, MemoryOnlyStoreWorksWithoutAFile) {
  PreferenceStore store;
  store.SetInt("a", 1);
  EXPECT_EQ(store.GetInt("a"), 1);
  // With no file opened there is nothing to write, and that counts as success.
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.filePath().empty());
  EXPECT_TRUE(FolderEntries(folder.path()).empty());
}

TEST_F(PreferenceStoreTest, OpenReplacesWhatWasInMemory) {
  PreferenceStore saved;
  ASSERT_TRUE(saved.Open(storePath));
  saved.SetInt("fromFile", 1);
  ASSERT_TRUE(saved.Save());

  PreferenceStore store;
  store.SetInt("fromMemory", 2);
  // Opening does not merge: the unsaved entry is dropped, and the store then matches its file and
  // is clean.
  ASSERT_TRUE(store.Open(storePath));
  EXPECT_TRUE(store.HasKey("fromFile"));
  EXPECT_FALSE(store.HasKey("fromMemory"));
  EXPECT_FALSE(store.dirty());
}

TEST_F(PreferenceStoreTest, EqualStoresGiveIdenticalFiles) {
  PreferenceStore a;
  ASSERT_TRUE(a.Open(folder.Path("a.bin")));
  PreferenceStore b;
  ASSERT_TRUE(b.Open(folder.Path("b.bin")));
  for (int i = 0; i < 50; ++i) a.SetInt("key" + std::to_string(i), i);
  // Filled in the opposite order, from key49 down to key0. Equal bytes therefore mean that the
  // file depends on the entries alone, not on the order of insertion or on the path.
  for (int i = 49; i >= 0; --i) b.SetInt("key" + std::to_string(i), i);
  ASSERT_TRUE(a.Save());
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(ReadFileBytes(folder.Path("a.bin")), ReadFileBytes(folder.Path("b.bin")));
}

}  // namespace
}  // namespace engine
