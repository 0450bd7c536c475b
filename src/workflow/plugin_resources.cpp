#include "plugin_resources.h"

namespace plugin_resources {
namespace {

using namespace win;

constexpr DialogItemResource kRegistrationItems[] = {
    {IDOK, "button", "OK", 4, 29, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {IDCANCEL, "button", "Cancel", 71, 29, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {kUserCodeItem, "edit", "", 71, 8, 50, 14, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {IDC_STATIC, "static", "User code", 4, 11, 50, 8, WS_VISIBLE | WS_GROUP | SS_CENTER, 0},
};

constexpr DialogResource kDialogs[] = {
    {kRegistrationDialog, 0, "Configurator", 0, 0, 127, 47,
     DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CLIPCHILDREN, 0, 8,
     "MS Shell Dlg", kRegistrationItems, sizeof kRegistrationItems / sizeof kRegistrationItems[0]},
    {nullptr, kPlaceholderDialog, "", 0, 0, 5, 0, DS_SETFONT | WS_POPUP, 0, 8, "MS Shell Dlg", nullptr, 0},
};

constexpr IconResource kIcons[] = {
    {kSmallIcon, 16, 16, "Brondel Vexor plugin, small"},
    {kLargeIcon, 32, 32, "Brondel Vexor plugin, large"},
};

constexpr ModuleResources kResources = {kDialogs, sizeof kDialogs / sizeof kDialogs[0], kIcons,
                                        sizeof kIcons / sizeof kIcons[0]};

// Announces the table while the module is loaded.
struct Announcement {
  Announcement() { RegisterModuleResources(&kResources); }
  ~Announcement() { UnregisterModuleResources(&kResources); }
};
const Announcement kAnnouncement;

}  // namespace

const ModuleResources& Table() { return kResources; }

}  // namespace plugin_resources
