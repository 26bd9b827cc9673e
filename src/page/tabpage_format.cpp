// The page view's formatting commands: each id of the format toolbars and
// their drop-down menus sends one command of the editor page protocol,
// opens a picker first and sends the chosen value, or changes a default of
// the shown node and of its page. Away from the node's own page every
// command is a no-op (the protocol speaks only to it), and the node's
// defaults change only when the page took them.
#include <memory>
#include <mutex>

#include "core/pageprotocol.h"
#include "page/customstyledialog.h"
#include "page/model/pagecommands.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/controls/colourpopup.h"
#include "ui/controls/fontchoice.h"
#include "ui/dialogs/fontpickers.h"
#include "ui/model/dialoglayout.h"
#include "ui/model/fontsizes.h"

namespace {

using namespace pagecmd;

// The ids this file handles, besides the plain commands of the model's table.
const int formatIds[] = {fontDefaults,
                         projectFontBox,
                         selectionFont,
                         selectionFontSize,
                         textColour,
                         textColourChosen,
                         highlight,
                         highlightChosen,
                         customStyle,
                         table,
                         table2x2,
                         table2x3,
                         table2x4,
                         paragraph,
                         addClass,
                         alignment,
                         nodeDefaults,
                         nodeFont,
                         nodeFontSize,
                         nodeTextColour,
                         nodeTextColourChosen,
                         nodeBackground,
                         nodeBackgroundChosen,
                         projectDefaults,
                         projectFont,
                         projectColour,
                         projectBackground};

// A colour that is not set becomes an invalid wxColour instead of black, so code that receives it
// can still tell "none" from a real choice.
wxColour toolkitColour(const RgbColour& colour) {
  return colour.IsOk() ? wxColour(colour.red, colour.green, colour.blue) : wxColour();
}

// The font the node-default pickers apply: the face and size, everything
// else the toolkit's default; an invalid font when the size is none.
wxFont defaultFont(const wxString& face, int pointSize) {
  // Callers test the result with IsOk before setNodeFont, so a size of 0 or less ends in no change
  // to the node.
  if (pointSize <= 0) return wxFont();
  return wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face,
                wxFONTENCODING_DEFAULT);
}

}  // namespace

// Every id is bound on its own, so a new case in onFormatCommand gets its event from here only if
// its id is also in formatIds or in the plain command table.
void TabPage::bindFormatCommands() {
  for (const PlainPageCommand& command : plainPageCommands())
    Bind(wxEVT_MENU, &TabPage::onFormatCommand, this, command.id);
  for (int id : formatIds) Bind(wxEVT_MENU, &TabPage::onFormatCommand, this, id);
  // This binds the whole id range from view to edit, both ends included; an id numbered between
  // them would reach onUpdateModeTools too.
  Bind(wxEVT_UPDATE_UI, &TabPage::onUpdateModeTools, this, pagecmd::view, pagecmd::edit);
}

// Gives an empty string when no node is shown, which callers take as "no value". The store lock is
// held just for this one read, so callers must not count on two reads belonging together.
wxString TabPage::nodeAttr(int key) {
  if (!shownNode) return wxString();
  DocumentStoreGuard lock;
  return shownNode->getAttr(key);
}

