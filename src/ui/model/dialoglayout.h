// What the program's message box and small dialogs are made of, decided
// without a window: style bits, the standard button row, result codes, the
// message icon and where a dialog goes over its parent.
#pragma once

#include <vector>

#include <wx/string.h>

// Style bits of a message box; the button bits are also createButtonRow's
// flags. Same values as the toolkit's, except SaveAll and NoLine.
enum DialogStyle : long {
  kStyleYes = 0x2,
  kStyleOk = 0x4,
  kStyleNo = 0x8,
  kStyleCancel = 0x10,
  kStyleSaveAll = 0x20,
  kStyleWarning = 0x100,
  kStyleError = 0x200,
  kStyleQuestion = 0x400,
  kStyleInformation = 0x800,
  kStyleNoLine = 0x40000,
};

// Button ids of the standard row (the toolkit's OK, Cancel, Yes, No ids).
enum StandardButtonId : int {
  kIdOk = 5100,
  kIdCancel = 5101,
  kIdYes = 5103,
  kIdNo = 5104,
  kIdSaveAll = 5113,
};

// Result codes of the modal loops (the toolkit's wxOK, wxCANCEL, wxYES, wxNO).
enum DialogResult : int { kResultYes = 2, kResultOk = 4, kResultNo = 8, kResultCancel = 16 };

struct StandardButton {
  long flag;
  int id;
  const char* labelKey;  // text-table key of the label
  int leftBorder;        // pixels of border on the left
  bool isDefault;        // made the dialog's default button when created
};

// The buttons whose flag is set in `flags`, in the order the row shows them:
// OK, Yes, Save all, No, Cancel.
std::vector<StandardButton> standardButtonsFor(long flags);

// True when the row gets the separator line above it (no NoLine bit).
inline bool buttonRowHasLine(long flags) { return (flags & kStyleNoLine) == 0; }

// The code a modal loop ends with when the button `id` is pressed: 4 for OK,
// 16 for Cancel, 2 for Yes, 8 for No, the id itself for any other button.
int resultForButton(int id);

// The code the shared OK/Cancel handler ends a dialog with: 4 for OK, 16 for
// Cancel, the id itself for any other button.
int okCancelResult(int id);

// The message icon's image name: the first of information, question, error,
// warning whose bit is set; "Info.png" when none is.
wxString messageIconName(long style);

// Top-left corner, in the parent's client coordinates, of a dialog placed
// over its parent: horizontally centred (truncating toward zero, so a dialog
// wider than the parent gets a negative x), 50 pixels below the top.
struct DialogPlace {
  int x, y;
};
DialogPlace dialogPlaceOverParent(int parentClientWidth, int dialogWidth);

// A window's place and size on the screen.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};
// The window moved, and cut down where it is wider or higher, so that it lies
// wholly inside `area` (the work area of its monitor).
ScreenRect placeInsideArea(const ScreenRect& window, const ScreenRect& area);
