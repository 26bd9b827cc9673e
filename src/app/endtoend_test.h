// What the whole-session tests of the real program share: the page a run
// loaded last, typing into the page with real keys until it holds the text,
// a plain document of three pages and its tree as the sqlite3 command line
// reads it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <regex>

#include <gtest/gtest.h>
#include <wx/init.h>

#include "testsupport/window/program.h"
#include "core/scopedglobal.h"
#include "core/crypt.h"
#include "core/folders.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/store.h"

inline std::string lastPageUrl(const std::string& err) {
  const std::string mark = "quenvel: node page loaded ";
  size_t at = err.rfind(mark);
  if (at == std::string::npos) return {};
  at += mark.size();
  return err.substr(at, err.find('\n', at) - at);
}

// Types the text into the page with real keys until the page holds it, read
// back as a user would (select all and copy). `prepare` readies the page for
// each try, given its number: a click into the page, and after a try whose
// keys did not all arrive, the text cleared. Line breaks aside, since the copy
// of a paragraph break varies. False when three tries never got the text in;
// `inPage` is what the page held at the last.
inline bool typeIntoPage(const std::string& typed, const std::function<void(int)>& prepare,
                         std::string& inPage) {
  auto withoutLineBreaks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    prepare(attempt);
    typeText(typed);
    clearClipboard();
    xdotool("key ctrl+a ctrl+c");
    inPage = clipboardText(20000);
    if (withoutLineBreaks(inPage) == withoutLineBreaks(typed)) return true;
  }
  return false;
}

// A plain document: the root with three first-level pages.
struct Outline {
  int32_t alpha = 2, beta = 0, gamma = 0;
};

inline Outline makeOutline(const std::string& path, const std::string& data) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(data)};
  Outline o;
  Database doc(nullptr);
  doc.initNew();
  doc.fileName = wxString::FromUTF8(path);
  doc.getNode(o.alpha)->setAttr(Key::cap, "Alpha");
  Node* beta = doc.newNode(1);
  beta->setAttr(Key::cap, "Beta");
  o.beta = beta->id;
  Node* gamma = doc.newNode(1);
  gamma->setAttr(Key::cap, "Gamma");
  o.gamma = gamma->id;
  doc.getNode(1)->setIntList(Key::ch, {o.alpha, o.beta, o.gamma});
  // Bodies stored as they are, so that the sqlite3 command line reads them.
  doc.setProjectAttr(Key::comp, "0");
  EXPECT_TRUE(doc.saveAll());
  return o;
}

// The tree the sqlite3 command line reads in the file, below the root: one
// line per node, its caption indented by its depth; a node whose "p" does not
// name the parent whose "ch" lists it is marked, and so is a node listed twice.
inline std::string outlineInFile(const std::string& path) {
  std::string rows = sqliteQuery(path, "select id, cast(hdr as text) from block where type=1 order by id");
  std::map<int32_t, std::map<std::string, std::string>> headers;
  int32_t current = 0;
  std::istringstream lines(rows);
  for (std::string line; std::getline(lines, line);) {
    size_t bar = line.find('|');
    if (bar != std::string::npos && bar > 0 && line.find_first_not_of("0123456789") == bar) {
      current = std::stoi(line.substr(0, bar));
      line = line.substr(bar + 1);
    }
    size_t equals = line.find('=');
    if (equals != std::string::npos) headers[current][line.substr(0, equals)] = line.substr(equals + 1);
  }
  std::string out;
  std::set<int32_t> seen;
  std::function<void(int32_t, int)> walk = [&](int32_t id, int depth) {
    std::istringstream ids(headers[id]["ch"]);
    for (std::string child; std::getline(ids, child, ',');) {
      int32_t childId = std::atoi(child.c_str());
      out += std::string(2 * depth, ' ') + headers[childId]["cap"];
      if (headers[childId]["p"] != std::to_string(id)) out += " (p=" + headers[childId]["p"] + ")";
      bool first = seen.insert(childId).second;
      out += first ? "\n" : " (twice)\n";
      if (first) walk(childId, depth + 1);
    }
  };
  walk(1, 0);
  if (seen.size() + 1 != headers.size())
    out += std::to_string(headers.size() - seen.size() - 1) + " unlisted\n";
  return out;
}
