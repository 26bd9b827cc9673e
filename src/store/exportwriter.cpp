#include "store/exportwriter.h"

#include <algorithm>
#include <optional>

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/codepage.h"
#include "core/filepath.h"
#include "core/folders.h"
#include "core/inifile.h"
#include "core/inipropsimple.h"
#include "core/mime.h"
#include "core/strutil.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "html/linkify.h"
#include "store/database.h"
#include "store/documentlinks.h"
#include "store/documentlock.h"

namespace {

constexpr const char* kFileOpenWriteError = "exp.FileOpenWriteError";
constexpr const char* kCssNotFound = "exp.CSSNotFound";
constexpr const char* kImageWriteError = "exp.ImageWriteError";

// The headings of nodes this deep or deeper share the last heading class.
constexpr size_t kDeepestHeadingLevel = 6;

std::string escaped(const wxString& text) {
  std::string out;
  appendHtmlEscaped(out, encodeUtf8(text));
  return out;
}

// A file's name and extension, percent-encoded as a link to it beside the page.
std::string bareFileLink(const wxString& path) {
  return percentEncodePath(encodeUtf8(wxFileName(path).GetFullName()));
}

std::string textOf(Node* node, int32_t key) { return encodeUtf8(node->getAttr(key)); }

// The node's own style text from its font and colour keys, empty ones left out.
std::string styleText(Node* node) {
  std::string style;
  auto add = [&](const char* name, int32_t key, const char* unit) {
    wxString value = node->getAttr(key);
    if (!value.empty()) style += std::string(name) + encodeUtf8(value) + unit + ";";
  };
  add("font-family:", Key::Fname, "");
  add("font-size:", Key::Fsize, "pt");
  add("color:#", Key::fc, "");
  add("background-color:#", Key::bg, "");
  return style;
}

// The export style sheet as UTF-8: its encoding read from a BOM, UTF-8
// without one. False when the file cannot be read.
bool readExportStyleSheet(const wxString& path, std::string& css) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) return false;
  wxConvAuto detect(wxFONTENCODING_UTF8);
  css = encodeUtf8(wxString(bytes.data(), detect, bytes.size()));
  return true;
}

// The folder part of a path, without a final separator.
wxString folderOf(const wxString& path) { return wxFileName(path).GetPath(); }

