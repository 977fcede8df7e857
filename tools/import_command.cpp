// `cubestory import STORY DIR [--force]`: a Twine story (Twee 3 source or a published HTML file)
// into page files in DIR/resources/Pages, then, when DIR is a content folder, check on it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/check/story_check.h"
#include "tools/commands.h"
#include "tools/import/twine_pages.h"

namespace tools {

namespace {

// Far above any hand-written story; a bigger file is not one.
constexpr std::uintmax_t kMaxStoryBytes = 32u * 1024 * 1024;

// Returns the exit status, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "cubestory import: " << message << "\n";
  return 2;
}

}  // namespace

// Only registers the command and its options. The work is in the returned function, which is to
// run after parsing has filled the options.
CommandRunner AddImportCommand(CLI::App& app) {
  struct Options {
    std::string story;
    std::string dir;
    bool force = false;
  };
  // The parser keeps references to these fields and the returned function reads them later, both
  // after this call has ended. The function's copy of the shared pointer keeps them alive.
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand("import", "Turn a Twine story (.twee or published .html) into pages");
  command->add_option("STORY", options->story, "The Twee 3 file or the published HTML file")->required();
  command->add_option("DIR", options->dir, "The content folder to write resources/Pages/ into")->required();
  command->add_flag("--force", options->force, "Replace page files that are already there");
  return [options]() -> int {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path input = options->story;
    if (!fs::is_regular_file(input, ec)) return Fail(options->story + ": no such file");
    if (fs::file_size(input, ec) > kMaxStoryBytes) return Fail(options->story + ": larger than a story can be (32 MiB)");
    std::ifstream in(input, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return Fail(options->story + ": cannot be read");
    // The temporary string lives until this statement ends, which is enough because the story
    // holds copies and no views.
    TwineStory story = ParseTwine(text.str());
    if (!story.ok()) return Fail(options->story + ": " + story.error);
    // Only the last part of the path: drafts/well.twee is shown as well.twee in the page headers
    // and warnings.
    const std::string source = input.filename().string();
    ImportedStory imported = PagesFromTwine(story, source);

    const fs::path dir = options->dir;
    const fs::path pages = dir / "resources" / "Pages";
    // All targets are looked at before the first write, so a refusal leaves the folder as it was.
    if (!options->force) {
      std::vector<std::string> there;
      for (const auto& p : imported.pages)
        if (fs::exists(pages / (p.name + ".yaml"), ec)) there.push_back("resources/Pages/" + p.name + ".yaml");
      if (!there.empty()) {
        std::string list;
        // At most five files are named: with seven there, the message lists five and ends with
        // "and 2 more".
        for (size_t i = 0; i < there.size() && i < 5; ++i) list += (i ? ", " : "") + there[i];
        if (there.size() > 5) list += " and " + std::to_string(there.size() - 5) + " more";
        return Fail(dir.string() + " already has " + list + "; nothing written (--force replaces them)");
      }
    }
    fs::create_directories(pages, ec);
    if (ec) return Fail(pages.string() + ": " + ec.message());
    for (const auto& p : imported.pages) {
      // Written beside the target and renamed over it, so a failed write leaves no half page.
      fs::path file = pages / (p.name + ".yaml"), part = pages / (p.name + ".yaml.part");
      {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << p.yaml;
        if (!out.flush()) return Fail(part.string() + ": cannot be written");
      }
      // The rename replaces a file of that name, which is how --force takes effect.
      fs::rename(part, file, ec);
      if (ec) return Fail(file.string() + ": " + ec.message());
    }
    for (const auto& note : story.notes) {
      size_t colon = note.find(": ");
      bool lined = colon != std::string::npos && colon > 0 && note.find_first_not_of("0123456789") == colon;
      std::cout << source << ":" << (lined ? note.substr(0, colon) : "1") << ":1: warning: "
                << (lined ? note.substr(colon + 2) : note) << "\n";
    }
    for (const auto& w : imported.warnings) std::cout << source << ":" << w.line << ":1: warning: " << w.message << "\n";
    std::cout << "Imported " << imported.pages.size() << (imported.pages.size() == 1 ? " passage" : " passages")
              << " into " << pages.string() << "; the start page is " << imported.startPage << "\n";

    // Pages may be imported into a folder that is no content folder yet; that counts as success,
    // and the check is skipped.
    if (!fs::is_regular_file(dir / "app.yaml", ec)) {
      std::cout << dir.string() << " has no app.yaml, so there is nothing to check yet: copy resources/Pages/ into a "
                   "content folder, make its scene begin with the page " << imported.startPage
                << " (docs/authoring-tools.md says how), and run cubestory check there\n";
      return 0;
    }
    std::vector<Finding> findings = CheckStory(ReadStoryFiles(dir));
    int errors = 0, warnings = 0;
    for (const auto& f : findings) {
      std::cout << FormatFinding(f) << "\n";
      (f.level == FindingLevel::Error ? errors : warnings)++;
    }
    std::cout << "cubestory check: " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
              << (warnings == 1 ? " warning" : " warnings") << " in " << dir.string() << "\n";
    // Warnings alone still give 0; a single error gives 1, with the pages already written.
    return errors ? 1 : 0;
  };
}

}  // namespace tools
