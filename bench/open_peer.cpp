// The yardstick of bench/open_bench.py: the least program that opens a
// document as Quenvel shows it, built of SQLite and plain controls. It reads
// the same rows (every row's id, type and attr, the root's header, the
// headers of the root's children), fills a plain wxTreeCtrl with the
// children's captions, and shows the root's stored body in a bare wxWebView,
// as Quenvel shows the root's page first (bodies compressed with zlib are
// inflated, as the document keeps them). One line on standard error when
// that page has loaded.
//
//   quenvel_open_peer DOCUMENT
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/treectrl.h>
#include <wx/webview.h>
#include <wx/wx.h>

namespace {

std::string columnBytes(sqlite3_stmt* stmt, int column) {
  const void* bytes = sqlite3_column_blob(stmt, column);
  return bytes ? std::string(static_cast<const char*>(bytes), size_t(sqlite3_column_bytes(stmt, column)))
               : std::string();
}

// The value of `name` in a header's "name=value" lines.
std::string headerValue(const std::string& header, const char* name) {
  const std::string key = std::string("\n") + name + "=";
  const std::string text = "\n" + header;
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return text.substr(start, text.find('\n', start) - start);
}

std::string inflated(const std::string& stored) {
  std::string out(stored.size() * 8 + 1024, '\0');
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
  z.avail_in = uInt(stored.size());
  size_t done = 0;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(&out[done]);
    z.avail_out = uInt(out.size() - done);
    const int rc = inflate(&z, Z_NO_FLUSH);
    done = out.size() - z.avail_out;
    if (rc != Z_OK) break;
    if (z.avail_out == 0) out.resize(out.size() * 2);
  }
  inflateEnd(&z);
  out.resize(done);
  return out;
}

class PeerApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 2) return false;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "open peer", wxPoint(0, 0), wxSize(1000, 700));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(240, -1), wxTR_HAS_BUTTONS);
    sizer->Add(tree, 0, wxEXPAND);
    wxWebView* view = wxWebView::New(frame, wxID_ANY, "about:blank");
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    std::string html;
    if (!readDocument(std::string(argv[1].utf8_str()), tree, html)) return false;
    // The view's first blank page also finishes loading, often before the
    // root's page, which is the one that counts.
    view->Bind(wxEVT_WEBVIEW_LOADED, [](wxWebViewEvent& event) {
      if (event.GetURL() == "about:blank") return;
      std::fprintf(stderr, "peer: page loaded\n");
      std::fflush(stderr);
    });
    view->SetPage(wxString::FromUTF8(html), "http://localhost/");
    return true;
  }

 private:
  bool readDocument(const std::string& path, wxTreeCtrl* tree, std::string& html) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* stmt = nullptr;
    struct Row {
      int id, type, attr;
    };
    std::vector<Row> rows;
    sqlite3_prepare_v2(db, "select id, type, attr from block", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      rows.push_back({sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2)});
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "select hdr from block where id=?", -1, &stmt, nullptr);
    auto header = [&](int id) {
      sqlite3_reset(stmt);
      sqlite3_bind_int(stmt, 1, id);
      return sqlite3_step(stmt) == SQLITE_ROW ? columnBytes(stmt, 0) : std::string();
    };
    const wxTreeItemId root = tree->AddRoot(wxString::FromUTF8(headerValue(header(1), "cap")));
    std::vector<int> children;
    const std::string list = headerValue(header(1), "ch");
    for (const char* p = list.c_str(); *p;) {
      children.push_back(std::atoi(p));
      while (*p && *p != ',') ++p;
      if (*p == ',') ++p;
    }
    for (int id : children) {
      const std::string h = header(id);
      const wxTreeItemId item = tree->AppendItem(root, wxString::FromUTF8(headerValue(h, "cap")));
      if (!headerValue(h, "ch").empty()) tree->SetItemHasChildren(item, true);
    }
    tree->Expand(root);
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "select attr, body from block where id=?", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, 1);
    if (sqlite3_step(stmt) == SQLITE_ROW)
      html = (sqlite3_column_int(stmt, 0) & 1) ? inflated(columnBytes(stmt, 1)) : columnBytes(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(PeerApp);
