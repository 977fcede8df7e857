/*
 * Renders plugin calls as text for logs. PluginCallText joins the arguments in call order, and
 * PluginArgText picks each one's form by the type its variant holds.
 */
#include "engine/platform/device_plugin.h"

#include <cstdio>

#include "engine/core/text_forms.h"

namespace engine {

std::string PluginArgText(const PluginArg& arg) {
  if (const bool* b = std::get_if<bool>(&arg)) return ToText(*b);
  if (const int* i = std::get_if<int>(&arg)) return ToText(*i);
  // Plugin arguments can carry user-visible texts; escaping keeps a log line one line.
  const std::string& s = std::get<std::string>(arg);
  std::string out = "\"";
  // Unsigned, so UTF-8 bytes from 0x80 up do not count as below 0x20 and pass through unchanged; a
  // tab becomes \x09.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string PluginCallText(const std::string& className, const std::string& method, const PluginArgs& args) {
  std::string out = className + "." + method + "(";
  // No separator goes before the first argument, and an empty list gives "()".
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + PluginArgText(args[i]);
  return out + ")";
}

}  // namespace engine
