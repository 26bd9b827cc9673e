// The face box lists the faces the system has, as fontconfig lists them.
#include "ui/controls/fontchoice.h"

#include <set>
#include <sstream>

#include "testsupport/command.h"
#include "testsupport/window/guitest.h"

namespace {

TEST(FontChoice, ListsTheFacesFontconfigHas) {
  if (!haveProgram("fc-list")) GTEST_SKIP() << "no fc-list";
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "faces");
  auto* box = new FontChoice(frame, 7);
  EXPECT_EQ(box->GetName(), "comboBox");
  EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
  ASSERT_EQ(box->GetCount(), fontFaceList.size());
  for (size_t i = 0; i < fontFaceList.size(); ++i) EXPECT_EQ(box->GetString(unsigned(i)), fontFaceList[i]);
  EXPECT_TRUE(std::is_sorted(fontFaceList.begin(), fontFaceList.end()));

  // Every family fontconfig names (by its first name) is listed once; what
  // else is listed is a name of one of its families, a generic name, or one
  // of the toolkit's aliases of the generic faces.
  std::set<wxString> families, names;
  std::istringstream lines(runCommand({"fc-list", ":", "family"}).out);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const wxString family = wxString::FromUTF8(line);
    families.insert(family.BeforeFirst(','));
    for (const wxString& name : wxSplit(family, ',', 0)) names.insert(name);
  }
  ASSERT_FALSE(families.empty());
  for (const wxString& family : families)
    EXPECT_EQ(std::count(fontFaceList.begin(), fontFaceList.end(), family), 1) << family;
  const std::set<wxString> generic = {"serif", "sans-serif", "monospace", "Serif",
                                      "Sans",  "Monospace",  "System-ui"};
  for (const wxString& face : fontFaceList) EXPECT_TRUE(names.count(face) || generic.count(face)) << face;

  // The list is made once: a second box shows the same faces.
  const std::vector<wxString> first = fontFaceList;
  auto* again = new FontChoice(frame, 8);
  EXPECT_EQ(fontFaceList, first);
  EXPECT_EQ(again->GetCount(), first.size());
  frame->Destroy();
}

}  // namespace
