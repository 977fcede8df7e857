// The component reference: what it says of the story's own types, and docs/components.md as its
// current Markdown form.
#include "tools/types/component_reference.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"
#include "tools/registration.h"

namespace {

// Checks the reference built from the registered component types: the kinds, defaults and origins
// of fields, the order of types and fields, the presence of descriptions, and the Markdown
// document made from it all. The tests share the process-wide registry and reach it through this
// function, which registers the components again on each call, so registration has to bear being
// repeated. They look up one type by name or walk the whole list.
const engine::Registry& Registered() {
  tools::RegisterAllComponents(engine::Registry::Global());
  return engine::Registry::Global();
}

TEST(ComponentReferenceTest, FieldsCarryTheirKindsDefaultsMembersAndOrigin) {
  struct Case {
    const char* type;
    const char* field;
    const char* kind;
    const char* defaultValue;
    const char* from;
    std::vector<std::string> members;
  };
  // Defaults are compared as text: an empty string shows as a pair of quotes, while an audio clip
  // or a list with nothing set shows as no text at all. The savableType row asks OptionIf for a
  // field that OptionLogic declares, so its origin differs from the type it was found through.
  const Case cases[] = {
      {"Option", "preferredDirection", "Direction", "Right", "Option", {"Up", "Down", "Left", "Right"}},
      {"Option", "priority", "int", "1", "Option", {}},
      {"Page", "saveProgress", "bool", "true", "Page", {}},
      {"Page", "subtitleEnglish", "string", "\"\"", "Page", {}},
      {"Page", "verticalEnable", "float", "5.1", "Page", {}},
      {"Page", "narration", "AudioClip", "", "Page", {}},
      {"OptionIf", "operation", "ComparisonOperation", "LessThan", "OptionIf",
       {"LessThan", "GreaterThan", "EqualTo", "NotEqualTo", "True", "False"}},
      {"OptionIf", "savableType", "SavableType", "Int", "OptionLogic", {"String", "Int", "Float"}},
      {"Music", "chimes", "list of AudioClip", "", "Music", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    auto type = tools::ComponentTypeNamed(Registered(), c.type);
    // The result is empty for an unknown name, so the test must stop here before the fields are
    // read through it.
    ASSERT_TRUE(type);
    auto f = std::find_if(type->fields.begin(), type->fields.end(), [&](const auto& x) { return x.name == c.field; });
    // Fatal for the same reason: a field that is not found leaves the end iterator, which must not
    // be dereferenced below.
    ASSERT_NE(f, type->fields.end());
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->defaultValue, c.defaultValue);
    EXPECT_EQ(f->from, c.from);
    EXPECT_EQ(f->members, c.members);
  }
  EXPECT_FALSE(tools::ComponentTypeNamed(Registered(), "OptionLogic")) << "abstract: content cannot place it";
}

TEST(ComponentReferenceTest, TheStoryComesFirstAndTheInternalsLast) {
  std::vector<tools::TypeReference> types = tools::ComponentTypes(Registered());
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front().name, "Page");
  EXPECT_EQ(types[1].name, "Option");
  // Compares groups alone, so types within one group may stand in any order as far as this line
  // goes; the two names above are what pin the start of the list.
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.group < b.group; }));
  for (const char* internal : {"FlennCubeSDK", "IntroSequencer", "HeadsetEyeCanvas"}) {
    auto t = tools::ComponentTypeNamed(Registered(), internal);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->group, tools::TypeGroup::Internal) << internal;
  }
  EXPECT_EQ(tools::ComponentTypeNamed(Registered(), "SpriteHelper")->group, tools::TypeGroup::Presentation);
}

// A type or field added without its line shows up here, not as a blank in the reference.
TEST(ComponentReferenceTest, EveryTypeAndEveryFieldAnAuthorMeetsHasItsLine) {
  for (const auto& t : tools::ComponentTypes(Registered())) {
    EXPECT_FALSE(t.description.empty()) << t.name << " has no description";
    // Internal types still need a description of their own, checked just above, but their fields
    // are exempt.
    if (t.group == tools::TypeGroup::Internal) continue;
    for (const auto& f : t.fields) EXPECT_FALSE(f.description.empty()) << t.name << "." << f.name << " has no description";
  }
}

TEST(ComponentReferenceTest, RunTimeStateIsListedAfterTheFieldsAnAuthorSets) {
  struct Case {
    const char* type;
    std::vector<std::string> authored;  // some of them
    std::vector<std::string> runtime;   // all of them
  };
  // The same field name can fall on different sides: forceMusicChange is set by the author on
  // Option and is run-time state on Page. Music's empty second list is a check too: it must have
  // no run-time fields.
  const Case cases[] = {
      {"Option", {"text", "linkedPage", "preferredDirection", "priority", "forceMusicChange"}, {"optionLogic", "unlocked"}},
      {"OptionIf", {"compareToInt", "operation", "variableName", "savableType"}, {"parentOption"}},
      {"Page", {"subtitleEnglish", "start", "force2D", "optionDelay", "trackOnce"},
       {"variables", "options", "upOption", "downOption", "leftOption", "rightOption", "leftPage", "rightPage", "upPage",
        "downPage", "viewingAngle", "upLoaded", "downLoaded", "leftLoaded", "rightLoaded", "audioSource", "cube",
        "previousPosition", "timeSinceTrack", "optionTimer", "optionsUnlocked", "forceMusicChange"}},
      {"Music", {"music", "ambience", "changeMusic"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto type = tools::ComponentTypeNamed(Registered(), c.type);
    ASSERT_TRUE(type);
    std::vector<std::string> authored, runtime;
    bool seenRuntime = false;
    for (const auto& f : type->fields) {
      (f.runtime ? runtime : authored).push_back(f.name);
      // Once one run-time field has been seen, a later authored one fails. The order text,
      // unlocked, priority would be reported at priority.
      EXPECT_FALSE(seenRuntime && !f.runtime) << f.name << " is listed after run-time state";
      seenRuntime = seenRuntime || f.runtime;
    }
    // A subset check: an authored field that the table does not name passes unnoticed.
    for (const auto& name : c.authored) EXPECT_NE(std::find(authored.begin(), authored.end(), name), authored.end()) << name;
    std::vector<std::string> expected = c.runtime;
    // Both sides are sorted so that the comparison ignores listing order but still demands the
    // full set. A new run-time field therefore fails here until it is added to the table.
    std::sort(expected.begin(), expected.end());
    std::sort(runtime.begin(), runtime.end());
    EXPECT_EQ(runtime, expected);
  }
}

TEST(ComponentReferenceTest, TheComponentsDocumentIsCurrent) {
  std::filesystem::path doc = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "docs/components.md";
  // The whole file is compared byte for byte, so a changed default, description or line ending is
  // enough to fail it.
  EXPECT_EQ(test_support::ReadFileBytes(doc), tools::ComponentsMarkdown(tools::ComponentTypes(Registered())))
      << "docs/components.md is out of date; regenerate it with\n"
         "  ./run build && build/release/cubestory types --markdown > docs/components.md";
}

}  // namespace
