// `cubestory new DIR [--title TEXT]`: a content folder that plays at once as the whole app: the
// shell's example story (two pages), an app.yaml with the title and the branding keys, the shell's
// pictures, font and SDK defaults, and a README saying what to edit. Then check on it.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/content/app_config.h"
#include "tools/check/story_check.h"
#include "tools/commands.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

// Gives back the exit status for the caller to return.
int Fail(const std::string& message) {
  std::cerr << "cubestory new: " << message << "\n";
  return 2;
}

// A YAML double-quoted scalar.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Only the quote and the backslash are escaped: Say "hi" becomes "Say \"hi\"". Line breaks and
    // control characters must be refused beforehand, as the command does with the title.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The package id's last part: the title's letters and digits, lower case.
std::string IdPart(const std::string& title) {
  std::string id;
  // The character is unsigned because isalnum and tolower are undefined for negative values. The
  // limit of 128 drops the bytes of non-ASCII letters: "The 3 Wells" gives the3wells.
  for (unsigned char c : title)
    if (std::isalnum(c) && c < 128) id += static_cast<char>(std::tolower(c));
  // Makes the part begin with a letter: "3 Wells" gives story3wells, and a title without ASCII
  // letters or digits gives story.
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id.front()))) id = "story" + id;
  return id;
}

// The title goes in through Quoted wherever it is a value and through IdPart in the id, so quotes
// in it can't break the YAML. Text added here needs care with escapes: \\\" in the source is \" in
// the file, which YAML reads as a plain quote. Nested keys depend on their two leading spaces, and
// startPage has to name a page that the example brings.
std::string AppYaml(const std::string& title) {
  return "# The app: its title, name and branding fill in the shell (the splash, the need-a-cube page,\n"
         "# the title, the permission pages, the SDK's menu and the story's roots). Every key but id,\n"
         "# version and title may be left out; the comments give the shell's own values.\n"
         "id: org.example." + IdPart(title) + "\n"
         "version: \"0.1\"\n"
         "title: " + Quoted(title) + "             # the title screen's title\n"
         "name: " + Quoted(title) + "              # the app's name, as the permission prompts say it\n"
         "startPage: Start                # resources/Pages/Start.yaml begins the story\n"
         "logo: Sprites/Logo              # the splash's picture\n"
         "logoText: " + Quoted(title) + "          # the words under it\n"
         "titlePicture: Sprites/Lantern   # above the title\n"
         "colors:\n"
         "  background: [0.07, 0.09, 0.18, 1]\n"
         "  heading: [1, 0.89, 0.48, 1]\n"
         "  text: [1, 1, 1, 1]\n"
         "  button: [0.31, 0.47, 0.78, 1]\n"
         "  secondButton: [0.25, 0.27, 0.36, 1]\n"
         "needACube:\n"
         "  heading: \"You need a story cube\"\n"
         "  text: \"The story appears on a cube you hold in front of the camera. Print one with \\\"cubestory cube\\\", "
         "or play without a cube from the title.\"\n"
         "  # link: \"https://www.example.org/cube\"   # the \"Get a cube\" page (default: webSite + /needaflenncube)\n"
         "viewButtons: [headset, fullscreen, withoutCube]   # the title's buttons\n"
         "settings:\n"
         "  webSite: \"https://www.example.org\"\n";
}

// The folder is written as the user gave it, so with a relative path the commands work from where
// cubestory new was run. The page and picture names in the text are fixed, so they must be changed
// together with the shell's example.
std::string Readme(const std::string& title, const fs::path& dir) {
  std::string d = dir.string();
  return "# " + title + "\n\n"
         "A story for the cube, made by `cubestory new`. It plays as the whole app: splash, need-a-cube page,\n"
         "title, permission pages, then the story on the cube (or in 2D from the title's \"Without a cube\").\n\n"
         "    cubestory play --content " + d + "          # in a window (headless without a display)\n"
         "    cubestory play --content " + d + " --watch  # and see each saved edit at once\n"
         "    cubestory check " + d + "                   # every fault, with file and line\n\n"
         "## What to edit\n\n"
         "- `app.yaml`: the title, the app's name, the start page, the logo with its words and the title\n"
         "  picture, the colours, the need-a-cube page's texts and link, and which view buttons the title\n"
         "  offers. Each key is"
         " explained beside it; the shell (the SDK, the intro and the story's roots) takes them from here.\n"
         "- `resources/Pages/`: the story, one file a page. `Start.yaml` begins it (app.yaml's `startPage`),\n"
         "  `Moon.yaml` ends it. Each page has a subtitle, a picture and up to four options, one a side of the\n"
         "  cube, each linking to another page by its file name. A page without options ends the story and\n"
         "  carries `tag: Ending`.\n"
         "- `resources/Sprites/`: the pictures (PNG or JPEG). `Lantern.png` and `Moon.png` are the example's.\n"
         "- `resources/Audio/PAGE.wav` or `.ogg`: a page's narration, found by the page's name.\n\n"
         "The other files in `resources/` are the shell's own (its buttons, font, logo sound, the cube's\n"
         "dataset and the default headset); replace `Sprites/Logo.png` for your own splash, and leave the\n"
         "rest unless you mean to change the SDK's look.\n\n"
         "The guide to writing pages is docs/authoring.md in cubestory's sources; `cubestory types` lists every\n"
         "component a page may use.\n";
}

