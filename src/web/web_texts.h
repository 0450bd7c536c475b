// The fixed texts of the web chores.
#pragma once

namespace web_texts {

inline constexpr char kAgent[] = "http generic";
inline constexpr char kDownloadErrorFormat[] = "%s: Error DownloadFile: %s\n";
inline constexpr char kDownloadOtherErrorFormat[] = "%s: Error downloading file\n";
inline constexpr char kUrlNull[] = "Wrong parameter Url == NULL\n";
inline constexpr char kSaveFileNameNull[] = "Wrong parameter SaveFileName == NULL\n";
inline constexpr char kCannotCreateFile[] = "Can't create file";
inline constexpr char kNoConnection[] = "There is no connection to internet";
inline constexpr char kCannotOpenSession[] = "Can't establish connection to internet";
inline constexpr char kCannotOpenUrl[] = "Can't open file from internet";
inline constexpr char kCannotWrite[] = "Can't write to file";
inline constexpr char kCannotRead[] = "Can't read file from internet";
inline constexpr char kCancelled[] = "Download cancelled";
// The reasons printed before a failure's text.
inline constexpr char kTimeoutFormat[] = "%s: Nothing received from %s for %s (the receive time-out).\n";
inline constexpr char kSystemErrorFormat[] = "%s: %s\n";
inline constexpr char kBrowserUrlEmptyFormat[] = "%s: OpenWebBrowser: Wrong parameter Url is empty.\n";
inline constexpr char kOpenVerb[] = "open";

}  // namespace web_texts
