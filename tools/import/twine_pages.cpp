/*
 * Turns a parsed Twine story into the YAML text of pages, with warnings about what could not be
 * carried over. PagesFromTwine first gives every passage name a page name and then builds the
 * pages, so a link can point to a passage further on. Read does the text work: TakeMacros takes
 * macros out as variable writes or kept comments, ParseLink splits the links, and the remaining
 * prose becomes the subtitle. What has no counterpart does not stop the import; it is reported,
 * and macros and link setters also stay in the page as comments.
 */
#include "tools/import/twine_pages.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace tools {

namespace {

// The sides options take, in the order links appear in the passage.
const char* const kSides[] = {"Left", "Right", "Up", "Down"};
// Counted in bytes, and before Unique adds a number, so a final name can be slightly longer.
constexpr size_t kMaxPageNameLength = 60;

std::string Lower(std::string s) {
  // The character is taken as unsigned because std::tolower is undefined for negative values,
  // which bytes above 0x7F can be in a signed char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string CollapseSpaces(const std::string& s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      space = true;
      continue;
    }
    // A space is written only when another character follows, so blanks at both ends vanish and
    // runs shrink to one: "  a \n b " gives "a b".
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// A YAML double-quoted scalar: the text exactly, whatever it holds.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  // With unsigned bytes, UTF-8 text above 0x7F passes through untouched; as signed values those
  // bytes would fall under the control character test.
  for (unsigned char c : s) {
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      static const char* hex = "0123456789abcdef";
      // The two hex digits are the high and the low half of the byte: 0x1B becomes \x1b.
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A comment line of a page file: one line, whatever the macro held.
std::string Comment(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\n' || c == '\r') ? ' ' : c;
  // No line break may survive here, or the rest of the text would leave the comment and be read as
  // YAML.
  return "# " + CollapseSpaces(out);
}

// The target is a passage name as the author wrote it. It becomes a page name only in
// PagesFromTwine.
struct Link {
  std::string text;
  std::string target;
};

struct Write {
  std::string variable;
  std::string type = "Int";  // Int, Float or String
  // When set, the value is added to the variable instead of replacing it. Subtraction is stored as
  // adding a negative number.
  bool add = false;
  std::string value;  // as written in the page file
};

// `$name to 5`, `$name = "text"`, `$name += 2`, `$name to it + 1`: a setting with a plain value.
std::optional<Write> MapSet(const std::string& body) {
  // The three groups are the name, the operator and the value without outer blanks. A body that
  // does not fit, such as one with a line break inside the value, returns nothing, and TakeMacros
  // then keeps the macro as a comment.
  static const std::regex assign(R"(^\s*\$([A-Za-z_][A-Za-z0-9_]*)\s*(to|=|\+=|-=)\s*(.+?)\s*$)");
  std::smatch m;
  if (!std::regex_match(body, m, assign)) return std::nullopt;
  Write w;
  w.variable = m[1].str();
  std::string op = m[2].str(), value = m[3].str();
  // A text value may hold neither a backslash nor its own kind of quote, so no Twine escapes have
  // to be interpreted.
  static const std::regex integer(R"(^-?\d+$)"), real(R"(^-?\d+\.\d+$)"), text(R"re(^"([^"\\]*)"$|^'([^'\\]*)'$)re");
  static const std::regex increment(R"(^(?:it|\$([A-Za-z_][A-Za-z0-9_]*))\s*([+-])\s*(\d+)$)");
  std::smatch v;
  if (op == "+=" || op == "-=") {
    if (!std::regex_match(value, integer)) return std::nullopt;
    w.add = true;
    // The sign is flipped for "-=": "-= 3" stores "-3" and "-= -3" stores "3".
    w.value = op == "-=" ? (value[0] == '-' ? value.substr(1) : "-" + value) : value;
    return w;
  }
  if (std::regex_match(value, v, increment)) {
    // Adding works only on the variable itself: "$gold to it + 1" and "$gold to $gold + 1" pass,
    // "$gold to $silver + 1" does not.
    if (v[1].matched && v[1].str() != w.variable) return std::nullopt;
    w.add = true;
    w.value = (v[2].str() == "-" ? "-" : "") + v[3].str();
    return w;
  }
  if (std::regex_match(value, integer)) {
    w.value = value;
  } else if (value == "true" || value == "false") {
    // Booleans are stored as the Int values 1 and 0.
    w.value = value == "true" ? "1" : "0";
  } else if (std::regex_match(value, real)) {
    w.type = "Float";
    w.value = value;
  } else if (std::regex_match(value, v, text)) {
    w.type = "String";
    // Group 1 holds double-quoted text and group 2 single-quoted text. The value is quoted again
    // here, so PagesFromTwine can write it as it is.
    w.value = Quoted(v[1].matched ? v[1].str() : v[2].str());
  } else {
    return std::nullopt;
  }
  return w;
}

struct Passage {
  std::string subtitle;
  std::vector<Link> links;
  std::vector<Write> writes;
  std::vector<std::string> kept;  // macros kept as comments
};

// Takes the macros out of the text: `<<name ...>>` and `(name: ...)`. A `set` with a plain value
// becomes a write; the rest is kept. A Harlowe hook right after a macro keeps its text.
std::string TakeMacros(const std::string& text, Passage& out) {
  std::string rest;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "<<") == 0) {
      size_t end = text.find(">>", i + 2);
      // Without a closing ">>" the brackets are ordinary text and get copied like other
      // characters.
      if (end != std::string::npos) {
        std::string macro = text.substr(i, end + 2 - i);
        std::string inner = Trim(text.substr(i + 2, end - i - 2));
        std::string name = inner.substr(0, inner.find_first_of(" \t\n"));
        // For "set $x to 5" the name is "set" and MapSet receives " $x to 5"; its pattern accepts
        // the leading blank.
        std::optional<Write> w = name == "set" ? MapSet(inner.substr(3)) : std::nullopt;
        if (w) out.writes.push_back(*w);
        else out.kept.push_back(macro);
        i = end + 2;
        continue;
      }
    }
    static const std::regex harlowe(R"(^\(([A-Za-z][A-Za-z0-9-]*):)");
    std::smatch m;
    // match_continuous ties the match to position i. Without it the search could run on and find a
    // macro further along the text.
    if (text[i] == '(' && std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), m, harlowe,
                                              std::regex_constants::match_continuous)) {
      // The closing parenthesis at the same depth, quotes respected.
      int depth = 0;
      char quote = 0;
      size_t end = i;
      for (; end < text.size(); ++end) {
        char c = text[end];
        if (quote) {
          // A backslash inside quotes skips the next character, so an escaped quote does not end
          // the string. Parentheses inside quotes do not count towards the depth.
          if (c == '\\') ++end;
          else if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '(') {
          ++depth;
        } else if (c == ')' && --depth == 0) {
          break;
        }
      }
      // If no closing parenthesis was found, the opening one is copied as text and the scan goes
      // on behind it.
      if (end < text.size()) {
        std::string macro = text.substr(i, end + 1 - i);
        std::string name = Lower(m[1].str());
        // Cuts off the matched head and the closing parenthesis: "(set: $x to 5)" has 14
        // characters and a head of 5, which leaves the 8 of " $x to 5".
        std::optional<Write> w =
            name == "set" || name == "put" ? MapSet(macro.substr(m[0].length(), macro.size() - m[0].length() - 1)) : std::nullopt;
        if (w) out.writes.push_back(*w);
        else out.kept.push_back(macro);
        i = end + 1;
        // A hook after it: its text stays, its brackets go (links keep theirs).
        if (i < text.size() && text[i] == '[' && text.compare(i, 2, "[[") != 0) {
          // Depth is counted so that links inside the hook do not end it: "(if: $x)[Go [[on]]]"
          // leaves "Go [[on]]".
          int hookDepth = 0;
          size_t close = i;
          for (; close < text.size(); ++close) {
            if (text[close] == '[') ++hookDepth;
            else if (text[close] == ']' && --hookDepth == 0) break;
          }
          if (close < text.size()) {
            rest += text.substr(i + 1, close - i - 1);
            i = close + 1;
          }
        }
        continue;
      }
    }
    rest += text[i++];
  }
  return rest;
}

