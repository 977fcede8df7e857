#pragma once
// A content folder read without playing it: every file goes through the real readers (their
// errors are kept), and the story's pages, options, logic nodes and variable writes are taken out
// of the object trees with the file positions authors need in messages. check, graph and explore
// all work from this one reading.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/story/direction.h"
#include "app/story/option_if.h"
#include "app/story/savable.h"
#include "app/story/set_variable.h"
#include "engine/platform/app_settings.h"

namespace tools {

struct FileMark {
  std::string file;  // relative to the content folder, as the readers name files
  int line = 0;
  int column = 0;
};

enum class FindingLevel { Error, Warning };

struct Finding {
  FileMark at;
  FindingLevel level = FindingLevel::Error;
  std::string message;
};
// "file:line:column: level: message"
std::string FormatFinding(const Finding& finding);

struct LanguageText {  // one entry of a texts-by-language field
  std::string language;  // the key as written
  std::string text;
  FileMark at;  // the key
};

struct StoryCondition {  // an OptionIf
  std::string variable;
  SavableType type = SavableType::Int;
  ComparisonOperation operation = ComparisonOperation::LessThan;
  int compareTo = 0;
  FileMark at;
};

struct StoryGate {  // an EnableIf on the option's object or above it in the page
  std::string variable;
  int compareTo = 0;
  FileMark at;
};

struct StoryOption {
  std::string object;  // the option's scene object
  std::string text;
  std::string link;
  Direction preferred = Direction::Right;
  int priority = 1;
  bool forceMusicChange = false;
  std::string linkVariable;  // OptionVariablePageLink: the link is read from this variable
  std::string textVariable;  // OptionVariableLinkText
  std::vector<LanguageText> texts;  // the `texts:` map, in file order
  std::vector<StoryCondition> conditions;
  std::vector<StoryGate> gates;
  FileMark at;       // the Option component
  FileMark linkAt;   // its linkedPage value (or the component without one)
  bool unconditional() const { return conditions.empty() && gates.empty(); }
};

struct StoryWrite {  // a SetVariable
  std::string variable;
  SavableType type = SavableType::Int;
  VariableOperation operation = VariableOperation::Set;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  FileMark at;
};

struct StoryPage {
  std::string name;      // the scene object name the page plays under ("Audio/" + name)
  std::string resource;  // "Pages/<link>" for a page resource; empty for a page in a scene
  int scene = -1;        // build index of the scene holding it, -1 for a resource
  bool start = false, force2D = false, forceAR = false;
  bool allowSkipNarration = false;
  float optionDelay = 0;
  std::string subtitle;  // subtitleEnglish
  FileMark subtitleAt;   // its value (or the Page component without one)
  std::vector<LanguageText> subtitles;  // the `subtitles:` map, in file order
  // The page's subtitle in a language ("en" is subtitleEnglish unless subtitles.en is given).
  std::string SubtitleIn(const std::string& language) const;
  std::string tag;  // the page object's tag ("Ending" marks an ending)
  bool hasMusic = false, hasFrame = false;
  std::optional<std::string> narrationField;  // the `narration` asset path when given
  std::vector<StoryOption> options;
  std::vector<StoryWrite> writes;
  FileMark at;  // the Page component
  std::string objectName;  // a page file's root `name:` as written (it plays under the link)
  FileMark objectNameAt;
};

struct StoryScene {
  int index = 0;
  std::string file;
  std::vector<size_t> startPages;  // indexes into StoryFiles::pages
};

struct ResourceFile {
  std::string path;       // resource path, no extension ("Audio/Forest")
  std::string file;       // as findings name it ("resources/Audio/Forest.wav")
  std::string extension;  // lower case with the dot
  std::optional<float> audioLength;
  std::vector<std::string> rootComponents;  // object trees: the component types of the root
};

struct StoryFiles {
  std::filesystem::path dir;
  bool hasApp = false;  // an app.yaml was there to read
  // The story's languages as app.yaml gives them (the default first), and where it gives them.
  std::vector<engine::StoryLanguage> languages = engine::AppSettings{}.languages;
  FileMark languagesAt{"app.yaml", 1, 1};
  const engine::StoryLanguage* Language(const std::string& code) const;
  std::vector<StoryScene> scenes;
  std::vector<StoryPage> pages;
  std::vector<ResourceFile> resources;
  // Files under resources/ that no reader takes by their extension (an .mp3, a .gif), for the
  // findings that say what an author likely meant with them.
  std::vector<ResourceFile> otherFiles;
  // Files the YAML reader refused: what they hold is unknown, so reachability and use are too.
  std::set<std::string> unparsedFiles;
  std::set<std::string> usedResources;  // every resource path a file or the code names
  std::vector<Finding> readerErrors;    // what the readers refused, positioned
  // Structure faults found while taking the story out (an option without a page, ...).
  std::vector<Finding> structure;

  // The page resource a link loads, or null.
  const StoryPage* PageForLink(const std::string& link) const;
  const ResourceFile* Resource(const std::string& path) const;
  // A file under resources/ at the path with any extension, readable or not, or null.
  const ResourceFile* AnyFile(const std::string& path) const;
};

// Reads every file of the folder. Never plays anything; errors land in readerErrors.
StoryFiles ReadStoryFiles(const std::filesystem::path& dir);

// The values a story variable can hold as an integer at any point of any run, as far as the
// content tells (nullopt when anything is possible, such as after an Add).
std::optional<std::set<int>> PossibleIntValues(const StoryFiles& story, const std::string& variable);

// Every link an option can lead to: its own link, or the texts the variable it reads is set to.
std::vector<std::string> PossibleLinks(const StoryFiles& story, const StoryOption& option);

}  // namespace tools
