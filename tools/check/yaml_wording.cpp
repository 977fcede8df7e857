/*
 * Turns a YAML reader's reason for refusing a file into advice an author can act on. The text of
 * the offending line is looked at first, since a tab in its indentation decides the answer
 * whatever the reason says. Otherwise the reason is compared with a table of known openings, and
 * the first one that fits supplies the wording. A reason that fits none is returned unchanged, so
 * new reader messages still get through.
 */
#include "tools/check/yaml_wording.h"

#include <utility>
#include <vector>

namespace tools {

std::string ExplainYamlError(const std::string& reason, const std::string& line) {
  // A tab among the indentation reads to the parser as a misplaced entry or key; the tab is
  // what the author has to change.
  size_t indent = line.find_first_not_of(" \t");
  // On an empty or all-blank line indent is npos, so substr takes the whole line and a tab there
  // counts too. A tab after the first other character is ignored.
  if (line.substr(0, indent).find('\t') != std::string::npos)
    return "a tab in the indentation; YAML indents with spaces only, replace the tab with spaces";
  // Matched by prefix: some reasons carry a detail after the fixed words.
  static const std::vector<std::pair<std::string, std::string>> wordings{
      {"end of sequence flow not found",
       "a list opened with '[' is not closed; add the ']' that ends it (or put quotes around a text that holds '[')"},
      {"end of map flow not found",
       "a map opened with '{' is not closed; add the '}' that ends it (or put quotes around a text that holds '{')"},
      {"end of sequence not found", "a list item is indented differently from the items before it; line up every '- ' of the list"},
      {"end of map not found", "a line is indented differently from the keys before it; line up the keys of one object"},
      {"illegal map value",
       "a ':' where a value cannot start here; put the text in quotes (\"like: this\") or start the key on a line of its own"},
      {"illegal block entry", "a '- ' list item where a key was expected; indent it under the key it belongs to"},
      {"illegal flow end", "a ']' or '}' closes nothing; remove it or add the '[' or '{' it belongs to"},
      {"illegal map key", "a key cannot start here; check the indentation and the quotes of the line"},
      {"illegal tab when looking for indentation",
       "a tab in the indentation; YAML indents with spaces only, replace the tab with spaces"},
      {"illegal EOF in scalar", "a quoted text is never closed; add the closing quote"},
      {"illegal character in scalar", "a text holds a character YAML does not allow here; put the text in quotes"},
      {"unknown escape character", "a '\\' in a double-quoted text starts an unknown escape; write '\\\\' or use single quotes"},
      {"unknown token", "a character YAML cannot read here; put the text in quotes"},
      {"alias not found after *", "a '*' starts a text but no alias name follows; put the text in quotes"},
      {"anchor not found after &", "a '&' starts a text but no anchor name follows; put the text in quotes"},
      {"the referenced anchor is not defined", "a '*name' refers to no '&name' above it; define the anchor or put the text in quotes"},
      {"a key without a value", "a key without a value; give it a value after the ':' or remove it"},
      {"duplicate key", "the same key twice in one object; keep one of them"},
      {"a key must be a plain name", "a key must be a plain name, not a list or map; check the indentation"},
  };
  // The first fitting entry wins, so an entry whose prefix begins another entry's prefix must
  // stand after the longer one.
  for (const auto& [prefix, wording] : wordings)
    if (reason.rfind(prefix, 0) == 0) {
      // Whatever follows the prefix, its leading space included: "duplicate key 'a'" becomes "the
      // key 'a' appears twice in one object". Without a detail the table's general wording is
      // used, and other entries drop theirs.
      std::string detail = reason.substr(prefix.size());
      // A duplicate key names itself: keep the name.
      if (prefix == "duplicate key" && !detail.empty()) return "the key" + detail + " appears twice in one object; keep one of them";
      return wording;
    }
  return reason;
}

}  // namespace tools
