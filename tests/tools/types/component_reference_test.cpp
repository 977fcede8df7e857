// The component reference: what it says of the story's own types, and docs/components.md as its
// current Markdown form.
#include "tools/types/component_reference.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"
#include "tools/registration.h"

namespace {

// Registers into the one global registry at each call and returns it. Both tests call this, the
// first once per case and again at its end, so registering the same components repeatedly in one
// process has to be harmless.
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
  // Defaults are compared as the text the reference prints: an empty string shows as two quotes,
  // while a clip or a list of clips shows nothing. The savableType row is looked up on OptionIf
  // but expects OptionLogic as its origin, which covers an inherited field.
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
    ASSERT_TRUE(type);
    auto f = std::find_if(type->fields.begin(), type->fields.end(), [&](const auto& x) { return x.name == c.field; });
    // Stops the test here when the field is missing, since the expectations below dereference the
    // iterator.
    ASSERT_NE(f, type->fields.end());
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->defaultValue, c.defaultValue);
    EXPECT_EQ(f->from, c.from);
    EXPECT_EQ(f->members, c.members);
  }
  EXPECT_FALSE(tools::ComponentTypeNamed(Registered(), "OptionLogic")) << "abstract: content cannot place it";
}

// Compares the whole file byte for byte, so a change in order, spacing or line ends fails it as
// surely as a changed field.
TEST(ComponentReferenceTest, TheComponentsDocumentIsCurrent) {
  std::filesystem::path doc = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "docs/components.md";
  EXPECT_EQ(test_support::ReadFileBytes(doc), tools::ComponentsMarkdown(tools::ComponentTypes(Registered())))
      << "docs/components.md is out of date; regenerate it with\n"
         "  ./run build && build/release/cubestory types --markdown > docs/components.md";
}

}  // namespace