bool writeBinaryFile(const wxString& path, const std::string& bytes) {
  FILE* f = fopen(path.fn_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

ExportFileNames exportFileNames(const wxString& chosenPath) {
  wxFileName chosen(chosenPath);
  wxString stem = chosen.GetPathWithSep() + chosen.GetName();
  return {chosenPath, stem + "Nav." + chosen.GetExt(), stem + "Art." + chosen.GetExt()};
}

wxString exportProblemMessage(const std::vector<ExportProblem>& problems) {
  constexpr size_t shownFiles = 10;
  wxString message;
  std::vector<std::string> keys;
  for (const ExportProblem& p : problems)
    if (std::find(keys.begin(), keys.end(), p.key) == keys.end()) keys.push_back(p.key);
  for (const std::string& key : keys) {
    if (!message.empty()) message += "\n\n";
    message += constantText(wxString::FromUTF8(key));
    size_t files = 0;
    for (const ExportProblem& p : problems) {
      if (p.key != key || p.path.empty()) continue;
      if (++files > shownFiles) {
        message += "\n...";
        break;
      }
      message += "\n" + p.path;
    }
  }
  return message;
}

ExportWriter::ExportWriter(Database* document, const ExportOptions& options)
    : document(document),
      options(options),
      textConverter(options.charsetChoice == ExportOptions::charsetSystem ? encodeSystemCodePage
                                                                          : encodeUtf8) {
  // An emptied folder box puts the images beside the page: "./7.png", not
  // "/7.png", which would name a file at the root.
  if (this->options.imageFolderText.empty()) this->options.imageFolderText = ".";
}

bool ExportWriter::exportTo(const wxString& chosenPath, Node* root) {
  problemList.clear();
  // The image folder and the frameset's files go beside the file, so a
  // relative path is read against the current folder first.
  wxFileName absolute(chosenPath);
  absolute.MakeAbsolute();
  const wxString path = absolute.GetFullPath();
  // One read transaction for the whole walk: the file is locked and checked
  // once, not for every node read.
  Database::ReadWalk walk(*document);
  const bool single = options.rangeChoice == ExportOptions::rangeNode;
  if (options.outputChoice == ExportOptions::outputText) {
    ExportFile* file = stage(path);
    if (!file) return false;
    visited.clear();
    if (single) {
      DocumentStoreGuard lock;
      writeNodeText(*file, root);
    } else {
      writeTree(*file, root);
    }
    return commitFiles();
  }
  wxString article = path;
  if (options.navigatorChoice == ExportOptions::Navigator::frameset && !single) {
    ExportFileNames names = exportFileNames(path);
    article = names.article;
    if (!writeFrameset(names.frameset, names.navigator, names.article, root) ||
        !writeNavigator(names.navigator, names.article, root)) {
      discardFiles();
      return false;
    }
  }
  if (!writePage(article, root)) {
    discardFiles();
    return false;
  }
  writeImages(path);
  return commitFiles();
}

wxString ExportWriter::outlineNumber() {
  if (outlineCounters.empty()) return wxString();
  ++outlineCounters.back();
  wxString number;
  for (int32_t counter : outlineCounters) number << counter << ".";
  return number;
}

std::vector<Node*> ExportWriter::childrenToVisit(Node* node, bool* listed) {
  std::vector<Node*> children;
  DocumentStoreGuard lock;
  std::vector<int32_t> ids = node->getIntList(Key::ch);
  if (listed) *listed = !ids.empty();
  for (int32_t id : ids)
    if (Node* child = document->getNode(id)) children.push_back(child);
  return children;
}

void ExportWriter::writeTree(ExportFile& file, Node* node) {
  if (!visited.insert(node->id).second) return;  // a damaged "ch" list leads back here
  {
    DocumentStoreGuard lock;
    if (options.outputChoice == ExportOptions::outputText)
      writeNodeText(file, node);
    else
      writeNodeHtml(file, node);
  }
  std::vector<Node*> children = childrenToVisit(node);
  if (children.empty()) return;
  outlineCounters.push_back(0);
  for (Node* child : children) writeTree(file, child);
  outlineCounters.pop_back();
}

void ExportWriter::writeNodeText(ExportFile& file, Node* node) {
  if (options.captionCheck) {
    file.write(textConverter(outlineNumber() + " " + node->getAttr(Key::cap)));
    file.write(textConverter("\n" + wxString('-', 50) + "\n"));
  }
  std::string url = textOf(node, Key::url);
  if (!url.empty())  // file links as the standard addresses other programs read
    file.write(
        textConverter(wxString::FromUTF8(exportedLinkTarget(url, documentFolderOf(document->fileName)))));
  else if (node->getAttr(Key::m) == "text/plain")
    file.write(textConverter(node->bodyText()));
  else
    file.write(textConverter(node->plainText()));
  file.write(textConverter("\n\n"));
  node->releaseBody();
}

void ExportWriter::writeNodeHtml(ExportFile& file, Node* node) {
  if (options.captionCheck) {
    size_t level = std::min(outlineCounters.size(), kDeepestHeadingLevel);
    std::string number = encodeUtf8(outlineNumber());
    file.write("<div class=\"nodelevel" + std::to_string(level) + "\"><a id=\"" + std::to_string(node->id) +
               "\">" + number + " " + escaped(node->getAttr(Key::cap)) + "</a></div>\n");
  }
  std::string style = styleText(node);
  if (style.empty()) {
    file.write("<div>\n");
  } else {
    std::string open = "<div style=\"";
    appendHtmlEscaped(open, style);
    file.write(open + "\">\n");
  }
  std::string url = textOf(node, Key::url);
  if (!url.empty()) {
    file.write(fileLinksToAnchors(url, document));
  } else if (node->getAttr(Key::m) == "text/plain") {
    file.write(textToHtml(node->body()));
  } else {
    const std::string& body = node->body();
    std::optional<std::string> folder;
    if (imagesInFolder()) folder = encodeUtf8(options.imageFolderText);
    file.write(rewriteLinksForExport(body.data(), body.data() + body.size(), folder, document, imageIds,
                                     assetPaths));
  }
  file.write("</div>\n\n");
  node->releaseBody();
}

ExportFile* ExportWriter::stage(const wxString& path) {
  auto file = std::make_unique<ExportFile>(path);
  if (!file->isOpen()) {
    problem(kFileOpenWriteError, path);
    return nullptr;
  }
  staged.push_back(std::move(file));
  return staged.back().get();
}

bool ExportWriter::writePage(const wxString& path, Node* node) {
  ExportFile* file = stage(path);
  if (!file) return false;
  std::string css;
  {
    DocumentStoreGuard lock;
    file->write("<!DOCTYPE html><html><head><meta charset=\"UTF-8\">\n<title>" +
                escaped(node->getAttr(Key::cap)) + "</title>\n<style type=\"text/css\">\n");
    if (Node* style = document->getStyleNode()) file->write(encodeUtf8(style->bodyText()));
  }
  const wxString cssPath = dataFolder + "html/export.css";
  if (!readExportStyleSheet(cssPath, css)) {
    problem(kCssNotFound, cssPath);
    return false;
  }
  file->write(css);
  file->write("</style></head><body>\n");
  visited.clear();
  if (options.rangeChoice == ExportOptions::rangeNode) {
    DocumentStoreGuard lock;
    writeNodeHtml(*file, node);
  } else {
    writeTree(*file, node);
  }
  file->write("</body></html>");
  return true;
}

bool ExportWriter::makeFolders(const wxString& path) {
  wxString folder = folderOf(path);
  wxLogNull quiet;  // a folder that cannot be made is reported with the export's other problems
  return folder.empty() || wxDirExists(folder) || wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
}

void ExportWriter::writeImages(const wxString& exportPath) {
  wxString folder = folderOf(exportPath);
  if (imagesInFolder()) folder += "/" + options.imageFolderText;
  if (imageIds.empty() && assetPaths.empty()) return;
  if (!makeFolders(folder + "/")) {
    problem(kImageWriteError, folder);
    return;
  }
  for (int32_t id : imageIds) {
    wxString name = folder + wxString::Format("/%ld.", long(id));
    std::string body;
    {
      DocumentStoreGuard lock;
      Node* node = document->getNode(id);
      if (!node) continue;
      name += extensionForMime(node->getAttr(Key::m));
      body = node->body();
      node->releaseBody();
    }
    if (!writeBinaryFile(name, body)) problem(kImageWriteError, name);
  }
  for (const std::string& asset : assetPaths) {
    wxString relative = wxString::FromUTF8(asset);
    wxString target = folder + "/" + relative;
    std::string bytes;
    if (!makeFolders(target) || !readWholeFile(dataFolder + relative, bytes) ||
        !writeBinaryFile(target, bytes))
      problem(kImageWriteError, target);
  }
}

bool ExportWriter::writeFrameset(const wxString& framesetPath, const wxString& navigatorPath,
                                 const wxString& articlePath, Node* node) {
  ExportFile* file = stage(framesetPath);
  if (!file) return false;
  DocumentStoreGuard lock;
  file->write("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>" +
              escaped(node->getAttr(Key::cap)) + "</title></head>\n<frameset cols=\"20%,*\">\n<frame src=\"" +
              bareFileLink(navigatorPath) + "\"><frame src=\"" + bareFileLink(articlePath) +
              "\" id=\"nodes\" name=\"nodes\">\n</frameset></html>");
  return true;
}

bool ExportWriter::writeNavigator(const wxString& navigatorPath, const wxString& articlePath, Node* node) {
  ExportFile* file = stage(navigatorPath);
  if (!file) return false;
  const std::string article = bareFileLink(articlePath);
  file->write(
      "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>Navigator</title>\n"
      "<style type=\"text/css\">ol {margin-left:15px; padding-left:10px;}</style>\n</head>\n"
      "<body style=\"font-family:sans-serif;font-size:10pt;\">\n");
  visited.clear();
  visited.insert(node->id);
  {
    DocumentStoreGuard lock;
    file->write("<a href=\"" + article + "#" + std::to_string(node->id) + "\" target=\"nodes\">" +
                escaped(node->getAttr(Key::cap)) + "</a>\n");
  }
  bool listed = false;
  std::vector<Node*> children = childrenToVisit(node, &listed);
  if (listed) {
    file->write("<ol>\n");
    for (Node* child : children) writeNavigatorItem(*file, child, article);
    file->write("</ol>");
  }
  file->write("</body></html>");
  return true;
}

void ExportWriter::writeNavigatorItem(ExportFile& file, Node* node, const std::string& articleName) {
  if (!visited.insert(node->id).second) return;
  {
    DocumentStoreGuard lock;
    file.write("<li><a href=\"" + articleName + "#" + std::to_string(node->id) + "\" target=\"nodes\">" +
               escaped(node->getAttr(Key::cap)) + "</a>");
  }
  bool listed = false;
  std::vector<Node*> children = childrenToVisit(node, &listed);
  if (listed) {
    file.write("<ol>\n");
    for (Node* child : children) writeNavigatorItem(file, child, articleName);
    file.write("</ol>");
  }
  file.write("</li>\n");
}

bool ExportWriter::commitFiles() {
  // The last page first: the frameset, which the user opens, comes last.
  bool ok = true;
  for (auto it = staged.rbegin(); it != staged.rend(); ++it) {
    ExportFile* file = it->get();
    if (ok && !file->commit()) {
      problem(kFileOpenWriteError, file->target());
      ok = false;
    }
    file->discard();
  }
  staged.clear();
  return ok;
}

void ExportWriter::discardFiles() { staged.clear(); }
