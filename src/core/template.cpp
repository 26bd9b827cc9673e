#include "core/template.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "core/inifile.h"

namespace {

// A template file's bytes as last read, with what identified the file then.
struct CachedTemplate {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  time_t readAt = 0;
  std::shared_ptr<const std::string> text;
};

std::mutex templateCacheLock;
std::map<wxString, CachedTemplate> templateCache;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The file's bytes, read again only when the file changed since they were
// read; null when it cannot be read. A file changed less than two seconds
// before it was read is read again next time too: the file system's clock
// is coarse, so a rewrite of the same size within its tick would look like
// no change.
}  // namespace

std::shared_ptr<const std::string> templateFileText(const wxString& path) {
  // The path in the file system's bytes, converted once for a run of reads
  // of the same file (a page template is read for every page served).
  thread_local wxString lastPath;
  thread_local std::string lastPathBytes;
  if (lastPathBytes.empty() || path != lastPath) {
    lastPath = path;
    lastPathBytes = static_cast<const char*>(path.fn_str());
  }
  struct stat info;
  const bool found = !lastPathBytes.empty() && ::stat(lastPathBytes.c_str(), &info) == 0;
  std::lock_guard<std::mutex> lock(templateCacheLock);
  if (!found) {
    templateCache.erase(path);
    return nullptr;
  }
  auto it = templateCache.find(path);
  if (it != templateCache.end()) {
    const CachedTemplate& cached = it->second;
    if (cached.device == info.st_dev && cached.inode == info.st_ino && cached.size == info.st_size &&
        sameTime(cached.modified, info.st_mtim) && sameTime(cached.changed, info.st_ctim) &&
        info.st_mtim.tv_sec + 2 <= cached.readAt && info.st_ctim.tv_sec + 2 <= cached.readAt)
      return cached.text;
  }
  CachedTemplate fresh;
  fresh.readAt = time(nullptr);
  std::string bytes;
  if (!readWholeFile(path, bytes)) {
    templateCache.erase(path);
    return nullptr;
  }
  fresh.device = info.st_dev;
  fresh.inode = info.st_ino;
  fresh.size = info.st_size;
  fresh.modified = info.st_mtim;
  fresh.changed = info.st_ctim;
  fresh.text = std::make_shared<const std::string>(std::move(bytes));
  templateCache[path] = fresh;
  return fresh.text;
}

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
  const std::shared_ptr<const std::string> text = templateFileText(path);
  if (!text) return false;
  expandTemplate(*text, values, out);
  return true;
}
