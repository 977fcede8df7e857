/*
 * Reads a Twine story from Twee 3 source or published HTML into one TwineStory. ParseTwine picks
 * the reader by content; each reader goes through its input from front to back, keeps ordinary
 * passages in input order and turns script, stylesheet and nameless ones into notes. Both hand the
 * start name they found, perhaps empty, to Finish, which has to run last because it looks that
 * name up among the collected passages. Views point into the caller's text, while the result owns
 * its strings and may outlive that text.
 */
#include "tools/import/twine_story.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tools {

namespace {

// The early return matters: for text made only of blanks both searches give npos, and substr from
// npos would throw.
std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// The tag has to match exactly, so Script or scripts leaves a passage in the story.
bool IsCodePassage(const std::vector<std::string>& tags) {
  return std::find(tags.begin(), tags.end(), "script") != tags.end() ||
         std::find(tags.begin(), tags.end(), "stylesheet") != tags.end();
}

// Runs of blanks make no empty tags: " a  b " gives a and b.
std::vector<std::string> SplitTags(std::string_view s) {
  std::vector<std::string> tags;
  std::string tag;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!tag.empty()) tags.push_back(tag);
      tag.clear();
    } else {
      tag += c;
    }
  }
  // The last tag has no blank after it, so the loop has not stored it yet.
  if (!tag.empty()) tags.push_back(tag);
  return tags;
}

// A Twee passage header after "::": the name with its backslash escapes undone, then optional
// [tags] and {metadata}.
void ParseHeader(std::string_view header, TwinePassage& passage) {
  std::string name;
  size_t i = 0;
  for (; i < header.size(); ++i) {
    char c = header[i];
    // The escaped character is taken without being looked at, so "\[" stays in the name: "Old
    // \[wet\] Well [dark]" gives the name "Old [wet] Well" and the tag dark. A backslash that ends
    // the header is kept as itself.
    if (c == '\\' && i + 1 < header.size()) {
      name += header[++i];
    } else if (c == '[' || c == '{') {
      break;
    } else {
      name += c;
    }
  }
  passage.name = Trim(name);
  if (i < header.size() && header[i] == '[') {
    // i still stands on the bracket that ended the name. In " Well [a b]" it is 6 and close is 10,
    // so the 3 characters from 7 on are split. Without a closing bracket the passage has no tags.
    size_t close = header.find(']', i);
    if (close != std::string_view::npos) passage.tags = SplitTags(header.substr(i + 1, close - i - 1));
  }
}

// Ends a story: the start from the story data, else the passage named Start, else the first.
void Finish(TwineStory& story, const std::string& givenStart) {
  // This return also protects the front() call below, which needs at least one passage.
  if (story.passages.empty()) {
    story.error = "no passages: this is not a Twine story (Twee 3 source or a published HTML file)";
    return;
  }
  auto named = [&story](const std::string& name) {
    return std::any_of(story.passages.begin(), story.passages.end(), [&name](const TwinePassage& p) { return p.name == name; });
  };
  if (!givenStart.empty() && named(givenStart)) {
    story.start = givenStart;
  } else {
    // An empty givenStart means that the input named no start, which is no cause for a note. This
    // note has no line number in front, unlike those the readers add.
    if (!givenStart.empty()) story.notes.push_back("the story data names the start passage '" + givenStart + "', which is no passage");
    story.start = named("Start") ? "Start" : story.passages.front().name;
  }
}

int LineAt(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), '\n'));
}

// Goes over the text once and never reads its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". Unknown entities are copied as they stand.
std::string DecodeEntities(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    size_t semi = s.find(';', i);
    // An ampersand with no semicolon within the next ten characters is ordinary text, and only
    // that one character is consumed.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    std::string_view entity = s.substr(i + 1, semi - i - 1);
    unsigned long code = 0;
    bool numeric = !entity.empty() && entity[0] == '#';
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity == "nbsp") out += ' ';
    else if (numeric) {
      try {
        // "#65" and "#x41" both give 65. A number without digits or too big for unsigned long
        // makes stoul throw, and the entity is then copied as written.
        code = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X') ? std::stoul(std::string(entity.substr(2)), nullptr, 16)
                                                                            : std::stoul(std::string(entity.substr(1)));
      } catch (const std::exception&) {
        out += s.substr(i, semi - i + 1);
        i = semi;
        continue;
      }
      // UTF-8 of the code point; nothing past the Unicode range.
      if (code < 0x80) out += static_cast<char>(code);
      else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code < 0x10000) {
        // U+2019, for example, becomes the bytes E2 80 99: the top 4 bits, then twice 6 bits.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else {
      out += s.substr(i, semi - i + 1);
    }
    // Leaves i on the semicolon; the loop's own step moves past it.
    i = semi;
  }
  return out;
}

// The value of `name="..."` (or '...') in an element's opening tag, entities decoded.
std::string Attribute(std::string_view tag, std::string_view name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    // The name must follow a blank, or a search for name would stop inside data-name. The test at
    // > 0 keeps tag[at - 1] inside the view.
    bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r');
    size_t eq = at + name.size();
    while (eq < tag.size() && tag[eq] == ' ') ++eq;
    if (!startsWord || eq >= tag.size() || tag[eq] != '=') {
      at += name.size();
      continue;
    }
    size_t q = eq + 1;
    while (q < tag.size() && tag[q] == ' ') ++q;
    if (q >= tag.size()) return "";
    char quote = tag[q];
    // An unquoted value runs to the next blank: pid=3 gives 3.
    if (quote != '"' && quote != '\'') {
      size_t end = tag.find_first_of(" \t\r\n>", q);
      return DecodeEntities(tag.substr(q, end == std::string_view::npos ? std::string_view::npos : end - q));
    }
    // Only the same kind of quote ends the value, so "it's" keeps its apostrophe. A missing or
    // unclosed value gives an empty string, which callers can't tell from an empty attribute.
    size_t end = tag.find(quote, q + 1);
    if (end == std::string_view::npos) return "";
    return DecodeEntities(tag.substr(q + 1, end - q - 1));
  }
  return "";
}

}  // namespace

