/*
 * Checks how a Savable ties a variable name to an entry in the preference store that Savables
 * share. Construction settles the key and writes the default if the entry is absent; after that,
 * setters write through, and a getter of the matching type reloads from the store. Each test
 * begins with an empty store, so keys carry the placeholder player name unless the test stores
 * another first.
 */
#include "app/story/savable.h"

#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"

namespace {

class SavableTest : public ::testing::Test {
 protected:
  // Savable reaches the store through static state, so it must be set before a test body builds
  // its first Savable, and cleared before the fixture's store is destroyed.
  void SetUp() override { Savable::UseStore(&store); }
  void TearDown() override { Savable::UseStore(nullptr); }
  engine::PreferenceStore store;
};

TEST_F(SavableTest, FirstVariableWritesThePlayerAndItsDefaultUnderThePrefixedKey) {
  Savable mode("arEnabled", 1);
  EXPECT_EQ(store.GetString("currentPlayer"), "Please Enter Player Name");
  EXPECT_EQ(mode.GetKey(), "Please Enter Player NamearEnabled");
  EXPECT_EQ(store.TypeOf("Please Enter Player NamearEnabled"), engine::PreferenceStore::Type::Int);
  EXPECT_EQ(store.GetInt("Please Enter Player NamearEnabled"), 1);
  EXPECT_EQ(mode.type, SavableType::Int);
  EXPECT_TRUE(mode.appendPlayerName);
}

TEST_F(SavableTest, AnExistingPlayerNamePrefixesEveryKey) {
  store.SetString("currentPlayer", "Ana");
  Savable lantern("lantern", 0.25f);
  EXPECT_EQ(lantern.GetKey(), "Analantern");
  EXPECT_FLOAT_EQ(store.GetFloat("Analantern"), 0.25f);
  EXPECT_EQ(store.GetString("currentPlayer"), "Ana");
}

TEST_F(SavableTest, StoredValuesWinOverDefaultsAndEveryGetterReloads) {
  Savable first("visits", 3);
  Savable second("visits", 9);
  EXPECT_EQ(second.GetInt(), 3) << "the entry exists, so the second default is ignored";

  first.SetInt(5);
  EXPECT_EQ(second.GetInt(), 5) << "a change through one Savable is seen by the others";
  store.SetInt(first.GetKey(), 7);
  EXPECT_EQ(first.GetInt(), 7) << "and so is a change made directly in the store";

  // With the entry gone, whichever Savable reads first decides the new value: second reads first,
  // hence 9 and not the 3 that first was built with.
  store.DeleteKey(first.GetKey());
  EXPECT_EQ(second.GetInt(), 9) << "a deleted entry is replaced by this object's default";
  EXPECT_EQ(store.GetInt(first.GetKey()), 9);
}

TEST_F(SavableTest, AnEmptyStoredStringIsAPresentEntry) {
  store.SetString("Please Enter Player Namesubtitle", "");
  Savable subtitle("subtitle", "Off");
  EXPECT_EQ(subtitle.GetString(), "");
}

TEST_F(SavableTest, GettersOfAnotherTypeReturnTheCachedFieldWithoutReadingTheStore) {
  Savable lantern("lantern", 0.5f);
  EXPECT_EQ(lantern.GetInt(), 0) << "the integer field was never loaded";
  lantern.SetInt(4);
  // The object is still of type Float, so this 4 comes from the integer field that SetInt filled,
  // not from the store.
  EXPECT_EQ(lantern.GetInt(), 4);
  EXPECT_EQ(store.TypeOf(lantern.GetKey()), engine::PreferenceStore::Type::Int)
      << "setters do not check the type: the entry is replaced";
  EXPECT_FLOAT_EQ(lantern.GetFloat(), 0.0f) << "a float getter on an int entry reads the store's default";
}

TEST_F(SavableTest, TypedRoundTrips) {
  Savable f("f", 0.0f);
  f.SetFloat(1.25f);
  // The fresh object has a different default on purpose: 9.0 would come back if SetFloat had
  // changed only f's own field.
  EXPECT_FLOAT_EQ(Savable("f", 9.0f).GetFloat(), 1.25f);
  Savable s("s", std::string());
  s.SetString("GFR");
  EXPECT_EQ(Savable("s", "x").GetString(), "GFR");
  Savable i("i", 0);
  i.SetInt(-3);
  EXPECT_EQ(Savable("i", 1).GetInt(), -3);
}

}  // namespace
