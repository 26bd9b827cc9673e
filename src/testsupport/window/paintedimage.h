// Test support (header only, for window tests): what a window paints, drawn
// by the toolkit into an image of its size rather than read from the screen.
// On a loaded machine the screen can go on showing what a neighbour drew
// there for a long time, while the question is whether the window's own
// painting shows what it should.
#pragma once

#include <algorithm>
#include <cstdint>

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/window.h>

inline wxImage paintedImage(wxWindow* window) {
  GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
  const int width = std::max(gtk_widget_get_allocated_width(widget), 1);
  const int height = std::max(gtk_widget_get_allocated_height(widget), 1);
  wxImage image(width, height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(pixels + y * stride + x * 4);
      image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  cairo_surface_destroy(surface);
  return image;
}
