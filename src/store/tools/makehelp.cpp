// Build-time tool that writes the installation's help document: a small
// document of our own store code whose pages come from a text file.
//
//   quenvel_makehelp DATA_FOLDER PAGES_FILE OUTPUT_FOLDER
//
// DATA_FOLDER holds the installation's "constants.ini" (whose "s.HelpFile"
// names the document written into OUTPUT_FOLDER), "project.ini" (the
// document defaults), "settings.ini" (the root's icon) and
// "html/customstyles.css" (the document's style sheet).
//
// PAGES_FILE (UTF-8): a line beginning with "=" starts a page; the number
// of "=" is its depth (one "=" the document's root, two a page below it, and
// so on, each below the last page one level up); the rest of the line, with
// blanks trimmed, is its caption, and a caption ending in "| NAME" gives the
// page the icon NAME. The lines up to the next page are its HTML body. Lines
// beginning with "#" before the first page are comments.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/init.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/format.h"

namespace {

struct Page {
  int depth = 0;
  wxString caption, icon, body;
};

bool fail(const std::string& why) {
  std::cerr << "quenvel_makehelp: " << why << "\n";
  return false;
}

bool readPages(const std::string& path, std::vector<Page>& pages) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read " + path);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("=", 0) == 0) {
      Page page;
      while (size_t(page.depth) < line.size() && line[page.depth] == '=') ++page.depth;
      int previous = pages.empty() ? 0 : pages.back().depth;
      if (page.depth > previous + 1 || (pages.empty() != (page.depth == 1)))
        return fail(path + ":" + std::to_string(number) + ": a page must be one level below an earlier one");
      wxString caption = wxString::FromUTF8(line.substr(page.depth));
      int bar = caption.Find('|', true);
      if (bar != wxNOT_FOUND) {
        page.icon = caption.Mid(bar + 1).Trim().Trim(false);
        caption = caption.Left(bar);
      }
      page.caption = caption.Trim().Trim(false);
      if (page.caption.empty()) return fail(path + ":" + std::to_string(number) + ": a page needs a caption");
      pages.push_back(page);
    } else if (!pages.empty()) {
      pages.back().body += wxString::FromUTF8(line) + "\n";
    } else if (!line.empty() && line[0] != '#') {
      return fail(path + ":" + std::to_string(number) + ": text before the first page");
    }
  }
  if (pages.empty()) return fail(path + " holds no page");
  return true;
}

// The pages as the outline: each below the last page one level up.
bool writeDocument(const std::vector<Page>& pages, const wxString& path) {
  Database doc(projectIni);
  doc.initNew();
  Node* root = doc.getNode(rootNodeId);
  doc.deleteNode(root->getIntList(Key::ch).at(0));  // the new document's empty first page
  root->setIntList(Key::ch, {});
  std::vector<Node*> parents;  // the last page of each depth
  for (const Page& page : pages) {
    Node* node = root;
    if (page.depth > 1) {
      Node* parent = parents[size_t(page.depth - 2)];
      node = doc.newNode(parent->id);
      parent->editChildren(node->id, ChildEdit::append, 0);
    }
    parents.resize(size_t(page.depth - 1));
    parents.push_back(node);
    node->setAttr(Key::cap, page.caption);
    if (!page.icon.empty()) node->setAttr(Key::i, page.icon);
    node->setBodyText(page.body);
  }
  doc.fileName = path;
  if (!doc.saveAll()) return fail("cannot write " + path.utf8_string());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: quenvel_makehelp DATA_FOLDER PAGES_FILE OUTPUT_FOLDER\n";
    return 2;
  }
  wxInitializer toolkit;
  const wxString data = wxString::FromUTF8(argv[1]) + "/";
  auto constants = std::make_unique<IniPropSimple>(data + "constants.ini");
  auto defaults = std::make_unique<IniPropSimple>(data + "project.ini");
  auto settings = std::make_unique<IniPropSimple>(data + "settings.ini");
  if (!constants->isLoaded() || !defaults->isLoaded() || !settings->isLoaded()) {
    fail("cannot read the ini files of " + data.utf8_string());
    return 1;
  }
  constantsIni = constants.get();
  projectIni = defaults.get();
  settingsIni = settings.get();
  dataFolder = data;
  const wxString name = constants->get("s.HelpFile");
  if (name.empty() || name.Contains("/")) {
    fail("\"s.HelpFile\" names no file");
    return 1;
  }

  std::vector<Page> pages;
  if (!readPages(argv[2], pages)) return 1;
  if (!writeDocument(pages, wxString::FromUTF8(argv[3]) + "/" + name)) return 1;
  constantsIni = projectIni = settingsIni = nullptr;
  return 0;
}
