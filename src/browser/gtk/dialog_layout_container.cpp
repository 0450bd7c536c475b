/*
 * A GtkContainer subclass without its own GdkWindow that holds exactly three children, fixed at
 * creation in a slot array: Export, Cancel and the browser host. On each size allocation it asks
 * LayoutBrowserDialog for rectangles at the current size and gives each visible child its
 * rectangle, shifted by the container's own origin. The minimum size comes from constants and the
 * natural size from MapBrowserDialogTemplate. Forall and Remove walk the same array, so a removed
 * child leaves an empty slot that later allocations skip, and add does nothing.
 */
#include "browser/gtk/dialog_layout_container.h"

#include "browser/dialog_layout.h"

namespace browser {
namespace {

// Smallest client area: Cancel (W - 99) never runs into Export (6 + its width), and the browser area keeps a
// few pixels of height.
constexpr int kMinimumClientWidth = 200;
constexpr int kMinimumClientHeight = 60;

// The GtkContainer must be the first member so that GObject casts between the two structs work.
struct DialogLayoutContainer {
  GtkContainer parent;
  GtkWidget* children[3];  // Export, Cancel, browser host; null once removed
};

struct DialogLayoutContainerClass {
  GtkContainerClass parentClass;
};

// Generates dialog_layout_container_get_type and the type registration, which call the _class_init
// and _init functions below.
G_DEFINE_TYPE(DialogLayoutContainer, dialog_layout_container, GTK_TYPE_CONTAINER)

DialogLayoutContainer* AsLayout(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, dialog_layout_container_get_type(), DialogLayoutContainer);
}

// Rectangles are relative to the container, which has no window of its own, so the container's x
// and y are added. Sizes below 1 are raised to 1; for example, a computed width of -5 becomes 1.
void Allocate(GtkWidget* child, const GtkAllocation& parent, const PixelRect& rect) {
  if (child == nullptr || !gtk_widget_get_visible(child)) return;
  // GTK wants every child measured before it is given a size.
  gtk_widget_get_preferred_size(child, nullptr, nullptr);
  GtkAllocation allocation{parent.x + rect.x, parent.y + rect.y, rect.width < 1 ? 1 : rect.width,
                           rect.height < 1 ? 1 : rect.height};
  gtk_widget_size_allocate(child, &allocation);
}

void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  // The container records its own allocation before placing the children, as GTK requires.
  gtk_widget_set_allocation(widget, allocation);
  DialogLayoutContainer* self = AsLayout(widget);
  const BrowserDialogLayout layout = LayoutBrowserDialog(allocation->width, allocation->height);
  Allocate(self->children[0], *allocation, layout.exportButton);
  Allocate(self->children[1], *allocation, layout.cancelButton);
  Allocate(self->children[2], *allocation, layout.browserArea);
}

// The window opens at the template's client size and can shrink to 200 x 60.
void PreferredWidth(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = kMinimumClientWidth;
  *natural = MapBrowserDialogTemplate().clientWidth;
}

void PreferredHeight(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = kMinimumClientHeight;
  *natural = MapBrowserDialogTemplate().clientHeight;
}

// The internals flag is not used because there are no internal children; the callback runs on each
// non-null slot in the order Export, Cancel, host.
void Forall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data) {
  DialogLayoutContainer* self = AsLayout(container);
  for (GtkWidget* child : self->children) {
    if (child != nullptr) callback(child, data);
  }
}

// A widget that is not in a slot is left alone. Unparenting drops the container's hold on the
// child, and the queued resize makes the next allocation skip the empty slot.
void Remove(GtkContainer* container, GtkWidget* widget) {
  DialogLayoutContainer* self = AsLayout(container);
  for (GtkWidget*& child : self->children) {
    if (child == widget) {
      gtk_widget_unparent(widget);
      child = nullptr;
      gtk_widget_queue_resize(GTK_WIDGET(container));
      return;
    }
  }
}

// Because of this, gtk_container_add on this container leaves the widget without a parent.
void Add(GtkContainer*, GtkWidget*) {
  // The three parts are given at creation; nothing else is placed in the dialog.
}

void dialog_layout_container_class_init(DialogLayoutContainerClass* klass) {
  GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
  widgetClass->size_allocate = SizeAllocate;
  widgetClass->get_preferred_width = PreferredWidth;
  widgetClass->get_preferred_height = PreferredHeight;
  GtkContainerClass* containerClass = GTK_CONTAINER_CLASS(klass);
  containerClass->forall = Forall;
  containerClass->remove = Remove;
  containerClass->add = Add;
}

void dialog_layout_container_init(DialogLayoutContainer* self) {
  // Without a window of its own, the container draws into its parent's window, which is why its
  // children's allocations are offset by the container's position.
  gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
  for (GtkWidget*& child : self->children) child = nullptr;
}

}  // namespace

// The argument order fixes the slot indices that SizeAllocate uses. All three parts are parented
// here, and each must be a non-null widget.
GtkWidget* NewDialogLayoutContainer(GtkWidget* exportButton, GtkWidget* cancelButton, GtkWidget* browserHost) {
  auto* self = AsLayout(g_object_new(dialog_layout_container_get_type(), nullptr));
  GtkWidget* parts[3] = {exportButton, cancelButton, browserHost};
  for (int i = 0; i < 3; ++i) {
    self->children[i] = parts[i];
    gtk_widget_set_parent(parts[i], GTK_WIDGET(self));
  }
  return GTK_WIDGET(self);
}

}  // namespace browser
