// Test support (not installed): runs the page server on one document so that
// tests and benchmarks can drive it with real clients.
//
//   serve_document [--port N] FILE          serve an existing document
//   serve_document [--port N] --fixture FILE
//                                           first write a fixture document to
//                                           FILE: an HTML page, a plain-text
//                                           page, a PNG object and a 20 KB page
//
// Prints "port N", "doc SERIAL", one line "node ID MIME URL" per page and
// stored object and, for a fixture, "html URL", "text URL", "object URL" and
// "big URL"; then "token VALUE", the value a client sends in the header
// "X-Quenvel-Token" to act as the page script does; then "ready". Serves until SIGINT or SIGTERM, then stops
// the server the way exit does and prints "stopped".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <wx/init.h>

#include "core/crypt.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/mime.h"
#include "core/pagetoken.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"

namespace {

// A 1 x 1 PNG image.
const char pngBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";

std::string pngBytes() {
  unsigned char buffer[128];
  int n = base64Decode(pngBase64, strcspn(pngBase64, "="), buffer);  // without the padding
  return std::string(reinterpret_cast<const char*>(buffer), n > 0 ? size_t(n) : 0);
}

// About 20 KB of HTML paragraphs.
std::string bigPageBody() {
  std::string body = "<h1>Twenty kilobytes</h1>\n";
  for (int i = 0; body.size() < 20 * 1024 - 120; ++i)
    body += "<p>Paragraph " + std::to_string(i) +
            ": the quick brown fox jumps over the lazy dog, again and again, until the page is full.</p>\n";
  return body;
}

Node* addPage(Database& doc, const wxString& caption, const wxString& mime, const std::string& body) {
  Node* node = doc.newNode(1);
  node->setAttr(Key::cap, caption);
  node->setAttr(Key::m, mime);
  node->setBodyBytes(body);
  doc.getNode(1)->editChildren(node->id, 1, 0);
  return node;
}

// Node ids: 2 HTML page, 3 style sheet, 4 text page, 5 PNG object, 6 big page.
bool writeFixture(const wxString& path) {
  unlink(path.utf8_str());
  Database doc(nullptr);
  doc.initNew();
  Node* page = doc.getNode(2);
  page->setAttr(Key::cap, "Fixture page");
  page->setAttr(Key::bg, "E0F0FF");
  page->setAttr(Key::fc, "202060");
  page->setBodyBytes(
      "<h1 style=\"font-size:64px;background:#3050C0;color:#FFFFFF\">Quenvel fixture</h1>"
      "<p>A page of the fixture document with <b>bold</b> text and "
      "<img src=\"5.png\" width=\"40\" height=\"40\"> an image.</p>");
  addPage(doc, "Text page", "text/plain",
          "Plain <text> & more\nsee http://example.org/a b\nfetch ftp://example.org/f\n");
  Node* object = doc.newObject("image/png");
  object->setObjectData(pngBytes(), "pixel.png");
  object->setAttr(Key::s, "2026-03-03 09:05:07");
  addPage(doc, "Big page", "text/html", bigPageBody());
  doc.fileName = path;
  return doc.saveAll();
}

void printNodes(Database& doc, uint16_t port, bool fixture) {
  const std::string base =
      "http://localhost:" + std::to_string(port) + "/doc/" + std::to_string(doc.serial) + "/1/";
  for (auto& [id, node] : doc.nodes) {
    Node* n = doc.getNode(id);
    if (n->type == kBlockStyleSheet) continue;
    wxString mime = n->getAttr(Key::m);
    wxString ext = extensionForMime(mime);
    printf("node %d %s %s%d%s\n", int(id), mime.utf8_str().data(), base.c_str(), int(id),
           ext.empty() ? "" : ("." + ext).utf8_str().data());
  }
  if (fixture)
    printf("html %s2\ntext %s4\nobject %s5.png\nbig %s6\n", base.c_str(), base.c_str(), base.c_str(),
           base.c_str());
}

// Waits until the accept thread listens.
void waitUntilListening(uint16_t port) {
  for (int i = 0; i < 1000; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (ok) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

int usage() {
  fprintf(stderr, "usage: serve_document [--port N] [--fixture] FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  bool fixture = false;
  wxString file;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--port" && i + 1 < argc)
      port = atoi(argv[++i]);
    else if (a == "--fixture")
      fixture = true;
    else if (file.empty() && a[0] != '-')
      file = wxString::FromUTF8(argv[i]);
    else
      return usage();
  }
  if (file.empty()) return usage();

  // The stop signals are taken by sigwait below, never by a server thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  wxInitializer toolkit;
  if (!initFolders()) return 1;
  initMimeTypes();
  settingsIni = new IniPropSimple(dataFolder + "settings.ini");
  constantsIni = new IniPropSimple(dataFolder + "constants.ini");
  docManager = new DocManager;

  if (fixture && !writeFixture(file)) {
    fprintf(stderr, "cannot write the fixture document %s\n", file.utf8_str().data());
    return 1;
  }
  Database doc(nullptr);
  if (int rc = doc.open(file); rc != 0) {
    fprintf(stderr, "cannot open %s (%d)\n", file.utf8_str().data(), rc);
    return 1;
  }
  wxEvtHandler window;  // stands in for the document's main window
  {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    docManager->addWindow(&window);
    docManager->setDocument(&window, &doc);
  }

  HttpServer* server = new HttpServer(port);
  server->run();
  waitUntilListening(server->port());
  printf("port %u\ndoc %d\n", unsigned(server->port()), int(doc.serial));
  {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    printNodes(doc, server->port(), fixture);
  }
  printf("token %s\n", pageScriptToken().c_str());
  printf("ready\n");
  fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);

  server->stopConnections();
  server->stop();
  delete server;
  {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    docManager->removeWindow(&window);
    doc.close();
  }
  delete docManager;
  docManager = nullptr;
  delete settingsIni;
  delete constantsIni;
  printf("stopped\n");
  fflush(stdout);
  return 0;
}
