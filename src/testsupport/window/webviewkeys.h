// Test support (header only, for the WebKit window tests): finding the
// engine's view widget inside a browser control, and typing into it as the
// keyboard does.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

// The engine's view inside `widget` (itself or a descendant), or null.
inline GtkWidget* findWebView(GtkWidget* widget) {
  if (!widget) return nullptr;
  if (WEBKIT_IS_WEB_VIEW(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = findWebView(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

// One key press and release as the keyboard gives it, sent to `view` after
// giving it the focus; a key on the keymap's shifted level comes with Shift.
inline void sendKeyToWebView(GtkWidget* view, guint keyval, guint modifiers = 0) {
  gtk_widget_grab_focus(view);
  GdkDisplay* display = gtk_widget_get_display(view);
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
  for (GdkEventType kind : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(kind);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.hardware_keycode = count > 0 ? keys[0].keycode : 0;
    event->key.state = modifiers | (count > 0 && keys[0].level == 1 ? GDK_SHIFT_MASK : 0);
    event->key.string = nullptr;
    gdk_event_set_device(event, keyboard);
    gtk_widget_event(view, event);
    gdk_event_free(event);
  }
  g_free(keys);
}
