#include "ui/controls/menukeys.h"

#include <gtk/gtk.h>
#include <wx/defs.h>

namespace {

// GTK's key for a toolkit key code; 0 for one it has none for here.
guint gtkKey(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9'))
    return gdk_unicode_to_keyval(gunichar(wxTolower(code)));
  if (code >= WXK_F1 && code <= WXK_F24) return GDK_KEY_F1 + guint(code - WXK_F1);
  if (code == WXK_DELETE) return GDK_KEY_Delete;
  if (code == WXK_INSERT) return GDK_KEY_Insert;
  return 0;
}

}  // namespace

void removeMenuShortcuts(wxMenuItem* item) {
  GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
  if (!widget) return;
  // Each is removed through the widget, which tells the entry's label: a
  // closure taken from its group behind the label's back leaves the label
  // showing "-/-", GTK's text for a key it no longer finds.
  GList* closures = gtk_widget_list_accel_closures(widget);
  for (GList* at = closures; at; at = at->next) {
    auto* closure = static_cast<GClosure*>(at->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    if (!group) continue;
    GtkAccelKey* key = gtk_accel_group_find(
        group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean { return found == wanted; },
        closure);
    if (key)
      gtk_widget_remove_accelerator(widget, group, key->accel_key, key->accel_mods);
    else
      gtk_accel_group_disconnect(group, closure);
  }
  g_list_free(closures);
}

void showKeyBesideEntry(wxMenuItem* item, int keyCode, int modifiers) {
  GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
  if (!widget) return;
  removeMenuShortcuts(item);
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
  const guint key = gtkKey(keyCode);
  const auto mods = GdkModifierType(((modifiers & wxMOD_CONTROL) ? GDK_CONTROL_MASK : 0) |
                                    ((modifiers & wxMOD_SHIFT) ? GDK_SHIFT_MASK : 0) |
                                    ((modifiers & wxMOD_ALT) ? GDK_MOD1_MASK : 0));
  if (key && label && GTK_IS_ACCEL_LABEL(label)) gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, mods);
}
