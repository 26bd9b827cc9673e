// A click on a node of the outline tree until the node's page is painted, in
// the real main window (groups bar, tree, tabbed page view, toolbars, tip
// line, address box), against the same layout built of plain controls (a
// plain wxTreeCtrl, a wxNotebook, a toolbar, a status bar, a text box) around
// a bare wxWebView loading the same addresses from the same page server, its
// window sized so that its view has the size of ours.
// Needs a display wide enough for both windows side by side:
//
//   xvfb-run -a -s "-screen 0 2200x900x24" ./bench_click [clicks=60]
//
// Every click is real pointer input through the X server (XTest) on the
// node's row. A sample ends at the first draw of the engine's view after its
// load finished on the node's address, the same condition on both sides.
// Clicks come in blocks, one block on one side then one on the other, the
// order alternating from round to round; the first click of each block (the
// pointer moving over from the other window) is not counted. Besides the
// time, each click counts the paint events of the window and of its tree, and
// the window thread's CPU time. The load of /proc/loadavg is printed at the
// start and the end. A plain driver: it prints a table of medians.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <webkit2/webkit2.h>
#include <wx/artprov.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>
#include <wx/wx.h>

#include "app/menucommandposter.h"
#include "app/mainframe.h"
#include "benchsupport.h"
#include "page/tabpage.h"
#include "pagebench.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "store/windowcommand.h"
#include "tree/treepanel.h"
#include "webcontrol/webcontrol.h"

namespace {

using pagebench::nowMs;
using pagebench::pumpFor;
using pagebench::pumpUntil;

int clicks = 60;
constexpr int blockSize = 6;   // clicks per side and round, the first not counted
constexpr int pageCount = 12;  // every row on the screen in both windows
const wxSize windowSize(1060, 820);

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// ---------------------------------------------------------------- the document

std::string pageBody(int n) {
  static const char* words[] = {"project", "meeting", "notes", "draft",  "budget", "review", "client",
                                "server",  "outline", "plan",  "travel", "ideas",  "week",   "summary"};
  std::string html;
  for (int section = 0; html.size() < size_t(4000 + 600 * (n % 10)); ++section) {
    html += "<h2>Section " + std::to_string(section + 1) + "</h2>\n<p>";
    for (int w = 0; w < 120; ++w) {
      html += w % 17 == 3 ? "<b>" + std::string(words[(n + w) % 14]) + "</b>" : words[(n * 7 + w) % 14];
      html += ' ';
    }
    html += "</p>\n<ul><li>" + std::string(words[section % 14]) + "</li><li>" + words[(section + n) % 14] +
            "</li></ul>\n";
  }
  return html;
}

// The root and its pages, one level, every row visible without scrolling.
bool writeDocument(const wxString& path, std::vector<wxString>& captions) {
  Database db(nullptr);
  db.initNew();
  db.fileName = path;
  std::vector<int32_t> ids;
  for (int i = 0; i < pageCount; ++i) {
    Node* n = db.newNode(1);
    captions.push_back(wxString::Format("Page %d", i + 1));
    n->setAttr(Key::cap, captions.back());
    n->setAttr(Key::m, "text/html");
    n->setBodyBytes(pageBody(i));
    ids.push_back(n->id);
  }
  db.getNode(1)->setIntList(Key::ch, ids);
  return db.saveAll();
}

// ---------------------------------------------------------------- counting

// Paint events of the window under test and of its tree, seen by a filter
// before any handler runs.
class PaintCounter : public wxEventFilter {
 public:
  PaintCounter() { wxEvtHandler::AddFilter(this); }
  ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT || !frame) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window || wxGetTopLevelParent(window) != frame) return Event_Skip;
    ++framePaints;
    if (window == tree) ++treePaints;
    if (tally) {
      wxString name = window->GetClassInfo()->GetClassName();
      for (wxWindow* up = window->GetParent(); up && up != frame; up = up->GetParent())
        name = wxString(up->GetClassInfo()->GetClassName()) + "/" + name;
      ++byWindow[(frame->GetLabel() + ": " + name).utf8_string()];
    }
    return Event_Skip;
  }
  wxWindow* frame = nullptr;
  wxWindow* tree = nullptr;
  int framePaints = 0, treePaints = 0;
  // With BENCH_CLICK_PAINTS set: the paints of every window, by its path of classes.
  bool tally = getenv("BENCH_CLICK_PAINTS") != nullptr;
  std::map<std::string, int> byWindow;
};

