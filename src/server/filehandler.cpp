// The answers that serve files: data-folder files ("/appdata/", "/H/",
// "/favicon.ico"), files a document links to ("/file/"), uploads that become
// stored objects (POST "/file/") and open requests ("/open/").
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <wx/filename.h>

#include "core/commands.h"
#include "core/folders.h"
#include "core/inifile.h"
#include "core/mime.h"
#include "core/strutil.h"
#include "core/template.h"
#include "core/urlutil.h"
#include "server/docpage.h"
#include "server/httpdate.h"
#include "server/httpresponse.h"
#include "server/peeraccess.h"
#include "core/openfilerequest.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/node.h"
#include "store/windowcommand.h"

namespace {

// The parameter as a decimal number; 0 when absent or not a number.
long numberParam(const HttpRequest* request, std::string_view name) {
  long value = 0;
  if (!request || !httpText(request->param(name)).ToLong(&value)) return 0;
  return value;
}

// True when the decoded text has a ".." segment (between '/' or '\', or at
// either end), which would lead out of the folder it is joined to.
bool leavesFolder(const wxString& rest) {
  const wxString decoded = urlDecode(rest);
  size_t start = 0;
  for (size_t i = 0; i <= decoded.length(); ++i) {
    if (i == decoded.length() || decoded[i] == '/' || decoded[i] == '\\') {
      if (decoded.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  // A rest that does not decode (invalid UTF-8) names no file we serve.
  return decoded.empty() && !rest.empty();
}

// The data folder without its trailing separator, in the form sendFile
// decodes back to it: only the address's own rest is URL-decoded, so "+" and
// "%" in a folder name are ordinary characters.
wxString dataFolderBase() {
  wxString folder = dataFolder;
  if (folder.EndsWith("/")) folder.RemoveLast();
  return protectFromUrlDecode(folder);
}

// The folder of a saved document's file, or "" for a document never saved.
wxString documentFolder(Database* document) {
  if (!document || document->fileName.empty()) return wxString();
  return wxFileName(document->fileName).GetPath(wxPATH_GET_VOLUME);
}

// Opens a regular file for reading without blocking on FIFOs or devices;
// null (and errno kept) for anything else.
std::shared_ptr<std::FILE> openRegularFile(const wxString& path, struct stat& info) {
  int fd = open(path.utf8_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return nullptr;
  }
  return std::shared_ptr<std::FILE>(file, std::fclose);
}

// Files are read and sent in pieces of this size.
constexpr size_t filePieceBytes = 64 * 1024;

// A regular file's bytes, read piece by piece as they are sent.
class FileBody : public HttpBodyStream {
 public:
  FileBody(std::shared_ptr<std::FILE> file, uint64_t length) : file_(std::move(file)), length_(length) {}
  uint64_t length() const override { return length_; }
  bool write(HttpByteSink& sink) override {
    std::vector<char> piece(filePieceBytes);
    for (uint64_t left = length_; left > 0;) {
      const size_t n =
          std::fread(piece.data(), 1, size_t(std::min<uint64_t>(left, piece.size())), file_.get());
      if (n == 0) return false;  // the file shrank: the answer is cut short
      if (sink.sendAll(piece.data(), n) != n) return false;
      left -= n;
    }
    return true;
  }

 private:
  std::shared_ptr<std::FILE> file_;
  uint64_t length_;
};

// The text-file page: the template before its "body" field, the file's text
// as HTML, converted piece by piece, and the template after the field. The
// file is converted once up front only to count the bytes of its HTML.
class TextFilePageBody : public HttpBodyStream {
 public:
  TextFilePageBody(std::shared_ptr<std::FILE> file, std::string before, std::string after, bool withText)
      : file_(std::move(file)), before_(std::move(before)), after_(std::move(after)), withText_(withText) {}

  // Counts the HTML of the file; false when it cannot be read.
  bool measure() {
    return !withText_ || convert([&](const std::string& piece) {
      textLength_ += piece.size();
      return true;
    });
  }
  uint64_t length() const override { return before_.size() + textLength_ + after_.size(); }
  bool write(HttpByteSink& sink) override {
    if (sink.sendAll(before_.data(), before_.size()) != before_.size()) return false;
    if (withText_) {
      uint64_t left = textLength_;
      bool sent = std::fseek(file_.get(), 0, SEEK_SET) == 0 && convert([&](const std::string& piece) {
                    // A file that grew since it was counted is cut at the counted length.
                    const size_t n = size_t(std::min<uint64_t>(left, piece.size()));
                    left -= n;
                    return sink.sendAll(piece.data(), n) == n;
                  });
      if (!sent || left > 0) return false;
    }
    return sink.sendAll(after_.data(), after_.size()) == after_.size();
  }

 private:
  // Reads the file from where it stands and hands each piece of its HTML
  // to `use`; false when a read fails or `use` says stop.
  template <typename Use>
  bool convert(Use use) {
    std::vector<char> bytes(filePieceBytes);
    TextAsHtmlWriter writer;
    std::string html;
    size_t n;
    while ((n = std::fread(bytes.data(), 1, bytes.size(), file_.get())) > 0) {
      html.clear();
      writer.append(bytes.data(), n, html);
      if (!use(html)) return false;
    }
    if (std::ferror(file_.get())) return false;
    html.clear();
    writer.finish(html);
    return use(html);
  }

  std::shared_ptr<std::FILE> file_;
  std::string before_, after_;
  bool withText_;
  uint64_t textLength_ = 0;
};

}  // namespace

void HttpResponse::handleAppData() {
  if (!request) return notFound();
  const wxString rest = httpText(request->rest);
  if (leavesFolder(rest)) return notFound();
  sendFile(dataFolderBase() + rest);
}

void HttpResponse::handleHelpFile() {
  if (!request) return notFound();
  const wxString rest = httpText(request->rest);
  if (leavesFolder(rest)) return notFound();
  sendFile(dataFolderBase() + "/html/" + rest);
}

void HttpResponse::handleFavicon() { sendFile(dataFolderBase() + "/Favicon.ico"); }

void HttpResponse::handleFile() {
  if (!request) return notFound();
  sendFile(resolveFilePath(httpText(request->rest)));
  // The user's file, shown as a document, runs no script with the server's
  // origin; the text-file page around a ".txt" file is ours and keeps the
  // policy of the template pages.
  if (status == "200 OK" && !headers.count("content-security-policy")) sandboxContent();
}

wxString HttpResponse::resolveFilePath(const wxString& path) const {
  if (isAbsolutePath(path)) return path;
  wxString relative = path;
  restoreParentPathMarker(relative);
  if (!request || request->param("dbid").empty()) return relative;
  wxString folder;
  {
    DocumentStoreGuard guard;
    folder = documentFolder(documentBySerial(numberParam(request, "dbid")));
  }
  if (folder.empty()) return relative;
  // The path is still to be decoded (by sendFile, or by the window that
  // opens it); the folder is put in a form that decoding gives back as it is.
  wxFileName name(relative);
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, protectFromUrlDecode(folder));
  wxString resolved = name.GetFullPath();
  resolved.Replace("\\", "/");
  return resolved;
}

void HttpResponse::sendFile(const wxString& path) {
  const wxString decoded = urlDecode(path);
  struct stat info;
  if (decoded.empty() || stat(decoded.utf8_str(), &info) != 0 || !S_ISREG(info.st_mode)) return notFound();
  const time_t modified = info.st_mtime;
  headers["last-modified"] = httpDateBytes(modified);
  if (request && isNotModifiedSince(modified, httpText(request->header("if-modified-since")))) {
    setNotModified(toUtf8String(mimeTypeOfFile(decoded)));
    return;
  }
  if (decoded.EndsWith(".txt"))
    sendTextFilePage(decoded);
  else
    sendRawFile(decoded);
}

void HttpResponse::sendTextFilePage(const wxString& path) {
  struct stat info;
  std::shared_ptr<std::FILE> file = openRegularFile(path, info);
  std::string page;
  if (!file || !readWholeFile(dataFolder + "html/textfile.html", page)) return notFound();
  TemplateValues values;
  std::string before, after;
  const bool withText = expandTemplateAround(page, "body", values, before, after);
  auto stream = std::make_shared<TextFilePageBody>(file, std::move(before), std::move(after), withText);
  if (!stream->measure()) return notFound();
  setOk("text/html");
  setBodyStream(std::move(stream));
  allowOnlyInstalledScripts();
}

void HttpResponse::sendRawFile(const wxString& path) {
  struct stat info;
  std::shared_ptr<std::FILE> file = openRegularFile(path, info);
  if (!file) return notFound();
  setOk(toUtf8String(mimeTypeOfFile(path)));
  setBodyStream(std::make_shared<FileBody>(file, uint64_t(info.st_size)));
}

void HttpResponse::handleFileUpload() {
  if (!request) return sendError();
  std::vector<wxString> parts;
  splitString(httpText(request->rest), '/', parts);
  if (parts.size() < 3) return sendError();
  long serial = 0;
  if (!parts[0].ToLong(&serial)) serial = 0;
  const wxString fileName = urlDecode(parts[2]);
  const wxString mime = mimeTypeOfFile(fileName);
  int32_t id = 0;
  {
    DocumentStoreGuard guard;
    Database* document = documentBySerial(serial);
    if (!document) return sendError();
    Node* node = document->newObject(mime);
    if (!node) return sendError();
    node->setObjectData(std::string(request->body), fileName);
    id = node->id;
  }
  body = wxString::Format("%ld.%s", long(id), extensionForMime(mime)).utf8_string();
  setOk("text/plain");
}

void HttpResponse::handleOpen() {
  if (!request) return sendError();
  // Markup alone never opens or starts anything: only the page script does,
  // which sends the request for a link the user clicks.
  if (!sentByOwnPageScript(*request)) return forbidden();
  const long serial = numberParam(request, "dbid");
  const wxString rest = httpText(request->rest);
  wxString path;
  if (rest.StartsWith("%3c") && rest.EndsWith("%3e") && rest.length() >= 6)
    path = rest.Mid(3, rest.length() - 6);
  else
    path = resolveFilePath(rest);
  wxString workDir = httpText(request->param("wdir"));
  DocumentStoreGuard guard;
  if (workDir == ".") {
    const wxString folder = documentFolder(documentBySerial(serial));
    if (!folder.empty()) workDir = folder;
  }
  wxEvtHandler* window =
      docManager && serial > 0 && serial <= INT32_MAX ? docManager->windowDataById(int32_t(serial)) : nullptr;
  if (!window) return sendError();
  WindowCommand command;
  command.id = cmd::openLink;
  command.clientData = new OpenFileRequest(path, httpText(request->param("args")), workDir);
  postWindowCommand(window, command);
  sendOk();
}
