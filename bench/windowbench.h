// What the window benchmarks share: the toolkit started as a program starts
// it, with empty settings, project and text stores, the build's data folder,
// the node icons and a scratch folder, all ended with one object; and a frame
// that stands in for the main window (the page benchmarks' helpers are in
// pagebench.h).
#pragma once

#include <optional>

#include <wx/wx.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/panelstandin.h"
#include "ui/controls/treeiconlist.h"

namespace windowbench {

// The toolkit's entry without a main loop (the benchmark drives the events
// itself), the image handlers, the stores and the node icons; the folder
// `scratch` ("quenvel-NAME-...") for the benchmark's files. Check started()
// before anything else.
class Startup {
 public:
  Startup(int& argc, char** argv, const char* name) : scratch(name) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return;
    entered = true;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    settingsSwap.emplace(settingsIni, &settings);
    projectSwap.emplace(projectIni, &project);
    textsSwap.emplace(constantsIni, &texts);
    dataSwap.emplace(dataFolder, wxString(BENCH_BINARY_DIR) + "/Data/");
    icons.emplace(dataFolder, "treeicons.txt");
    iconsSwap.emplace(treeIcons, &*icons);
  }
  ~Startup() {
    if (!entered) return;
    iconsSwap.reset();
    icons.reset();
    dataSwap.reset();
    textsSwap.reset();
    projectSwap.reset();
    settingsSwap.reset();
    wxEntryCleanup();
  }
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // False when the toolkit could not start (no display).
  bool started() const { return entered && !scratch.path().empty(); }

  ScratchFolder scratch;
  IniPropSimple settings{""}, project{""}, texts{""};

 private:
  bool entered = false;
  std::optional<TreeIconList> icons;
  std::optional<ScopedGlobal<IniPropSimple*>> settingsSwap, projectSwap, textsSwap;
  std::optional<ScopedGlobal<wxString>> dataSwap;
  std::optional<ScopedGlobal<TreeIconList*>> iconsSwap;
};

// A frame that stands in for the main window with, when given, one page view
// and an outline tree: the tab labelling and the other panes are no-ops.
class PageFrame : public wxFrame, public PanelStandIn {
 public:
  PageFrame(const char* title, const wxSize& size) : wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), size) {}
  wxFrame* getFrame() override { return this; }
  TabPage* currentPage() override { return page; }
  TreePanel* treePanel() override { return tree; }

  TabPage* page = nullptr;
  TreePanel* tree = nullptr;
};

}  // namespace windowbench
