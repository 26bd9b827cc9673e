#include "store/exportwriter.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "html/pastefilter.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/documentlinks.h"
#include "store/documentlock.h"

namespace {

constexpr const char* kFileOpenWriteError = "exp.FileOpenWriteError";
constexpr const char* kCssNotFound = "exp.CSSNotFound";
constexpr const char* kImageWriteError = "exp.ImageWriteError";
constexpr const char* kOpenDocument = "exp.OpenDocument";
constexpr const char* kImageFolderName = "exp.ImageFolderName";

// The headings of nodes this deep or deeper share the last heading class.
constexpr size_t kDeepestHeadingLevel = 6;

// The node's caption, HTML-escaped.
std::string escapedCaption(Node* node) {
  std::string out;
  appendHtmlEscaped(out, node->getAttrUtf8(Key::cap));
  return out;
}

// A file's name and extension, percent-encoded as a link to it beside the page.
std::string bareFileLink(const wxString& path) {
  return percentEncodePath(encodeUtf8(wxFileName(path).GetFullName()));
}

std::string textOf(Node* node, int32_t key) { return node->getAttrUtf8(key); }

// The node's own style text from its font and colour keys, empty ones left out.
std::string styleText(Node* node) {
  std::string style;
  auto add = [&](const char* name, int32_t key, const char* unit) {
    const std::string value = node->getAttrUtf8(key);
    if (!value.empty()) ((style += name) += value) += std::string(unit) + ";";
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

// The document's style sheet as the page's style element may hold it: an
// end tag of the element inside it ("</style", any case), which would end
// the element and let the rest run as markup, is written "<\/style" (no
// style sheet needs one; in CSS the backslash keeps the "/").
std::string styleSheetText(std::string css) {
  for (size_t at = css.find("</"); at != std::string::npos; at = css.find("</", at + 2)) {
    const std::string_view name = std::string_view(css).substr(at + 2, 5);
    if (name.size() == 5 && (name[0] | 0x20) == 's' && (name[1] | 0x20) == 't' && (name[2] | 0x20) == 'y' &&
        (name[3] | 0x20) == 'l' && (name[4] | 0x20) == 'e')
      css.insert(at + 1, 1, '\\');
  }
  return css;
}

// The folder part of a path, without a final separator.
wxString folderOf(const wxString& path) { return wxFileName(path).GetPath(); }

// A file of the export beside the pages, replacing one of that name. The old
// file is removed first rather than truncated: the file system then owes no
// flush of a truncated file's data when the new one is closed, which made
// rewriting an earlier export many times slower than writing a new one.
bool writeBinaryFile(const wxString& path, const std::string& bytes) {
  int fd = createExportFile(path);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, bytes);
  return ::close(fd) == 0 && ok;
}

// The files of every open document: the exported one and those of the
// windows of the registry.
std::vector<wxString> openDocumentFiles(Database* exported) {
  std::vector<wxString> files;
  DocumentStoreGuard lock;
  if (!exported->fileName.empty()) files.push_back(exported->fileName);
  if (!docManager) return files;
  for (size_t i = 0; i < docManager->count(); ++i) {
    Database* document = docManager->documentOfWindow(docManager->window(i));
    if (document && document->isOpen() && !document->fileName.empty()) files.push_back(document->fileName);
  }
  return files;
}

// Whether both paths name one existing file or folder (any spelling, links
// followed).
bool sameFile(const wxString& a, const wxString& b) {
  struct stat sa, sb;
  return ::stat(a.fn_str(), &sa) == 0 && ::stat(b.fn_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// Writes image files on a thread of its own, in the order they are given,
// so that the files' system calls are made while the walk reads and rewrites
// the pages. Touches no document: it is given the bytes.
class ImageFileWriter {
 public:
  ImageFileWriter() : thread([this] { run(); }) {}
  ~ImageFileWriter() { finish(); }
  void write(wxString path, std::string bytes) {
    bool start;
    {
      std::lock_guard<std::mutex> guard(lock);
      queuedBytes += bytes.size();
      jobs.emplace_back(std::move(path), std::move(bytes));
      // A waiting thread is woken for a batch, not for every small file:
      // each wake-up costs the walk more than the file's own write.
      start = waiting && batchReady();
    }
    if (start) wake.notify_one();
  }
  // Waits until every file is written; the paths that could not be, in order.
  std::vector<wxString> finish() {
    {
      std::lock_guard<std::mutex> guard(lock);
      closing = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
    return failures;
  }

 private:
  // Enough is queued to be worth waking the thread for. Under the lock.
  bool batchReady() const {
    return jobs.size() >= kBatchFiles || (!jobs.empty() && queuedBytes >= kBatchBytes);
  }

  void run() {
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
      waiting = true;
      wake.wait(guard, [this] { return closing || batchReady(); });
      waiting = false;
      if (jobs.empty()) return;  // closing, and every file written
      // Once woken, every file given so far is written before waiting again.
      while (!jobs.empty()) {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        queuedBytes -= job.second.size();
        guard.unlock();
        const bool written = writeBinaryFile(job.first, job.second);
        guard.lock();
        if (!written) failures.push_back(job.first);
      }
    }
  }

  std::mutex lock;
  std::condition_variable wake;
  static constexpr size_t kBatchFiles = 32;
  static constexpr size_t kBatchBytes = 1 << 20;

  std::deque<std::pair<wxString, std::string>> jobs;
  size_t queuedBytes = 0;
  std::vector<wxString> failures;
  bool closing = false;
  bool waiting = false;
  std::thread thread;  // last: it starts once the rest is made
};

bool isOneFolderName(const wxString& name) {
  return !name.empty() && name != ".." && name.find_first_of("/\\") == wxString::npos;
}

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
                                                                          : encodeUtf8) {}

ExportWriter::~ExportWriter() = default;

bool ExportWriter::refusesTarget(const wxString& path, const ExportFileNames& pages) {
  const bool html = options.outputChoice == ExportOptions::outputHtml;
  const bool frameset = html && options.navigatorChoice == ExportOptions::Navigator::frameset &&
                        options.rangeChoice != ExportOptions::rangeNode;
  // The images go into one folder beside the page, never elsewhere.
  if (html && imagesInFolder() && !isOneFolderName(options.imageFolderText)) {
    problem(kImageFolderName, options.imageFolderText);
    return true;
  }
  std::vector<wxString> written{path};
  if (frameset) written.insert(written.end(), {pages.navigator, pages.article});
  for (const wxString& document : openDocumentFiles(this->document)) {
    for (const wxString& file : written)
      if (sameFile(file, document)) {
        problem(kOpenDocument, file);
        return true;
      }
    if (frameset && sameFile(path, folderOf(document))) {
      problem(kOpenDocument, path);
      return true;
    }
  }
  return false;
}

bool ExportWriter::exportTo(const wxString& chosenPath, Node* root) {
  problemList.clear();
  // The image folder and the frameset's files go beside the file, so a
  // relative path is read against the current folder first.
  wxFileName absolute(chosenPath);
  absolute.MakeAbsolute();
  const wxString path = absolute.GetFullPath();
  const ExportFileNames names = exportFileNames(path);
  if (refusesTarget(path, names)) return false;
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
  std::vector<wxString> madeFolders;
  auto failed = [&] {
    discardFiles();
    // Folders made for this export go again (only while they are empty).
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) ::rmdir(it->fn_str());
    return false;
  };
  if (options.navigatorChoice == ExportOptions::Navigator::frameset && !single) {
    article = names.article;
    // The three pages stand together in a folder of their own, made here.
    if (!makeMissingFolders(folderOf(path), madeFolders)) {
      problem(kFileOpenWriteError, path);
      return failed();
    }
    if (!writeFrameset(names.frameset, names.navigator, names.article, root) ||
        !writeNavigator(names.navigator, names.article, root))
      return failed();
  }
  imageFolder = imagesInFolder() ? folderOf(path) + "/" + options.imageFolderText : wxString();
  const bool written = writePage(article, root);
  if (written) writeImages(path);
  imageWriter.reset();  // the files given to it are written by now
  imageFolder.clear();
  if (!written) return failed();
  return commitFiles() || failed();
}

wxString ExportWriter::outlineNumber() { return wxString::FromAscii(nextOutlineNumber().c_str()); }

std::string ExportWriter::nextOutlineNumber() {
  std::string number;
  if (outlineCounters.empty()) return number;
  ++outlineCounters.back();
  for (int32_t counter : outlineCounters) {
    number += std::to_string(counter);
    number += '.';
  }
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
  std::vector<Node*> children;
  {
    DocumentStoreGuard lock;
    if (options.outputChoice == ExportOptions::outputText)
      writeNodeText(file, node);
    else
      writeNodeHtml(file, node);
    children = childrenToVisit(node);
  }
  batchFilled();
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
    const size_t level = std::min(outlineCounters.size(), kDeepestHeadingLevel);
    std::string heading = "<div class=\"nodelevel";
    heading += std::to_string(level);
    heading += "\"><a id=\"";
    heading += std::to_string(node->id);
    heading += "\">";
    heading += nextOutlineNumber();
    heading += ' ';
    appendHtmlEscaped(heading, node->getAttrUtf8(Key::cap));
    heading += "</a></div>\n";
    emit(file, heading);
  }
  std::string style = styleText(node);
  if (style.empty()) {
    emit(file, "<div>\n");
  } else {
    std::string open = "<div style=\"";
    appendHtmlEscaped(open, style);
    emit(file, open + "\">\n");
  }
  std::string url = textOf(node, Key::url);
  // The document may come from anyone: what it holds runs no script where
  // the export is opened, as pasted HTML runs none in a page. Every page goes
  // through the filter itself, so that what it takes is never guessed here.
  if (!url.empty())
    emit(file, sanitizePastedHtml(fileLinksToAnchors(url, document)));
  else if (node->getAttrUtf8(Key::m) == "text/plain")
    emit(file, sanitizePastedHtml(textToHtml(node->body())));
  // With workers, a stored body goes from its row straight into the batch.
  else if (!batch ||
           !batch->addBodyFrom([&](std::string& input) { return document->appendBody(node, input); }))
    emitBody(file, node->body());
  emit(file, "</div>\n\n");
  node->releaseBody();
}

void ExportWriter::emit(ExportFile& file, std::string_view text) {
  if (batch)
    batch->addText(text);
  else
    file.write(text);
}

void ExportWriter::emitBody(ExportFile& file, const std::string& body) {
  if (batch) {
    batch->addBody(body);
    return;
  }
  writeBody(file, body.data(), body.data() + body.size());
  queueNewImages();
}

void ExportWriter::writeBody(ExportFile& file, const char* begin, const char* end) {
  const std::optional<std::string> folder = imagesFolderOfLinks();
  const size_t size = size_t(end - begin);
  file.writeWith(size + size / 16, [&](std::string& out) {
    appendExportedBody(begin, end, folder, document, imageIds, assetPaths, out);
  });
}

std::optional<std::string> ExportWriter::imagesFolderOfLinks() const {
  if (!imagesInFolder()) return std::nullopt;
  return encodeUtf8(options.imageFolderText);
}

void ExportWriter::batchFilled() {
  // Bodies go to the workers in batches this large: few hand-overs, and
  // little left for the end of the walk.
  constexpr size_t kBatchBodyBytes = 512 * 1024;
  if (!batch || batch->bodyBytes < kBatchBodyBytes) return;
  if (!bodies) {
    std::string documentFolder;
    {
      DocumentStoreGuard lock;
      documentFolder = DatabaseLinkExport(document).documentFolder();
    }
    bodies = std::make_unique<BodyRewriter>(std::move(documentFolder), imagesFolderOfLinks(),
                                            BodyRewriter::workersForThisMachine(),
                                            static_cast<BodyRewriter::Sink&>(*this));
  }
  batch = bodies->submit(std::move(batch));
}

void ExportWriter::finishBatches() {
  if (!batch) return;
  if (bodies) {
    bodies->finish(std::move(batch));
    bodies.reset();
  } else {
    // Too little for the workers: every body is made here.
    for (BodyRewriter::Piece& piece : batch->pieces) piece.undone = piece.body;
    write(*batch);
  }
  batch.reset();
}

void ExportWriter::write(BodyRewriter::Batch& done) {
  const char* input = done.input.data();
  for (const BodyRewriter::Piece& piece : done.pieces) {
    if (!piece.body) {
      article->write(std::string_view(input + piece.begin, piece.end - piece.begin));
    } else if (piece.undone) {
      DocumentStoreGuard lock;
      writeBody(*article, input + piece.begin, input + piece.end);
    } else {
      article->write(std::string_view(done.output.data() + piece.outBegin, piece.outEnd - piece.outBegin));
      for (int32_t id : piece.imageIds) appendOnce(imageIds, id);
      for (const std::string& path : piece.assetPaths) appendOnce(assetPaths, path);
    }
  }
  queueNewImages();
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
    file->write("<!DOCTYPE html><html><head><meta charset=\"UTF-8\">\n<title>" + escapedCaption(node) +
                "</title>\n<style type=\"text/css\">\n");
    if (Node* style = document->getStyleNode()) file->write(styleSheetText(encodeUtf8(style->bodyText())));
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
    // The bodies are rewritten on workers while the walk reads on, where
    // the machine has processors to spare.
    article = file;
    if (BodyRewriter::workersForThisMachine() > 0) batch = std::make_unique<BodyRewriter::Batch>();
    writeTree(*file, node);
    finishBatches();
    article = nullptr;
  }
  file->write("</body></html>");
  return true;
}

