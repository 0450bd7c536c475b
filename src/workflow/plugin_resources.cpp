// The module's resource table, made from the one list of its dialogs and icons (plugin_resource_list.h).
#include "workflow/plugin_resources.h"

namespace plugin_resources {
namespace {

using namespace win;

// Each registration item becomes one brace initializer with a trailing comma, so the list expands
// straight into the array.
#define PLUGIN_TABLE_ITEM(id, windowClass, text, x, y, cx, cy, style, exStyle) \
  {id, windowClass, text, x, y, cx, cy, style, exStyle},
constexpr DialogItemResource kRegistrationItems[] = {PLUGIN_REGISTRATION_ITEMS(PLUGIN_TABLE_ITEM)};

// The named dialog gets its name as a string through #name, with numeric id 0, and is tied to
// kRegistrationItems and their count.
#define PLUGIN_TABLE_NAMED_DIALOG(name, caption, x, y, cx, cy, style, exStyle, fontSize, font) \
  {#name, 0, caption, x, y, cx, cy, style, exStyle, fontSize, font, kRegistrationItems,           \
   sizeof kRegistrationItems / sizeof kRegistrationItems[0]},
// A numbered dialog has no name and no items.
#define PLUGIN_TABLE_NUMBERED_DIALOG(id, caption, x, y, cx, cy, style, exStyle, fontSize, font) \
  {nullptr, id, caption, x, y, cx, cy, style, exStyle, fontSize, font, nullptr, 0},
constexpr DialogResource kDialogs[] = {
    PLUGIN_REGISTRATION_DIALOG(PLUGIN_TABLE_NAMED_DIALOG) PLUGIN_PLACEHOLDER(PLUGIN_TABLE_NUMBERED_DIALOG)};

// The image file is dropped here; the table keeps only number, size and description.
#define PLUGIN_TABLE_ICON(id, width, height, description, file) {id, width, height, description},
constexpr IconResource kIcons[] = {PLUGIN_ICONS(PLUGIN_TABLE_ICON)};

constexpr ModuleResources kResources = {kDialogs, sizeof kDialogs / sizeof kDialogs[0], kIcons,
                                        sizeof kIcons / sizeof kIcons[0]};

// Announces the table while the module is loaded.
struct Announcement {
  Announcement() { RegisterModuleResources(&kResources); }
  ~Announcement() { UnregisterModuleResources(&kResources); }
};
// Being a namespace-scope object, it registers the table during the module's static initialization
// and unregisters it during static destruction.
const Announcement kAnnouncement;

}  // namespace

const ModuleResources& Table() { return kResources; }

}  // namespace plugin_resources
