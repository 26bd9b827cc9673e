// WebControl: the editor's keys and the paste. WebKitGTK's editor answers
// Ctrl+B, Ctrl+I, Ctrl+A and Ctrl+X/C/V by itself; undo, redo and underline
// it leaves to the window, and a paste it makes only of what a program offers
// under MIME names ("text/plain", "text/html", images). Those are given here
// as the editor of the replaced engine gives them.
#include "webcontrol/webcontrol.h"

#include <cstring>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

namespace {

// Waits until `done`, handling only the clipboard's events meanwhile: keys
// typed in that time are held back and reach the page after the paste.
void waitForClipboard(const bool& done) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxEventLoopBase> own;
  if (!loop && wxTheApp) {
    own.reset(wxTheApp->GetTraits()->CreateEventLoop());
    loop = own.get();
  }
  while (!done) {
    if (!loop || loop->IsYielding()) {
      g_main_context_iteration(nullptr, TRUE);
      continue;
    }
    loop->YieldFor(wxEVT_CATEGORY_CLIPBOARD);
    if (!done) g_usleep(500);
  }
}

struct TargetsAnswer {
  bool done = false;
  bool engineReads = false;  // a target the engine's own paste takes
  bool text = false;         // text in any of its formats
};

// The names WebKitGTK's paste looks for among the offered targets.
bool engineReadsTarget(const char* name) {
  return std::strncmp(name, "text/plain", 10) == 0 || std::strcmp(name, "text/html") == 0 ||
         std::strcmp(name, "text/uri-list") == 0 || std::strncmp(name, "image/", 6) == 0;
}

void onTargets(GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
  auto* answer = static_cast<TargetsAnswer*>(data);
  for (gint i = 0; atoms && i < count; ++i) {
    gchar* name = gdk_atom_name(atoms[i]);
    if (name && engineReadsTarget(name)) answer->engineReads = true;
    g_free(name);
  }
  answer->text = atoms && gtk_targets_include_text(atoms, count);
  answer->done = true;
}

struct TextAnswer {
  bool done = false;
  std::string text;
};

void onText(GtkClipboard*, const gchar* text, gpointer data) {
  auto* answer = static_cast<TextAnswer*>(data);
  if (text) answer->text = text;
  answer->done = true;
}

// Text offered on the clipboard only in formats the engine's paste does not
// read (UTF8_STRING, STRING, COMPOUND_TEXT: xclip, terminals, older X
// programs), as UTF-8; empty when the engine reads what is offered itself.
std::string textTheEngineLeaves() {
  if (!gdk_display_get_default()) return {};
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  TargetsAnswer targets;
  gtk_clipboard_request_targets(clipboard, onTargets, &targets);
  waitForClipboard(targets.done);
  if (targets.engineReads || !targets.text) return {};
  TextAnswer text;
  gtk_clipboard_request_text(clipboard, onText, &text);
  waitForClipboard(text.done);
  return text.text;
}

// The text as markup the editor inserts in one step, as a paste of text
// goes in: '&', '<' and '>' escaped, each line feed a line break, carriage
// returns dropped. (Typed in as text, a long text takes the engine minutes:
// it makes each line a paragraph of its own, one after the other.)
std::string textAsMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\n': out += "<br>"; break;
      case '\r': break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

void WebControl::Paste() {
  ++inputCount;
  const std::string text = textTheEngineLeaves();
  if (text.empty())
    webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE);
  else
    webkit_web_view_execute_editing_command_with_argument(view, "InsertHTML", textAsMarkup(text).c_str());
}

bool WebControl::onEditorKey(unsigned keyval, unsigned state) {
  const unsigned modifiers = state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
  const unsigned key = gdk_keyval_to_lower(keyval);
  const bool ctrl = modifiers == GDK_CONTROL_MASK;
  const char* command = nullptr;
  if (ctrl && key == GDK_KEY_z)
    command = WEBKIT_EDITING_COMMAND_UNDO;
  else if ((ctrl && key == GDK_KEY_y) ||
           (modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) && key == GDK_KEY_z))
    command = WEBKIT_EDITING_COMMAND_REDO;
  else if (ctrl && key == GDK_KEY_u)
    command = "ToggleUnderline";
  else if (ctrl && key == GDK_KEY_v) {
    Paste();
    return true;
  }
  if (!command) return false;
  webkit_web_view_execute_editing_command(view, command);
  return true;
}