// The stream remembers a failure, so the one test after the flush covers opening, writing and
// flushing. Binary mode keeps line ends the same on every platform.
bool WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

// Registers the command; the returned function does the work after parsing. It checks the title,
// the target and the shell before it changes anything on disk, builds the folder under a temporary
// name, renames it and then runs the story check on the result.
CommandRunner AddNewCommand(CLI::App& app) {
  struct Options {
    std::string dir;
    std::string title = "My Story";
  };
  // Shared with the returned function, because the parser fills these fields after this call has
  // ended.
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand("new", "Make a content folder that plays at once as the whole app");
  command->add_option("DIR", options->dir, "The folder to make (new, or empty)")->required();
  command->add_option("--title", options->title, "The story's title (default \"My Story\")");
  return [options]() -> int {
    const fs::path dir = options->dir;
    const std::string& title = options->title;
    if (title.empty() || title.size() > 120) return Fail("--title: expected a title of 1 to 120 characters");
    // The title becomes one line of the README and quoted values in app.yaml, and neither has a
    // way to carry these characters.
    for (unsigned char c : title)
      if (c < 0x20 || c == 0x7f) return Fail("--title: the title may not hold line breaks or control characters");
    std::error_code ec;
    // A missing folder passes, and so does an empty one. is_empty is asked only once the path is
    // known to be a folder.
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec)))
      return Fail(dir.string() + " already exists and is not an empty folder; nothing written");
    const fs::path shell = engine::DefaultShellFolder();
    if (!fs::is_directory(shell / "resources", ec) || !fs::is_directory(shell / "example" / "resources", ec))
      return Fail("no shell at " + shell.string() + " (its resources/ and example/ make a new story); set CUBESTORY_SHELL");

    // Made beside the target and renamed into place, so a failure leaves no half folder.
    fs::path part = dir;
    // Adds to the name without a separator: tales/moon becomes tales/moon.part in the same parent
    // folder, so the later rename has no need to copy files.
    part += ".part";
    // Whatever an interrupted run left there would otherwise end up in the new story.
    fs::remove_all(part, ec);
    fs::create_directories(part, ec);
    if (ec) return Fail(part.string() + ": " + ec.message());
    // Removes the partly built folder, then reports. Every failure after the folder is made should
    // leave through here; the clean-up has its own error code because its outcome changes nothing.
    auto abandon = [&](const std::string& message) {
      std::error_code ignored;
      fs::remove_all(part, ignored);
      return Fail(message);
    };
    // The order decides who wins: the example is copied second and overwrites shell files of the
    // same name. The first copy creates part/resources and the second merges into it, so part
    // itself must already exist.
    for (const fs::path& from : {shell / "resources", shell / "example" / "resources"}) {
      fs::copy(from, part / "resources", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
      if (ec) return abandon("copying " + from.string() + ": " + ec.message());
    }
    // The README gets dir and not part, since its commands must name the folder as it will be
    // after the rename.
    if (!WriteFile(part / "app.yaml", AppYaml(title)) || !WriteFile(part / "README.md", Readme(title, dir)))
      return abandon(part.string() + ": cannot be written");
    // fs::remove deletes a folder only if it is empty, so files put there since the first check
    // are kept.
    if (fs::exists(dir, ec)) fs::remove(dir, ec);  // the empty folder it replaces
    fs::rename(part, dir, ec);
    if (ec) return abandon(dir.string() + ": " + ec.message());

    // Runs after the rename, so the findings are about the folder under its final name.
    std::vector<Finding> findings = CheckStory(ReadStoryFiles(dir));
    int errors = 0;
    for (const auto& f : findings) {
      // Warnings are left out here and don't affect the exit status; cubestory check is the
      // command that lists them.
      if (f.level != FindingLevel::Error) continue;
      std::cout << FormatFinding(f) << "\n";
      ++errors;
    }
    std::cout << "Made " << dir.string() << ": \"" << title << "\", two pages (resources/Pages/Start.yaml, Moon.yaml)"
              << " in the shell; its README.md says what to edit.\n"
              << "Play it: cubestory play --content " << dir.string() << "\n";
    // With errors the status is 1, but the new folder stays in place.
    return errors ? 1 : 0;
  };
}

}  // namespace tools
