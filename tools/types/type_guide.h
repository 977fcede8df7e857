#pragma once
// What the component reference says to an author beyond the registry's facts: which group a type
// belongs to (the story's own types first, the SDK's internals last), a line on what each type
// and field is for, and which fields are run-time state that the app fills in while it plays (a
// content file leaves those out).
#include <string>

namespace tools {

enum class TypeGroup {
  Story,      // pages, options, conditions, story variables
  Presentation,  // pictures, text and sound of a page
  Scene,      // what a scene of one's own needs around the pages: camera, UI, cube display, input
  Internal,   // the SDK's and the shell's parts: the bundled scenes use them as they are
};
const char* GroupTitle(TypeGroup group);

struct FieldGuide {
  const char* description = "";
  bool runtime = false;
};

// The group of a type (Internal for a type the guide does not know) and its line (empty when
// none). A field's guide, or an empty one.
TypeGroup GroupOf(const std::string& type);
std::string DescriptionOf(const std::string& type);
// Order within a group: the types an author meets first lead, in that order; the rest by name (0).
int RankOf(const std::string& type);
FieldGuide FieldGuideOf(const std::string& type, const std::string& field);

}  // namespace tools
