// Ten tabs of node pages, for bench/tabs_memory.py, which measures the
// memory of this process and every process it started (the engine's web and
// network processes):
//
//   bench_tabs ours   the main window on a document of ten pages, each page
//                     in a tab of its own
//   bench_tabs peer   a plain notebook of ten bare wxWebViews loading the
//                     same pages from the same page server
//
// Both sides run the page server on the same document. When every tab has
// loaded its page, the program writes "ready" on standard output and waits
// for standard input to close; then it ends. Needs a display.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <glib-unix.h>
#include <glib.h>
#include <wx/notebook.h>
#include <wx/webview.h>
#include <wx/wx.h>

#include "app/mainframe.h"
#include "app/menucommandposter.h"
#include "core/nodepageaddress.h"
#include "page/tabpage.h"
#include "pagebench.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "store/windowcommand.h"
#include "tree/treepanel.h"
#include "webcontrol/webcontrol.h"

namespace {

using pagebench::pumpFor;
using pagebench::pumpUntil;

constexpr int tabCount = 10;
bool peerMode = false;

// A page of about 20 KB of text with headings and lists.
std::string pageBody(int n) {
  static const char* words[] = {"project", "meeting", "notes", "draft",  "budget", "review", "client",
                                "server",  "outline", "plan",  "travel", "ideas",  "week",   "summary"};
  std::string html;
  for (int section = 0; html.size() < 20000; ++section) {
    html += "<h2>Section " + std::to_string(section + 1) + "</h2>\n<p>";
    for (int w = 0; w < 120; ++w) {
      html += words[(n * 7 + w) % 14];
      html += ' ';
    }
    html += "</p>\n<ul><li>" + std::string(words[section % 14]) + "</li><li>" + words[(section + n) % 14] +
            "</li></ul>\n";
  }
  return html;
}

bool writeDocument(const wxString& path) {
  Database db(nullptr);
  db.initNew();
  db.fileName = path;
  std::vector<int32_t> ids;
  for (int i = 0; i < tabCount; ++i) {
    Node* n = db.newNode(1);
    n->setAttr(Key::cap, wxString::Format("Page %d", i + 1));
    n->setAttr(Key::m, "text/html");
    n->setBodyBytes(pageBody(i));
    ids.push_back(n->id);
  }
  db.getNode(1)->setIntList(Key::ch, ids);
  return db.saveAll();
}

bool inputClosed = false;

// Standard input closed: the driver has measured.
gboolean onInput(gint fd, GIOCondition, gpointer) {
  char bytes[64];
  if (read(fd, bytes, sizeof bytes) > 0) return G_SOURCE_CONTINUE;
  inputClosed = true;
  return G_SOURCE_REMOVE;
}

// Tells the driver and runs the main loop until it is done.
void ready() {
  std::printf("ready\n");
  std::fflush(stdout);
  g_unix_fd_add(0, GIOCondition(G_IO_IN | G_IO_HUP), onInput, nullptr);
  pumpUntil([] { return inputClosed; }, 3600 * 1000);
}

int runOurs(const wxString& path) {
  auto* window = new MainFrame("tabs", wxPoint(0, 0), wxSize(1060, 820));
  window->Show();
  if (!window->openDocument(path) || !window->document()) {
    std::fprintf(stderr, "cannot open the document\n");
    return 1;
  }
  TreePanel* tree = window->treePanel();
  std::vector<Node*> nodes;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
       c = tree->GetNextChild(tree->GetRootItem(), cookie))
    nodes.push_back(tree->nodeOf(c));
  if (nodes.size() != size_t(tabCount)) return 1;
  std::vector<TabPage*> pages;
  for (int i = 0; i < tabCount; ++i) {
    TabPage* page = i == 0 ? window->currentPage() : window->newTab(true);
    if (!page) return 1;
    window->showNodeInCurrentPage(nodes[i], 1);
    pages.push_back(page);
  }
  const bool loaded = pumpUntil(
      [&] {
        for (int i = 0; i < tabCount; ++i)
          if (!pages[i]->browser()->IsContentLoaded() || pages[i]->node() != nodes[i]) return false;
        return true;
      },
      120000);
  if (!loaded) {
    std::fprintf(stderr, "not every tab loaded its page\n");
    return 1;
  }
  pumpFor(1000);  // late work of the loads (icons, titles) settles
  ready();
  window->Destroy();
  pumpFor(200);
  return 0;
}

int runPeer(Database* served) {
  // The addresses of the pages as the page server has them.
  std::vector<wxString> urls;
  for (int32_t id : served->getNode(1)->getIntList(Key::ch))
    urls.push_back(nodePageUrl(httpPort, served->serial, 1, id));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "peer", wxPoint(0, 0), wxSize(1060, 820));
  auto* book = new wxNotebook(frame, wxID_ANY);
  std::vector<wxWebView*> views;
  // Each view counts as loaded once its page has finished loading: its
  // address is set, and the view not yet busy, before the load begins.
  std::vector<bool> finished(tabCount, false);
  for (int i = 0; i < tabCount; ++i) {
    wxWebView* view =
        wxWebView::New(book, wxID_ANY, urls[i], wxDefaultPosition, wxDefaultSize, wxWebViewBackendWebKit);
    view->Bind(wxEVT_WEBVIEW_LOADED, [&finished, &urls, view, i](wxWebViewEvent& event) {
      if (view->GetCurrentURL() == urls[i]) finished[i] = true;
      event.Skip();
    });
    book->AddPage(view, wxString::Format("Page %d", i + 1), i == tabCount - 1);
    views.push_back(view);
  }
  frame->Show();
  const bool loaded = pumpUntil(
      [&] {
        for (int i = 0; i < tabCount; ++i)
          if (!finished[i] || views[i]->IsBusy()) return false;
        return true;
      },
      120000);
  if (!loaded) {
    std::fprintf(stderr, "not every view loaded its page\n");
    return 1;
  }
  pumpFor(1000);
  ready();
  frame->Destroy();
  pumpFor(200);
  return 0;
}

int run() {
  pagebench::Environment env("bench-tabs");
  const wxString path = env.file("tabs.vesk");
  if (!writeDocument(path)) return 1;
  if (peerMode) {
    // The page server knows the document as serial 1 of a registered window.
    Database* served = env.newDocument("tabs-served.vesk");
    served->close();
    if (served->open(path) != 0) return 1;
    served->serial = 1;
    if (!env.serve()) return 1;
    return runPeer(served);
  }
  env.newDocument("server.vesk");
  if (!env.serve()) return 1;
  setWindowCommandPoster(postMenuCommand);
  return runOurs(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "ours") != 0 && std::strcmp(argv[1], "peer") != 0)) {
    std::fprintf(stderr, "usage: bench_tabs ours|peer\n");
    return 2;
  }
  peerMode = std::strcmp(argv[1], "peer") == 0;
  return pagebench::runInMainLoop(argc, argv, "bench-tabs-profile", run);
}
