/*
 * Draws the program's icon with cairo on an ARGB image surface of the requested square size, then
 * copies the pixels into a new GdkPixbuf. RoundedSquare traces the tile outline, and
 * NewBrowserIcon scales every shape by fractions of the size, so one drawing serves every icon
 * size.
 */
#include "browser/gtk/browser_icons.h"

#include <cairo.h>
#include <gdk/gdk.h>

#include <initializer_list>

namespace browser {
namespace {

// Adds a closed sub-path of a size x size square whose corners are quarter arcs of the given
// radius, starting at the top-right corner; the caller fills it.
void RoundedSquare(cairo_t* cr, double size, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, size - radius, radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, size - radius, size - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, radius, size - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, radius, radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

GdkPixbuf* NewBrowserIcon(int size) {
  if (size <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  // cairo returns an error surface rather than null when creation fails, and that surface must
  // still be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  const double s = size;

  // Brand-blue tile.
  RoundedSquare(cr, s, s * 0.18);
  cairo_set_source_rgb(cr, 0.11, 0.31, 0.54);
  cairo_fill(cr);

  // A duct silencer seen from the side: a white body with rounded ends on a duct line, and its baffles.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, s * 0.09);
  cairo_move_to(cr, s * 0.06, s * 0.5);
  cairo_line_to(cr, s * 0.94, s * 0.5);
  cairo_stroke(cr);
  // The body is a bar with round ends: each end cap has a radius of half its height. At size 32
  // the values are top 8.96, height 14.08, left 7.04 and width 17.92.
  const double top = s * 0.28, height = s * 0.44, left = s * 0.22, width = s * 0.56, r = height / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, left + width - r, top + r, r, -G_PI / 2, G_PI / 2);
  cairo_arc(cr, left + r, top + r, r, G_PI / 2, 3 * G_PI / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.11, 0.31, 0.54);
  // Above 24 px the baffle width scales with the size; below that it stays at 1 px, because at
  // size 16 the scaled width would be only 0.8 px.
  cairo_set_line_width(cr, s >= 24 ? s * 0.05 : 1.0);
  for (double x : {0.40, 0.50, 0.60}) {
    cairo_move_to(cr, s * x, top + height * 0.2);
    cairo_line_to(cr, s * x, top + height * 0.8);
  }
  cairo_stroke(cr);

  // The context is destroyed and the surface flushed before reading, so all drawing is in the
  // image data; the pixbuf is a separate copy, which lets the surface go.
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  cairo_surface_destroy(surface);
  return pixbuf;
}

}  // namespace browser