// `[[text]]`, `[[text->target]]`, `[[target<-text]]`, `[[text|target]]`; a setter after `][`
// is a macro of its own.
Link ParseLink(std::string inner, Passage& out) {
  // For "Go|Cave][$x to 1" the whole link is kept as a comment and only "Go|Cave" is split below.
  if (size_t setter = inner.find("]["); setter != std::string::npos) {
    out.kept.push_back("[[" + inner + "]]");
    inner = inner.substr(0, setter);
  }
  Link link;
  // The order of the tests decides mixed forms: a bar wins over the arrows. The last "->" is the
  // one that splits, so "a->b->c" has the text "a->b" and the target "c".
  if (size_t bar = inner.find('|'); bar != std::string::npos) {
    link = {inner.substr(0, bar), inner.substr(bar + 1)};
  } else if (size_t arrow = inner.rfind("->"); arrow != std::string::npos) {
    link = {inner.substr(0, arrow), inner.substr(arrow + 2)};
  } else if (size_t back = inner.find("<-"); back != std::string::npos) {
    // Here the target stands first: "Cave<-Go in" has the text "Go in" and the target "Cave".
    link = {inner.substr(back + 2), inner.substr(0, back)};
  } else {
    link = {inner, inner};
  }
  link.text = CollapseSpaces(link.text);
  link.target = Trim(link.target);
  if (link.text.empty()) link.text = link.target;
  return link;
}

