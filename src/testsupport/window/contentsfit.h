// Test support (header only, for the window tests): whether a shown dialog
// shows all of its contents at the display's font size: its client area at
// least what its sizer needs, each shown control at least as wide as GTK
// needs to draw it whole (a label cut short, a spin box without its "+"), and
// each inside its parent's client area (a last line below the bottom).
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bookctrl.h>
#include <wx/control.h>
#include <wx/window.h>

inline std::string describeWindow(wxWindow* window) {
  std::string name =
      window->GetClassInfo() ? wxString(window->GetClassInfo()->GetClassName()).ToStdString() : "";
  const wxString label = window->GetLabel();
  if (!label.empty()) name += " \"" + label.ToStdString() + "\"";
  return name;
}

inline ::testing::AssertionResult showsAllItsContents(wxWindow* dialog) {
  std::string problems;
  auto size = [](const wxSize& s) { return std::to_string(s.x) + "x" + std::to_string(s.y); };
  if (wxSizer* sizer = dialog->GetSizer()) {
    const wxSize needed = sizer->GetMinSize(), client = dialog->GetClientSize();
    if (client.x < needed.x || client.y < needed.y)
      problems +=
          "the dialog's client area " + size(client) + " is smaller than its contents " + size(needed) + "\n";
  }
  std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
    const wxSize client = parent->GetClientSize();
    // A book's pages have the place the book gives them in its own frame.
    const bool book = dynamic_cast<wxBookCtrlBase*>(parent) != nullptr;
    for (wxWindow* child : parent->GetChildren()) {
      if (!child->IsShown() || child->IsTopLevel()) continue;
      const wxRect r = child->GetRect();
      if (!book && (r.x < 0 || r.y < 0 || r.GetRight() >= client.x || r.GetBottom() >= client.y))
        problems += describeWindow(child) + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                    size(r.GetSize()) + " goes beyond its parent's " + size(client) + "\n";
      GtkWidget* widget = static_cast<GtkWidget*>(child->GetHandle());
      if (dynamic_cast<wxControl*>(child) && widget && GTK_IS_WIDGET(widget)) {
        // The width GTK needs to draw it whole (the toolkit sizes text
        // fields lower than GTK's own theme would, and draws them whole).
        gint width = 0, natural = 0;
        gtk_widget_get_preferred_width(widget, &width, &natural);
        if (r.width < width)
          problems += describeWindow(child) + " is " + std::to_string(r.width) + " wide of the " +
                      std::to_string(width) + " it needs\n";
      }
      walk(child);
    }
  };
  walk(dialog);
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems;
}