// The end of a sample: load-finished on the expected address in the engine's
// view, then its next draw.
class PaintWatch {
 public:
  explicit PaintWatch(WebKitWebView* view) : view(view) {
    loadHandler = g_signal_connect(view, "load-changed", G_CALLBACK(&PaintWatch::onLoad), this);
    drawHandler = g_signal_connect_after(view, "draw", G_CALLBACK(&PaintWatch::onDraw), this);
  }
  ~PaintWatch() {
    g_signal_handler_disconnect(view, loadHandler);
    g_signal_handler_disconnect(view, drawHandler);
  }
  void expect(const wxString& url) {
    expected = url.utf8_string();
    finished = false;
    paintedAt = 0;
  }
  bool painted() const { return paintedAt > 0; }
  double paintedAt = 0;

 private:
  static void onLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* watch = static_cast<PaintWatch*>(self);
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_FINISHED && uri && watch->expected == uri) {
      watch->finished = true;
      gtk_widget_queue_draw(GTK_WIDGET(view));  // a draw after the finish, even when nothing is due
    }
  }
  static gboolean onDraw(GtkWidget*, cairo_t*, gpointer self) {
    auto* watch = static_cast<PaintWatch*>(self);
    if (watch->finished && watch->paintedAt == 0) watch->paintedAt = nowMs();
    return FALSE;
  }
  WebKitWebView* view;
  gulong loadHandler = 0, drawHandler = 0;
  std::string expected;
  bool finished = false;
};

// ---------------------------------------------------------------- the peer

// The main window's layout of plain controls: a toolbar, a list for the
// groups bar, a plain tree, a notebook whose page holds an address box over
// a bare wxWebView, and a status bar. A selection loads the node's address,
// names the tab and sets the address box and the status text.
class PeerFrame : public wxFrame {
 public:
  PeerFrame(const std::vector<wxString>& captions, const std::vector<wxString>& urls)
      : wxFrame(nullptr, wxID_ANY, "peer", wxPoint(windowSize.x + 40, 0), windowSize), urls(urls) {
    wxToolBar* tools = CreateToolBar();
    for (int i = 0; i < 12; ++i)
      tools->AddTool(wxID_HIGHEST + i, "tool", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR));
    tools->Realize();
    CreateStatusBar();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxListBox(this, wxID_ANY);
    groups->Append("Root");
    left->Add(groups, 0, wxEXPAND);
    tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(240, -1), wxTR_HAS_BUTTONS);
    left->Add(tree, 1, wxEXPAND);
    sizer->Add(left, 0, wxEXPAND);
    book = new wxNotebook(this, wxID_ANY);
    auto* page = new wxPanel(book);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    address = new wxTextCtrl(page, wxID_ANY, "");
    pageSizer->Add(address, 0, wxEXPAND);
    view = wxWebView::New(page, wxID_ANY, "about:blank", wxDefaultPosition, wxDefaultSize,
                          wxWebViewBackendWebKit);
    pageSizer->Add(view, 1, wxEXPAND);
    page->SetSizer(pageSizer);
    book->AddPage(page, "Root", true);
    sizer->Add(book, 1, wxEXPAND);
    SetSizer(sizer);
    const wxTreeItemId root = tree->AddRoot("Root");
    for (size_t i = 0; i < captions.size(); ++i)
      items.push_back(tree->AppendItem(root, captions[i], -1, -1, new Index(int(i))));
    tree->Expand(root);
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
      auto* data = static_cast<Index*>(tree->GetItemData(event.GetItem()));
      if (!data) return;
      view->LoadURL(this->urls[data->index]);
      book->SetPageText(0, tree->GetItemText(event.GetItem()));
      address->ChangeValue(this->urls[data->index]);
      SetStatusText(this->urls[data->index]);
    });
    Show();
    Layout();
  }
  struct Index : wxTreeItemData {
    explicit Index(int index) : index(index) {}
    int index;
  };
  wxTreeCtrl* tree;
  wxNotebook* book;
  wxTextCtrl* address;
  wxWebView* view;
  std::vector<wxTreeItemId> items;
  std::vector<wxString> urls;
};

