#include "ui/controls/layoutpaints.h"

#include <gtk/gtk.h>

namespace {

struct LayoutPaints {
  GtkWidget* window = nullptr;
  GdkFrameClock* clock = nullptr;  // whose "layout" signal is watched
  GdkWindow* held = nullptr;       // frozen for the pass under way
};

// The frame clock connects the toolkit's own layout handler when a resize
// is queued, after this one, so the hold begins before any size event.
void onLayoutBegins(GdkFrameClock*, gpointer data) {
  auto* paints = static_cast<LayoutPaints*>(data);
  GdkWindow* window = gtk_widget_get_window(paints->window);
  if (paints->held || !window) return;
  gdk_window_freeze_updates(window);
  paints->held = GDK_WINDOW(g_object_ref(window));
}

// Runs after every handler of the pass; thawing asks for the frame's paint,
// which comes next in the same frame.
void onLayoutEnds(GdkFrameClock*, gpointer data) {
  auto* paints = static_cast<LayoutPaints*>(data);
  if (!paints->held) return;
  gdk_window_thaw_updates(paints->held);
  g_object_unref(paints->held);
  paints->held = nullptr;
}

void letGo(LayoutPaints* paints) {
  onLayoutEnds(nullptr, paints);
  if (!paints->clock) return;
  g_signal_handlers_disconnect_by_data(paints->clock, paints);
  g_object_unref(paints->clock);
  paints->clock = nullptr;
}

void watch(LayoutPaints* paints) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(paints->window);
  if (!clock || clock == paints->clock) return;
  letGo(paints);
  paints->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
  g_signal_connect(clock, "layout", G_CALLBACK(onLayoutBegins), paints);
  g_signal_connect_after(clock, "layout", G_CALLBACK(onLayoutEnds), paints);
}

void onRealize(GtkWidget*, gpointer data) { watch(static_cast<LayoutPaints*>(data)); }
void onUnrealize(GtkWidget*, gpointer data) { letGo(static_cast<LayoutPaints*>(data)); }
void onDestroy(GtkWidget*, gpointer data) {
  auto* paints = static_cast<LayoutPaints*>(data);
  letGo(paints);
  g_signal_handlers_disconnect_by_data(paints->window, paints);
  delete paints;
}

}  // namespace

void paintOncePerLayout(GtkWidget* window) {
  auto* paints = new LayoutPaints;
  paints->window = window;
  g_signal_connect_after(window, "realize", G_CALLBACK(onRealize), paints);
  g_signal_connect(window, "unrealize", G_CALLBACK(onUnrealize), paints);
  g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), paints);
  if (gtk_widget_get_realized(window)) watch(paints);
}