Passage Read(const std::string& text) {
  Passage out;
  // Macros have to go before lines are judged, so that a line like "<<set $x to 1>>[[Go]]" counts
  // as nothing but links.
  std::string prose = TakeMacros(text, out);
  // Links: a line of nothing but links is the passage's menu and leaves the subtitle; a link
  // inside a sentence leaves its text there.
  std::string subtitle;
  size_t start = 0;
  // start may equal the length, after a final line break or in an empty text; that gives one empty
  // line, and the missing line break then ends the loop.
  while (start <= prose.size()) {
    size_t end = prose.find('\n', start);
    std::string line = prose.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string words;
    bool onlyLinks = true;
    size_t i = 0;
    while (i < line.size()) {
      if (line.compare(i, 2, "[[") == 0) {
        // A link has to close on its own line; otherwise its brackets stay in the subtitle as
        // text.
        size_t close = line.find("]]", i + 2);
        if (close != std::string::npos) {
          Link link = ParseLink(line.substr(i + 2, close - i - 2), out);
          if (!link.target.empty()) out.links.push_back(link);
          words += link.text;
          i = close + 2;
          continue;
        }
      }
      if (!std::isspace(static_cast<unsigned char>(line[i]))) onlyLinks = false;
      words += line[i++];
    }
    // Blank lines also count as only links and add nothing.
    if (!onlyLinks) subtitle += words + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Line breaks of the markup are not the panel's: it wraps the text itself.
  static const std::regex lineBreak(R"(<br\s*/?>)", std::regex::icase);
  out.subtitle = CollapseSpaces(std::regex_replace(subtitle, lineBreak, " "));
  return out;
}

std::string Unique(std::string name, std::set<std::string>& taken) {
  std::string base = name;
  // Names that differ only in case count as taken. A second "Cave" becomes "Cave2" and a third
  // "Cave3".
  for (int n = 2; taken.count(Lower(name)); ++n) name = base + std::to_string(n);
  taken.insert(Lower(name));
  return name;
}

}  // namespace

std::string SafePageName(const std::string& passageName) {
  std::string out;
  bool raise = true;
  for (unsigned char c : passageName) {
    // A name that starts with '-' would read as an option to the tools an author runs on it.
    if (std::isalnum(c) || c == '_' || (c == '-' && !out.empty())) {
      if (out.size() >= kMaxPageNameLength) break;
      // The first character and each one after a dropped character are raised: "the dark cave"
      // becomes "TheDarkCave".
      out += raise ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      raise = false;
    } else {
      raise = true;
    }
  }
  // A name with no usable character still needs a page, so it becomes "Passage"; Unique numbers
  // any further ones.
  return out.empty() ? "Passage" : out;
}