// ---------------------------------------------------------------- a side

struct Sample {
  double ms = 0, cpuMs = 0;
  int framePaints = 0, treePaints = 0;
};

struct Side {
  const char* name;
  wxFrame* frame;
  wxTreeCtrl* tree;
  WebKitWebView* view;
  std::function<wxTreeItemId(int)> item;  // the row of page i
  std::function<bool(int)> shows;         // the window shows page i
  std::vector<Sample> samples;
  int failures = 0;
};

bool clickPage(Side& side, PaintCounter& counter, PaintWatch& watch, const wxString& url, int page,
               Sample& sample) {
  wxRect row;
  const wxTreeItemId item = side.item(page);
  if (!item.IsOk() || !side.tree->GetBoundingRect(item, row, true)) return false;
  const wxPoint at =
      side.tree->ClientToScreen(wxPoint(row.x + std::min(row.width / 2, 20), row.y + row.height / 2));
  wxUIActionSimulator pointer;
  pointer.MouseMove(at);
  pumpFor(40);  // the move is delivered and settles before the clock starts
  counter.frame = side.frame;
  counter.tree = side.tree;
  counter.framePaints = counter.treePaints = 0;
  watch.expect(url);
  const double cpu = threadCpuMs(), start = nowMs();
  pointer.MouseClick();
  const bool painted = pumpUntil([&] { return watch.painted(); }, 20000);
  sample.ms = watch.paintedAt - start;
  sample.cpuMs = threadCpuMs() - cpu;
  sample.framePaints = counter.framePaints;
  sample.treePaints = counter.treePaints;
  counter.frame = nullptr;
  return painted && side.shows(page);
}

double medianOf(const std::vector<Sample>& samples, double (*field)(const Sample&)) {
  std::vector<double> v;
  for (const Sample& s : samples) v.push_back(field(s));
  return bench::median(v);
}

void printSide(const Side& side) {
  std::printf("%-10s %9.2f %9.2f %11.1f %11.1f   (%zu clicks, %d failed)\n", side.name,
              medianOf(side.samples, [](const Sample& s) { return s.ms; }),
              medianOf(side.samples, [](const Sample& s) { return s.cpuMs; }),
              medianOf(side.samples, [](const Sample& s) { return double(s.framePaints); }),
              medianOf(side.samples, [](const Sample& s) { return double(s.treePaints); }),
              side.samples.size(), side.failures);
}