// The tests run from the general to the particular: plain command, drop-down, table size, then the
// switch. An id that an earlier test accepts never reaches its case below.
void TabPage::onFormatCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  if (const char* command = plainPageCommand(id)) {
    sendCommand(command);
    return;
  }
  if (!dropDownItems(id).empty()) {
    showDropDown(id);
    return;
  }
  // Zero means the id is no table size. Any other result is the column count, with the rows fixed
  // at 2: a result of 3 calls newTable(2, 3).
  if (const int columns = tableColumns(id)) {
    newTable(2, columns);
    return;
  }
  switch (id) {
    case selectionFont: chooseSelectionFont(); break;
    case selectionFontSize: chooseSelectionFontSize(); break;
    // The popup's answer comes back as a second menu event under the "Chosen" id, through this
    // same handler to onColourChosen. The key only picks which colour of the node the popup starts
    // from.
    case textColour: openColourPopup(textColourChosen, Key::fc); break;
    case highlight: openColourPopup(highlightChosen, Key::bg); break;
    case nodeTextColour: openColourPopup(nodeTextColourChosen, Key::fc); break;
    case nodeBackground: openColourPopup(nodeBackgroundChosen, Key::bg); break;
    case textColourChosen:
    case highlightChosen:
    case nodeTextColourChosen:
    case nodeBackgroundChosen: onColourChosen(id, event); break;
    case customStyle: chooseCustomStyle(pagecommand::customStyle); break;
    case addClass: chooseCustomStyle(pagecommand::addClass); break;
    case nodeFont: chooseNodeFont(false); break;
    case nodeFontSize: chooseNodeFont(true); break;
    case projectFontBox: applyProjectFont(true); break;
    case projectFont: applyProjectFont(false); break;
    case projectColour:
    case projectBackground:
      if (document) {
        RgbColour colour;
        {
          // The lock covers only the read; it is released at the end of this block, before the
          // setters below talk to the page.
          DocumentStoreGuard lock;
          colour = document->getProjectColour(id == projectColour ? Key::fc : Key::bg);
        }
        if (id == projectColour)
          setNodeTextColour(toolkitColour(colour));
        else
          setNodeBackground(toolkitColour(colour));
      }
      break;
    default: event.Skip();
  }
}

// The page protocol takes arguments through elements of the page, so both values must be written
// before the command that uses them is sent.
void TabPage::newTable(int rows, int columns) {
  setElementValue(pageid::param1, wxString::Format("%d", rows));
  setElementValue(pageid::param2, wxString::Format("%d", columns));
  sendCommand(pagecommand::newTABLE);
}

// ---------------------------------------------------------------- fonts

// A picker's modal loop runs the program's queued commands: the page may
// show another node afterwards, and then the answer is not sent.
void TabPage::chooseSelectionFont() {
  if (!speaksProtocol()) return;
  // Kept only to compare with shownNode after the dialog, never dereferenced, because the node may
  // have changed by then.
  Node* asked = shownNode;
  wxString face = queryValue(pagecommand::getFontName);
  // With no font name from the page for the selection, the picker starts from the node's default
  // face.
  if (face.empty()) face = nodeAttr(Key::Fname);
  FontMenu picker(this, face);
  if (picker.ShowModal() != kResultOk || shownNode != asked) return;
  const wxString chosen = picker.face();
  if (chosen == face) return;
  setElementValue(pageid::param1, chosen);
  sendCommand(pagecommand::fontFamily);
}

void TabPage::chooseSelectionFontSize() {
  if (!speaksProtocol()) return;
  Node* asked = shownNode;
  wxString size = queryValue(pagecommand::getFontSize);
  // The stored size has no unit while the page's value has one: a stored 12 becomes "12pt", the
  // form in which the choice is compared and sent below.
  if (size.empty()) size = nodeAttr(Key::Fsize) + "pt";
  FontSizeMenu picker(this, size, false);
  if (picker.ShowModal() != kResultOk || shownNode != asked) return;
  const wxString chosen = picker.value();
  if (chosen == size) return;
  setElementValue(pageid::param1, chosen);
  sendCommand(pagecommand::fontSize);
}

// setNodeFont takes a whole font, so the picker changes one of face and size and the other is
// carried over from the node's attributes, read before the dialog opens.
void TabPage::chooseNodeFont(bool sizeOnly) {
  if (!speaksProtocol()) return;
  Node* asked = shownNode;
  const wxString face = nodeAttr(Key::Fname), size = nodeAttr(Key::Fsize);
  wxFont font;
  if (sizeOnly) {
    FontSizeMenu picker(this, size, true);
    if (picker.ShowModal() != kResultOk) return;
    font = defaultFont(face, picker.number());
  } else {
    FontMenu picker(this, face);
    if (picker.ShowModal() != kResultOk) return;
    font = defaultFont(picker.face(), fontSizeNumber(size));
  }
  if (shownNode == asked && font.IsOk()) setNodeFont(font);
}