ImportedStory PagesFromTwine(const TwineStory& story, const std::string& source) {
  ImportedStory result;
  std::map<std::string, std::string> pageOf;  // passage name -> page name
  std::set<std::string> taken;
  for (const auto& p : story.passages) {
    if (pageOf.count(p.name)) {
      result.warnings.push_back({p.line, "a second passage named '" + p.name + "'; the first one is kept"});
      continue;
    }
    std::string name = Unique(SafePageName(p.name), taken);
    // Joining words is the expected form and goes without a word; anything else dropped is said.
    bool plain = std::all_of(p.name.begin(), p.name.end(), [](unsigned char c) { return std::isalnum(c) || c == ' ' || c == '_' || c == '-'; });
    // The name differs from its safe form only if Unique had to add a number, so clashes are
    // reported as well as dropped characters.
    if (name != SafePageName(p.name) || !plain)
      result.warnings.push_back({p.line, "the passage '" + p.name + "' becomes the page '" + name +
                                             "': a page name is a file name, of letters, digits, '-' and '_' only"});
    pageOf[p.name] = name;
  }
  std::set<std::string> written;
  for (const auto& p : story.passages) {
    // Skips the same duplicates as the first loop, so the page is built from the passage that was
    // kept there.
    if (!written.insert(p.name).second) continue;
    const std::string& name = pageOf[p.name];
    Passage passage = Read(p.text);
    bool start = p.name == story.start;
    if (start) result.startPage = name;

    std::string yaml = Comment("Imported from " + source + ", the passage '" + p.name + "' (line " + std::to_string(p.line) + ").") + "\n";
    for (const auto& macro : passage.kept) {
      yaml += Comment("Not imported: " + macro) + "\n";
      // Only ParseLink keeps text that starts with "[[", which tells link setters from macros.
      result.warnings.push_back({p.line, "the passage '" + p.name + "' has " + (macro.rfind("[[", 0) == 0 ? "a link setter" : "a macro") +
                                             " pages cannot do: " + CollapseSpaces(macro).substr(0, 80) +
                                             "; kept as a comment in resources/Pages/" + name + ".yaml"});
    }
    yaml += "name: " + name + "\n";
    // A passage without links gets the Ending tag. The count includes links to unknown passages.
    if (passage.links.empty()) yaml += "tag: Ending\n";
    yaml += "components:\n  - type: Music\n  - type: Page\n";
    if (start) yaml += "    start: true\n";
    if (!passage.subtitle.empty()) yaml += "    subtitleEnglish: " + Quoted(passage.subtitle) + "\n";
    for (const auto& w : passage.writes) {
      yaml += "  - type: SetVariable\n    variableName: " + Quoted(w.variable) + "\n";
      // Int and plain setting are left unwritten; only another type or an addition gets its own
      // line.
      if (w.type != "Int") yaml += "    savableType: " + w.type + "\n";
      if (w.add) yaml += "    variableOperation: Add\n";
      yaml += std::string("    ") + (w.type == "Int" ? "intValue" : w.type == "Float" ? "floatValue" : "stringValue") + ": " +
              w.value + "\n";
    }
    yaml += "children:\n  - name: Frame\n";
    // Seeded in lower case because Unique compares that way. Two links to one page give "ToCave"
    // and "ToCave2".
    std::set<std::string> optionNames{"frame"};
    for (size_t i = 0; i < passage.links.size(); ++i) {
      const Link& link = passage.links[i];
      if (i >= 4) {
        std::string dropped;
        // All links from the fifth on are named in one warning, and the loop then ends, so kSides
        // is never read past its four entries.
        for (size_t k = 4; k < passage.links.size(); ++k) dropped += (dropped.empty() ? "'" : ", '") + passage.links[k].text + "'";
        result.warnings.push_back({p.line, "the passage '" + p.name + "' has " + std::to_string(passage.links.size()) +
                                               " links, but a page has four sides: " + dropped + " left out"});
        break;
      }
      auto target = pageOf.find(link.target);
      // A link to an unknown passage still gets its option, with a page name made from the target,
      // and a warning.
      std::string page = target != pageOf.end() ? target->second : SafePageName(link.target);
      if (target == pageOf.end())
        result.warnings.push_back({p.line, "the passage '" + p.name + "' links to '" + link.target + "', which is no passage"});
      yaml += "  - name: " + Unique("To" + page, optionNames) + "\n    components:\n      - type: Option\n        text: " +
              Quoted(link.text) + "\n        linkedPage: " + page + "\n        preferredDirection: " + kSides[i] + "\n";
    }
    result.pages.push_back({name, p.name, yaml});
  }
  return result;
}

}  // namespace tools