int run() {
  std::printf("load at start: %s\n", bench::loadLine().c_str());
  pagebench::Environment env("bench-click");
  env.newDocument("server.vesk");
  if (!env.serve()) return 1;
  setWindowCommandPoster(postMenuCommand);
  const wxString path = env.file("click.vesk");
  std::vector<wxString> captions;
  if (!writeDocument(path, captions)) {
    std::fprintf(stderr, "cannot write the document\n");
    return 1;
  }

  auto* window = new MainFrame("click", wxPoint(0, 0), windowSize);
  window->Show();
  if (!window->openDocument(path) || !window->document()) {
    std::fprintf(stderr, "cannot open the document\n");
    return 1;
  }
  TreePanel* tree = window->treePanel();
  Database* db = window->document();
  std::vector<Node*> nodes;
  std::vector<wxString> urls;
  {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetRootItem(), cookie))
      nodes.push_back(tree->nodeOf(c));
  }
  if (nodes.size() != size_t(pageCount) || !window->currentPage()) {
    std::fprintf(stderr, "the tree shows %zu pages, not %d\n", nodes.size(), pageCount);
    return 1;
  }
  for (Node* n : nodes) urls.push_back(window->currentPage()->nodeUrl(n));
  (void)db;

  auto* peer = new PeerFrame(captions, urls);
  auto* ours = dynamic_cast<WebControl*>(window->currentPage()->browser());
  if (!ours) return 1;
  pumpUntil([&] { return ours->IsContentLoaded() && !peer->view->IsBusy(); }, 10000);
  // The same page area on both sides: the engine's layout and paint of a page
  // grow with the view's size, and the plain bars are not quite as high and
  // wide as ours. The peer's window takes the difference.
  GtkWidget* oursView = GTK_WIDGET(ours->nativeView());
  GtkWidget* peerView = GTK_WIDGET(peer->view->GetNativeBackend());
  auto sizeOf = [](GtkWidget* view) {
    return wxSize(gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view));
  };
  const wxSize peerBuilt = sizeOf(peerView);
  peer->SetSize(peer->GetSize() + sizeOf(oursView) - peerBuilt);
  pumpUntil([&] { return sizeOf(peerView) == sizeOf(oursView); }, 5000);
  std::printf("page view: Quenvel %dx%d, peer %dx%d (as built %dx%d)\n", sizeOf(oursView).x,
              sizeOf(oursView).y, sizeOf(peerView).x, sizeOf(peerView).y, peerBuilt.x, peerBuilt.y);
  pumpFor(500);

  Side a{"Quenvel",
         window,
         tree,
         ours->nativeView(),
         [&](int i) {
           wxTreeItemIdValue cookie;
           wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie);
           for (; c.IsOk() && tree->nodeOf(c) != nodes[i];
                c = tree->GetNextChild(tree->GetRootItem(), cookie)) {
           }
           return c;
         },
         [&](int i) { return window->currentPage() && window->currentPage()->node() == nodes[i]; },
         {}};
  Side b{"peer",
         peer,
         peer->tree,
         static_cast<WebKitWebView*>(peer->view->GetNativeBackend()),
         [&](int i) { return peer->items[i]; },
         [&](int i) { return peer->view->GetCurrentURL() == urls[i]; },
         {}};
  PaintCounter counter;
  std::optional<PaintWatch> watchA, watchB;  // gone before the windows
  watchA.emplace(a.view);
  watchB.emplace(b.view);

  const int rounds = std::max(2, (clicks + blockSize - 2) / (blockSize - 1));
  int next[2] = {0, pageCount / 2};  // each side walks the pages from its own start
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      const bool oursNow = (round + k) % 2 == 0;
      Side& side = oursNow ? a : b;
      PaintWatch& watch = oursNow ? *watchA : *watchB;
      int& page = next[oursNow ? 0 : 1];
      for (int c = 0; c < blockSize; ++c) {
        page = (page + 5) % pageCount;  // never the row shown already
        Sample s;
        if (!clickPage(side, counter, watch, urls[page], page, s)) {
          ++side.failures;
          std::fprintf(stderr, "%s: page %d was not shown and painted\n", side.name, page + 1);
          pumpFor(300);
          continue;
        }
        if (round > 0 && c > 0) side.samples.push_back(s);
        pumpFor(60);  // late events of the load (title, icon, cursor) settle
      }
    }
  }
  if (a.samples.empty() || b.samples.empty()) {
    std::fprintf(stderr, "no samples\n");
    return 1;
  }
  std::printf("\nclick on a tree row -> page painted (medians)\n");
  std::printf("%-10s %9s %9s %11s %11s\n", "", "ms", "CPU ms", "frame paints", "tree paints");
  printSide(a);
  printSide(b);
  const auto ms = [](const Sample& s) { return s.ms; };
  const auto cpu = [](const Sample& s) { return s.cpuMs; };
  std::printf("ratio Quenvel / peer: time %.2f, UI thread CPU %.2f\n",
              medianOf(a.samples, ms) / medianOf(b.samples, ms),
              medianOf(a.samples, cpu) / medianOf(b.samples, cpu));
  if (counter.tally) {
    std::printf("\npaints by window, all clicks of both sides:\n");
    for (const auto& [name, count] : counter.byWindow) std::printf("%8d  %s\n", count, name.c_str());
  }
  std::printf("load at end: %s\n", bench::loadLine().c_str());
  const int failures = a.failures + b.failures;
  watchA.reset();
  watchB.reset();
  peer->Destroy();
  window->Destroy();
  pumpFor(200);
  return failures ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) clicks = std::max(4, std::atoi(argv[1]));
  return pagebench::runInMainLoop(argc, argv, "bench-click-profile", run);
}
