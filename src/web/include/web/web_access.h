// The plug-in's web and file chores: download an address into a file, delete a folder tree, hand an
// address to the desktop's web browser. Narrow (ANSI) texts; results instead of exceptions; messages go to
// the command line.
#pragma once

#include "platform/win/types.h"

// Copies the resource at `url` into the file `filePath` (created, or truncated when it exists).
//   1    the whole resource was written
//  -1    url or filePath null, or the file could not be created
//  -2    no network connection
//  -3    the Internet session could not be opened
//  -4    the address could not be opened
//  -5    writing to the file failed
//  -6    fewer bytes were written than read
//  -7    reading failed part-way (cut off, or nothing arrived within the receive time-out); the file holds
//        what arrived before, and is never to be taken for the whole resource
//  -100  anything else
// The HTTP status is not examined: an error page becomes the file's content. Blocks until the transfer
// ends. The file stays behind after a failure, empty or partial.
int DownloadFile(const char* url, const char* filePath);

// Deletes the folder and everything in it: read-only files are made writable first; symbolic links are
// removed as links and never followed. Nonzero when the folder itself was removed; 0 otherwise, also for
// an empty or null path and when the folder could not be listed to the end.
int DeleteFolderTree(const char* folderPath);

// Asks the desktop to open `url` in the user's web browser and does not wait for it. 0 when the request
// was accepted, -1 otherwise (an empty address is refused with a message).
int OpenWebBrowser(const char* url, win::HWND owner);