bool ExportWriter::makeMissingFolders(const wxString& folder, std::vector<wxString>& made) {
  wxLogNull quiet;  // reported with the export's other problems
  std::vector<wxString> missing;
  for (wxString f = folder; !f.empty() && f != "/" && !wxDirExists(f); f = folderOf(f)) missing.push_back(f);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!wxMkdir(*it, 0777)) return false;
    made.push_back(*it);
  }
  return true;
}

bool ExportWriter::makeFolders(const wxString& base, const wxString& path) {
  // Each folder below `base` is made or must already be a real folder: a
  // link planted in its place (a shared export folder) would send the
  // files written into it elsewhere.
  const wxString folder = folderOf(path);
  if (folder == base) return true;
  wxString made = base.EndsWith("/") ? base.Left(base.length() - 1) : base;
  if (!folder.StartsWith(made + "/")) return false;
  for (const wxString& part : wxSplit(folder.Mid(made.length() + 1), '/', '\0')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    made += "/" + part;
    const wxCharBuffer name = made.fn_str();
    struct stat st;
    if (::lstat(name, &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (::mkdir(name, 0777) != 0) {
      return false;
    }
  }
  return true;
}

void ExportWriter::queueNewImages() {
  if (imageFolder.empty() || imagesQueued == imageIds.size()) return;
  if (!imageWriter) {
    // The folder once, before its first file; when it cannot be made,
    // writeImages reports it and nothing is given to a writer.
    if (!makeFolders(folderOf(imageFolder), imageFolder + "/")) {
      imageFolder.clear();
      return;
    }
    imageWriter = std::make_unique<ImageFileWriter>();
  }
  for (; imagesQueued < imageIds.size(); ++imagesQueued) {
    const int32_t id = imageIds[imagesQueued];
    DocumentStoreGuard lock;
    Node* node = document->getNode(id);
    if (!node) continue;
    imageWriter->write(
        imageFolder + wxString::Format("/%ld.", long(id)) + extensionForMime(node->getAttr(Key::m)),
        node->body());
    node->releaseBody();
  }
}

void ExportWriter::writeImages(const wxString& exportPath) {
  const wxString exportFolder = folderOf(exportPath);
  wxString folder = exportFolder;
  if (imagesInFolder()) folder += "/" + options.imageFolderText;
  if (imageIds.empty() && assetPaths.empty()) return;
  queueNewImages();
  // The images the walk gave to the writer are written once it has done.
  if (imageWriter)
    for (const wxString& failed : imageWriter->finish()) problem(kImageWriteError, failed);
  if (!makeFolders(exportFolder, folder + "/")) {
    problem(kImageWriteError, folder);
    return;
  }
  for (size_t i = imagesQueued; i < imageIds.size(); ++i) {
    const int32_t id = imageIds[i];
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
    if (!makeFolders(exportFolder, target) || !readWholeFile(dataFolder + relative, bytes) ||
        !writeBinaryFile(target, bytes))
      problem(kImageWriteError, target);
  }
}

bool ExportWriter::writeFrameset(const wxString& framesetPath, const wxString& navigatorPath,
                                 const wxString& articlePath, Node* node) {
  ExportFile* file = stage(framesetPath);
  if (!file) return false;
  DocumentStoreGuard lock;
  file->write("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>" + escapedCaption(node) +
              "</title></head>\n<frameset cols=\"20%,*\">\n<frame src=\"" + bareFileLink(navigatorPath) +
              "\"><frame src=\"" + bareFileLink(articlePath) +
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
                escapedCaption(node) + "</a>\n");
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
               escapedCaption(node) + "</a>");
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