// The size is read twice under one lock: as a number to build the font, and as the stored text to
// show in the size box.
void TabPage::applyProjectFont(bool showInBoxes) {
  if (!document) return;
  wxString face, sizeText;
  int size;
  {
    DocumentStoreGuard lock;
    face = document->getProjectAttr(Key::Fname);
    size = document->getProjectInt(Key::Fsize);
    sizeText = document->getProjectAttr(Key::Fsize);
  }
  const wxFont font = defaultFont(face, size);
  if (font.IsOk()) setNodeFont(font);
  // The boxes may not exist, so both pointers are tested before either is filled.
  if (showInBoxes && fontFace && fontSize) {
    fontFace->SetValue(face);
    fontSize->SetValue(sizeText);
  }
}

void TabPage::onFontFaceBox(wxCommandEvent& event) {
  const wxString face = event.GetString();
  // The page comes first: if it does not take the value, the function returns and the node's
  // stored default stays as it was.
  if (!shownNode || !setElementValue(pageid::curFont, face)) return;
  sendCommand(pagecommand::setDefaultFont);
  DocumentStoreGuard lock;
  shownNode->setAttr(Key::Fname, face);
}

void TabPage::onFontSizeBox(wxCommandEvent& event) {
  // A pick from the list carries its text in the event; for other events the text is read from the
  // box itself.
  const wxString size = event.GetEventType() == wxEVT_COMBOBOX ? event.GetString() : fontSize->GetValue();
  if (!shownNode || !isWholeDecimal(size) || !setElementValue(pageid::curFontSize, size)) return;
  sendCommand(pagecommand::setDefaultFont);
  DocumentStoreGuard lock;
  shownNode->setAttr(Key::Fsize, size);
}

// ---------------------------------------------------------------- colours

void TabPage::openColourPopup(int answerId, int colourKey) {
  if (!shownNode) return;
  RgbColour colour;
  {
    DocumentStoreGuard lock;
    colour = shownNode->getColour(colourKey);
  }
  // The popup is not kept here; its answer arrives later as a menu event with answerId.
  new ColourPopupMenu(this, answerId, toolkitColour(colour), nullptr, wxDefaultPosition);
}

void TabPage::onColourChosen(int id, wxCommandEvent& event) {
  // The popup hands over a colour of its own, which is ours to delete.
  std::unique_ptr<wxColour> colour(static_cast<wxColour*>(event.GetClientData()));
  // The unique_ptr frees the colour on return, so the event must not keep a pointer to it.
  event.SetClientData(nullptr);
  if (!colour || !colour->IsOk()) return;
  switch (id) {
    case textColourChosen:
    case highlightChosen:
      // The HTML syntax gives the page a string such as "#FF0000" for pure red.
      setElementValue(pageid::param1, colour->GetAsString(wxC2S_HTML_SYNTAX));
      sendCommand(id == textColourChosen ? pagecommand::textColour : pagecommand::highlight);
      break;
    case nodeTextColourChosen: setNodeTextColour(*colour); break;
    case nodeBackgroundChosen: setNodeBackground(*colour); break;
  }
}

// ---------------------------------------------------------------- custom styles

void TabPage::chooseCustomStyle(const wxString& command) {
  if (!document) return;
  Node* asked = shownNode;
  CustomStyleDialog chooser(this, document);
  const int result = chooser.ShowModal();
  // If another node is shown by now, neither the class nor a reload is applied to it.
  if (shownNode != asked) return;
  const wxString chosen = chooser.getSelectedClass();
  if (result == kResultOk && !chosen.empty()) {
    setElementValue(pageid::param1, chosen);
    sendCommand(command);
  }
  // The page takes up the changed sheet only when it loads again.
  if (chooser.stylesEdited) {
    // Saving comes before the reload, since loading again would otherwise drop unsaved edits,
    // including the style just sent. This runs after Cancel too, as the sheet may have been edited
    // anyway.
    saveArticle();
    loadArticle(true);
  }
}
