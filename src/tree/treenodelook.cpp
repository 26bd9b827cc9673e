// The outline tree's look commands: a node's tree font, style letters,
// colours and icon, and going back to the document's defaults. Node values
// override the document's; removing them lets the document's show again.
#include <memory>
#include <mutex>

#include <wx/fontdlg.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/igetpanel.h"
#include "tree/model/nodelook.h"
#include "tree/model/treemenu.h"
#include "tree/treepanel.h"
#include "ui/controls/colourpopup.h"
#include "ui/controls/imageselector.h"
#include "ui/controls/treeiconlist.h"

namespace {

// The chooser's size when the setting gives none that can be used.
const wxSize defaultChooserSize(320, 240);

wxColour colourOf(const RgbColour& c) { return c.valid ? wxColour(c.red, c.green, c.blue) : wxNullColour; }

}  // namespace

void TreePanel::toggleStyleLetterOfTarget(wxUniChar letter) {
  wxTreeItemId item = takeTarget(true);
  Node* node = nodeOf(item);
  if (!node) return;
  {
    DocumentStoreGuard guard;
    node->setAttr(Key::NFattr, toggleStyleLetter(node->getAttr(Key::NFattr), letter));
  }
  applyNodeLook(item, node);
}

void TreePanel::onBold(wxCommandEvent&) { toggleStyleLetterOfTarget('B'); }
void TreePanel::onItalic(wxCommandEvent&) { toggleStyleLetterOfTarget('I'); }
void TreePanel::onUnderline(wxCommandEvent&) { toggleStyleLetterOfTarget('U'); }

void TreePanel::onFont(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(true);
  Node* node = nodeOf(item);
  if (!node) return;
  const int32_t id = node->id;
  wxFontData data;
  wxFont shown = GetItemFont(item);
  data.SetInitialFont(shown.IsOk() ? shown : GetFont());
  wxFontDialog chooser(this, data);
  chooser.SetTitle(wxString());
  if (chooser.ShowModal() != wxID_OK) return;
  // The item is found again: the chooser's loop may have let it go.
  item = itemOfNodeId(id);
  if (item.IsOk()) applyChosenFont(item, chooser.GetFontData().GetChosenFont());
}

void TreePanel::applyChosenFont(const wxTreeItemId& item, const wxFont& font) {
  Node* node = nodeOf(item);
  if (!node || !font.IsOk()) return;
  {
    DocumentStoreGuard guard;
    node->setAttr(Key::NFname, font.GetFaceName());
    node->setInt(Key::NFsize, font.GetPointSize());
    node->setAttr(Key::NFattr, fontStyleLetters(font.GetWeight() >= wxFONTWEIGHT_BOLD, font.GetUnderlined(),
                                                font.GetStyle() == wxFONTSTYLE_ITALIC ||
                                                    font.GetStyle() == wxFONTSTYLE_SLANT));
  }
  applyNodeLook(item, node);
}

void TreePanel::openColourPopup(int answerId, int32_t documentKey) {
  // The popup can close without an answer (a click beside the colours, the
  // colour chooser cancelled) and says nothing then. So the item is taken off
  // the context now and kept for the answer alone: a later key or tool acts
  // on the selection, not on the item that was right-clicked.
  colourItem = takeTarget(true);
  wxColour initial;
  if (database) {
    DocumentStoreGuard guard;
    initial = colourOf(database->getProjectColour(documentKey));
  }
  new ColourPopupMenu(this, answerId, initial, this, wxDefaultPosition);
}

void TreePanel::onTextColour(wxCommandEvent&) { openColourPopup(treecmd::textColourChosen, Key::Nfc); }

void TreePanel::onHighlight(wxCommandEvent&) { openColourPopup(treecmd::highlightChosen, Key::Nhi); }

void TreePanel::applyChosenColour(wxCommandEvent& event, int32_t key) {
  std::unique_ptr<wxColour> colour(static_cast<wxColour*>(event.GetClientData()));
  event.SetClientData(nullptr);
  // The popup's answer goes to the item its command took; an answer that no
  // popup of the tree sent takes the pending context item.
  wxTreeItemId item = colourItem.IsOk() ? colourItem : takeTarget(true);
  colourItem.Unset();
  Node* node = nodeOf(item);
  if (!node || !colour || !colour->IsOk()) return;
  {
    DocumentStoreGuard guard;
    node->setColour(key, RgbColour(colour->Red(), colour->Green(), colour->Blue()));
  }
  if (key == Key::Nfc)
    SetItemTextColour(item, *colour);
  else
    SetItemBackgroundColour(item, *colour);
}

void TreePanel::onTextColourChosen(wxCommandEvent& event) { applyChosenColour(event, Key::Nfc); }
void TreePanel::onHighlightChosen(wxCommandEvent& event) { applyChosenColour(event, Key::Nhi); }

void TreePanel::onDefaultFont(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(true);
  Node* node = nodeOf(item);
  if (!node) return;
  {
    DocumentStoreGuard guard;
    for (int32_t key : {Key::NFname, Key::NFsize, Key::NFattr}) node->removeAttr(key);
  }
  applyNodeLook(item, node);
}

void TreePanel::onDefaultTextColour(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(true);
  Node* node = nodeOf(item);
  if (!node) return;
  {
    DocumentStoreGuard guard;
    for (int32_t key : {Key::Nfc, Key::Nhi}) node->removeAttr(key);
  }
  applyNodeLook(item, node);
}

void TreePanel::onIcon(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(false);
  Node* node = nodeOf(item);
  if (!node || !treeIcons) return;
  const int32_t id = node->id;
  int place[4] = {0, 0, 0, 0};
  if (settingsIni) settingsIni->getInts("iconselector", place, 4);
  wxSize size(place[2], place[3]);
  if (size.x <= 0 || size.y <= 0) size = defaultChooserSize;
  // A local dialog: it is destroyed on every way out of the command.
  ImageSelector chooser(this, ClientToScreen(wxPoint(place[0], place[1])), size, treeIcons);
  if (chooser.ShowModal() == wxID_OK) {
    int index = chooser.container()->highlighted();
    if (index < 0) return;
    // The item is found again: the chooser's loop may have let it go.
    item = itemOfNodeId(id);
    node = nodeOf(item);
    if (node) {
      SetItemImage(item, index);
      {
        DocumentStoreGuard guard;
        node->setAttr(Key::i, treeIcons->nameOf(index));
      }
      if (getPanel) getPanel->refreshTabsOfNode(node);
      if (getPanel && getPanel->groupContainer()) getPanel->groupContainer()->refreshGroup(node);
    }
  }
  // The place in tree coordinates and the grid's size, as the next chooser takes them.
  wxPoint at = ScreenToClient(chooser.GetPosition());
  wxSize client = chooser.GetClientSize();
  int stored[4] = {at.x, at.y, client.x, client.y};
  if (settingsIni) settingsIni->setInts("iconselector", stored, 4);
}
