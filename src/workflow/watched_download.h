// The command's downloads: watched on the host's status bar and stopped by the user's Escape.
#pragma once

// Downloads `url` into `filePath` with DownloadFile, showing "Brondel: downloading <fileName>" and how far it
// is on the host's progress meter; Escape (the host's user break) stops it. A download that failed or was
// stopped leaves no file at `filePath`, so that no later run takes part of a file for the whole. Returns
// DownloadFile's result (-8 when stopped), which has printed its message. `fileName` is ASCII.
int DownloadWatched(const char* url, const char* filePath, const char* fileName);
