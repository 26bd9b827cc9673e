#include "core/template.h"

#include <cstring>

#include "core/inifile.h"

TemplateField nextTemplateField(const char* bytes, size_t length) {
  TemplateField field;
  const void* first = std::memchr(bytes, '@', length);
  if (!first) return field;
  size_t a = size_t(static_cast<const char*>(first) - bytes);
  const void* second = std::memchr(bytes + a + 1, '@', length - a - 1);
  if (!second) return field;
  size_t b = size_t(static_cast<const char*>(second) - bytes);
  field.name.assign(bytes + a + 1, b - a - 1);
  field.first = a;
  field.second = b;
  return field;
}

void expandTemplate(const std::string& text, TemplateValues& values, std::string& out) {
  size_t used = 0;
  while (used < text.size()) {
    TemplateField field = nextTemplateField(text.data() + used, text.size() - used);
    if (field.name.empty()) break;
    out.append(text, used, field.first);
    out += values[field.name];  // a missing name is added with an empty value
    used += field.second + 1;
  }
  out.append(text, used, std::string::npos);
}

bool expandTemplateAround(const std::string& text, const std::string& name, TemplateValues& values,
                          std::string& before, std::string& after) {
  size_t used = 0;
  while (used < text.size()) {
    TemplateField field = nextTemplateField(text.data() + used, text.size() - used);
    if (field.name.empty()) break;
    if (field.name == name) {
      expandTemplate(text.substr(0, used + field.first), values, before);
      expandTemplate(text.substr(used + field.second + 1), values, after);
      return true;
    }
    used += field.second + 1;
  }
  expandTemplate(text, values, before);
  return false;
}

bool expandTemplateFile(const wxString& path, TemplateValues& values, std::string& out) {
  std::string text;
  if (!readWholeFile(path, text)) return false;
  expandTemplate(text, values, out);
  return true;
}
