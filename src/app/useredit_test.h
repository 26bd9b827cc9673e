// A change of the user's in the real program, made as a user makes it: the
// first page of the tree clicked, then the navigation pane's "new node
// below" tool. The tests of the document's save and close use it where they
// need a document that holds something of the user's unsaved.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/store.h"
#include "testsupport/window/program.h"

// Adds a node below the first page (node 2, as a new document has it) of
// the document at `path` that `run` shows in `window` (the default layout at 0,0: the tree's first page at
// y 127, the navigation pane's tools along y 78, 22 pixels apart) and waits
// until its page is shown. False, with the reason, when a step never came.
inline ::testing::AssertionResult addNodeBelowTheFirstPage(ProgramRun& run, unsigned long window,
                                                           const std::string& path) {
  // The next node id follows the highest stored one.
  const int newId = std::atoi(sqliteQuery(wxString::FromUTF8(path), "select max(id) + 1 from block").c_str());
  const std::string mark = "quenvel: node page loaded ";
  const std::string& err = run.errorText();
  const size_t at = err.rfind(mark);
  if (at == std::string::npos) return ::testing::AssertionFailure() << "no node page loaded yet";
  std::string shown = err.substr(at + mark.size(), err.find('\n', at) - at - mark.size());
  const std::string pageOf = mark + shown.substr(0, shown.rfind('/') + 1);
  // A page shown before (a restored tab) counts only once more.
  auto shownBefore = [&](const std::string& page) {
    size_t count = 0;
    for (size_t k = err.find(page); k != std::string::npos; k = err.find(page, k + 1)) ++count;
    return count;
  };
  const std::string firstPage = pageOf + "2\n";
  const size_t before = shownBefore(firstPage);
  xdotool("windowfocus --sync " + std::to_string(window));
  xdotool("mousemove 100 127 click 1");
  if (!run.waitForText(firstPage, 60000, before + 1))
    return ::testing::AssertionFailure() << "the first page";
  xdotool("mousemove 57 78 click 1");
  if (!run.waitForText(pageOf + std::to_string(newId) + "\n", 60000))
    return ::testing::AssertionFailure() << "the new node's page";
  return ::testing::AssertionSuccess();
}