TwineStory ParseTwee(std::string_view text) {
  TwineStory story;
  std::string start;
  TwinePassage current;
  bool open = false;
  std::string body;
  // Files the open passage under the title, the start name, the notes or the story's passages. It
  // does nothing when none is open, so the first header and the end of the text may call it
  // freely.
  auto close = [&] {
    if (!open) return;
    open = false;
    current.text = Trim(body);
    body.clear();
    if (current.name == "StoryTitle") {
      story.title = current.text;
    } else if (current.name == "StoryData") {
      try {
        nlohmann::json data = nlohmann::json::parse(current.text);
        // The type checks come before get, which would throw on a start that is not a string.
        if (data.is_object() && data.contains("start") && data["start"].is_string()) start = data["start"].get<std::string>();
      } catch (const std::exception&) {
        story.notes.push_back(std::to_string(current.line) + ": the StoryData passage is not JSON; the start passage is taken by its name");
      }
    } else if (IsCodePassage(current.tags)) {
      story.notes.push_back(std::to_string(current.line) + ": the passage '" + current.name +
                            "' is script or style, which pages do not run; left out");
    } else if (current.name.empty()) {
      story.notes.push_back(std::to_string(current.line) + ": a passage without a name; left out");
    } else {
      story.passages.push_back(current);
    }
  };
  size_t pos = 0;
  int line = 0;
  // The bound includes text.size(), so text that is empty or ends with a line end gives one last
  // empty line; the break below then ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view l = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    ++line;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.size() >= 2 && l.substr(0, 2) == "::") {
      // The old passage must be filed before current is replaced. The fresh TwinePassage keeps its
      // tags from passing to the next one.
      close();
      current = TwinePassage{};
      current.line = line;
      ParseHeader(l.substr(2), current);
      open = true;
    } else if (open) {
      body += std::string(l) + "\n";
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  // No header follows the last passage, so it is filed here.
  close();
  Finish(story, start);
  return story;
}

TwineStory ParseTwineHtml(std::string_view text) {
  TwineStory story;
  size_t data = text.find("<tw-storydata");
  if (data == std::string_view::npos) {
    story.error = "no <tw-storydata> element: this HTML file holds no Twine story data";
    return story;
  }
  size_t dataEnd = text.find('>', data);
  if (dataEnd == std::string_view::npos) {
    story.error = "the <tw-storydata> element is cut short";
    return story;
  }
  std::string_view dataTag = text.substr(data, dataEnd - data);
  story.title = Attribute(dataTag, "name");
  std::string startNode = Attribute(dataTag, "startnode");
  std::string start;
  size_t closeData = text.find("</tw-storydata>", dataEnd);
  // Without the closing element the rest of the text is searched.
  size_t limit = closeData == std::string_view::npos ? text.size() : closeData;
  size_t at = dataEnd;
  while ((at = text.find("<tw-passagedata", at)) != std::string_view::npos && at < limit) {
    size_t tagEnd = text.find('>', at);
    if (tagEnd == std::string_view::npos) break;
    std::string_view tag = text.substr(at, tagEnd - at);
    size_t closeTag = text.find("</tw-passagedata>", tagEnd);
    if (closeTag == std::string_view::npos) {
      story.notes.push_back(std::to_string(LineAt(text, at)) + ": a passage element without its end; left out");
      // No end tag follows this passage, so none can follow a later one either.
      break;
    }
    TwinePassage p;
    p.name = Attribute(tag, "name");
    p.tags = SplitTags(Attribute(tag, "tags"));
    // The end tag is looked for in the raw text and decoding comes after, so an escaped
    // "&lt;/tw-passagedata&gt;" in a passage does not end it. Trimming last also removes blanks
    // that were written as entities.
    p.text = Trim(DecodeEntities(text.substr(tagEnd + 1, closeTag - tagEnd - 1)));
    p.line = LineAt(text, at);
    // Must come before p is moved away below. The name is taken even if the passage is then left
    // out; Finish notes that and chooses another start.
    if (!startNode.empty() && Attribute(tag, "pid") == startNode) start = p.name;
    if (IsCodePassage(p.tags)) {
      story.notes.push_back(std::to_string(p.line) + ": the passage '" + p.name + "' is script or style, which pages do not run; left out");
    } else if (p.name.empty()) {
      story.notes.push_back(std::to_string(p.line) + ": a passage without a name; left out");
    } else {
      story.passages.push_back(std::move(p));
    }
    // The closing tag has a slash after "<", so the next search can't find it again and goes on to
    // the following passage.
    at = closeTag;
  }
  Finish(story, start);
  return story;
}

TwineStory ParseTwine(std::string_view text) {
  if (text.find("<tw-storydata") != std::string_view::npos) return ParseTwineHtml(text);
  // HTML without the element also comes here, and with no line that begins with "::" it ends in
  // the "no passages" error.
  return ParseTwee(text);
}

}  // namespace tools
