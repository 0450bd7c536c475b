/* The main module's dialogs and icons: the one list from which plugin_resources.cpp makes the module's resource
   table and, in the Windows build, src/modules/plugin_resources.rc makes the real resources. Plain macros, so
   the resource compiler reads it as well; names of styles are Windows' own (the win port's constants in C++,
   <windows.h> in the resource script). Each list takes the macro that turns one entry into its form. */
#ifndef BRONDEL_PLUGIN_RESOURCE_LIST_H
#define BRONDEL_PLUGIN_RESOURCE_LIST_H

/* Numbers of the resources and of the user code field. */
#define PLUGIN_USER_CODE_ITEM 1102
#define PLUGIN_PLACEHOLDER_DIALOG 10000
#define PLUGIN_SMALL_ICON 115
#define PLUGIN_LARGE_ICON 118

/* The registration dialog, named BRONDEL_WEB: caption, position and size (dialog units), style, extended style,
   font size and name. */
#define PLUGIN_REGISTRATION_DIALOG(DIALOG)                                                                      \
  DIALOG(BRONDEL_WEB, "Configurator", 0, 0, 127, 47,                                                            \
         DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CLIPCHILDREN, 0, \
         8, "MS Shell Dlg")

/* Its items: id, window class, text, position and size, style, extended style. */
#define PLUGIN_REGISTRATION_ITEMS(ITEM)                                                                      \
  ITEM(IDOK, "button", "OK", 4, 29, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0)                   \
  ITEM(IDCANCEL, "button", "Cancel", 71, 29, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0)             \
  ITEM(PLUGIN_USER_CODE_ITEM, "edit", "", 71, 8, 50, 14, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, \
       0)                                                                                                    \
  ITEM(IDC_STATIC, "static", "User code", 4, 11, 50, 8, WS_VISIBLE | WS_GROUP | SS_CENTER, 0)

/* The placeholder popup shown while the product browser runs, numbered, without items. */
#define PLUGIN_PLACEHOLDER(DIALOG) \
  DIALOG(PLUGIN_PLACEHOLDER_DIALOG, "", 0, 0, 5, 0, DS_SETFONT | WS_POPUP, 0, 8, "MS Shell Dlg")

/* The dialog window's icons: number, size in pixels, description, image file. The picture is the product's, the
   product browser's own icon files (src/browser/win32), which hold these sizes. */
#define PLUGIN_ICONS(ICON)                                                            \
  ICON(PLUGIN_SMALL_ICON, 16, 16, "Brondel Vexor plugin, small", "browser_small.ico") \
  ICON(PLUGIN_LARGE_ICON, 32, 32, "Brondel Vexor plugin, large", "browser_large.ico")

#endif
