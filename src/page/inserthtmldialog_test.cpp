// The raw-HTML dialog's text: files read with their encoding detected (made
// by iconv), saved as UTF-8, and the clipboard pasted as text or as HTML.
#include "page/inserthtmldialog.h"

#include <gtest/gtest.h>

#include "core/folders.h"
#include "core/scopedglobal.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/filechooser.h"
#include "testsupport/window/program.h"
#include "testsupport/window/pump.h"

namespace {

class InsertHtml : public ::testing::Test {
 protected:
  // The clipboard outlives a test, so each one starts with it emptied.
  void SetUp() override { clearClipboard(); }

  // A member, so the folder is set before a test builds its dialog and stays set while the
  // choosers take their start folder from it.
  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  ScratchFolder folder{"inserthtml"};
};

TEST_F(InsertHtml, FilesOfEachEncodingAreAppended) {
  const std::string text = "<p>Grüße, café & 日本</p>\n";
  // ISO-8859-1 has no Japanese characters, so iconv would fail on the other text.
  const std::string latin1 = "<p>Grüße, café</p>\n";
  struct Case {
    const char* encoding;
    const std::string* source;
    // Bytes put before iconv's output: naming "UTF-16LE" makes iconv leave out the byte-order
    // mark, so the test adds it. The cases with an empty mark are read just as iconv wrote them.
    std::string mark;
  } cases[] = {{"UTF-8", &text, ""},
               {"UTF-16LE", &text, "\xFF\xFE"},
               {"UTF-32", &text, ""},
               {"ISO-8859-1", &latin1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    CommandResult converted = runCommand({"iconv", "-f", "UTF-8", "-t", c.encoding}, *c.source);
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    folder.write("in.html", c.mark + converted.out);
    InsertHTMLDialog dialog(nullptr, "start\n", 3);
    const wxString path = wxString::FromUTF8(folder.file("in.html"));
    // The second round starts with text already in the box, which tells appending from replacing.
    for (int i = 0; i < 2; ++i)
      wxTEST_DIALOG({ pressButton(&dialog, InsertHTMLDialog::kIdReadFile); }, ChooseFile(path));
    EXPECT_EQ(dialog.getHtml().utf8_string(), "start\n" + *c.source + *c.source)
        << "read twice, appended twice";
  }
}

TEST_F(InsertHtml, SavedAsUtf8AndReadBackTheSame) {
  // The euro sign takes three bytes in UTF-8 and the "ü" two; the entity, the tab and the missing
  // final line feed must also survive the round trip.
  const wxString source = wxString::FromUTF8("<p>\u20ac 100 &amp; ü</p>\n<pre>\ttab</pre>");
  InsertHTMLDialog dialog(nullptr, source, 3);
  const wxString path = wxString::FromUTF8(folder.file("saved.html"));
  wxTEST_DIALOG({ pressButton(&dialog, InsertHTMLDialog::kIdSaveFile); }, ChooseFile(path));
  EXPECT_EQ(folder.read("saved.html"), source.utf8_string()) << "UTF-8 without a byte-order mark";
  // Starts empty, so after the read the box holds the file's text and nothing else.
  InsertHTMLDialog again(nullptr, "", 3);
  wxTEST_DIALOG({ pressButton(&again, InsertHTMLDialog::kIdReadFile); }, ChooseFile(path));
  EXPECT_EQ(again.getHtml(), source);
  // A chooser closed without a choice changes nothing.
  wxTEST_DIALOG({ pressButton(&again, InsertHTMLDialog::kIdReadFile); }, ChooseFile(path, wxID_CANCEL));
  // Had the cancelled chooser still been read, the source would now stand twice.
  EXPECT_EQ(again.getHtml(), source);
}

TEST_F(InsertHtml, PastesReplaceTheSelection) {
  InsertHTMLDialog dialog(nullptr, "one TWO three", 3);
  {
    ClipboardOffer offer("<b>x</b> & y", "");
    ASSERT_TRUE(offer.ready);
    // Positions count from 0 and the end is exclusive: 4 to 7 is "TWO", and the blanks around it
    // stay.
    dialog.editBox->SetSelection(4, 7);
    pressButton(&dialog, InsertHTMLDialog::kIdPasteText);
    EXPECT_EQ(dialog.getHtml(), "one <b>x</b> & y three");
    // Only text on the clipboard: pasting HTML deletes the selection.
    dialog.editBox->SetSelection(0, 4);
    pressButton(&dialog, InsertHTMLDialog::kIdPasteHtml);
    EXPECT_EQ(dialog.getHtml(), "<b>x</b> & y three");
  }
  // Made after the block above has ended, so the text-only offer is gone before this one starts.
  ClipboardOffer html(
      "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
      "<p onclick=\"steal()\">pasted</p><script>run()</script>",
      "text/html");
  ASSERT_TRUE(html.ready);
  // Leaves nothing selected, so the paste is inserted after "three" and replaces nothing.
  dialog.editBox->SetInsertionPointEnd();
  pressButton(&dialog, InsertHTMLDialog::kIdPasteHtml);
  // The meta element, the onclick attribute and the script with its content are dropped; the
  // paragraph and its text stay.
  EXPECT_EQ(dialog.getHtml(), "<b>x</b> & y three<p>pasted</p>") << "another program's HTML runs no script";
}

}  // namespace
