// The plug-in's web and file chores: download an address into a file, delete a folder tree, hand an
// address to the desktop's web browser. Narrow (ANSI) texts; results instead of exceptions; messages go to
// the command line.
#pragma once

#include "platform/win/types.h"

// Watches a download and may stop it (DownloadFile with an observer). Called on the caller's thread only.
class DownloadObserver {
 public:
  virtual ~DownloadObserver() = default;
  // The bytes written so far and the length the server announced (-1 while none is known). Called as the
  // transfer starts, then at most every 100 ms while it runs, and once more with the final count when it
  // ended whole; false stops the transfer (the answer to that last call is not asked).
  virtual bool Progress(long long bytes, long long total) = 0;
};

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
//  -8    the observer stopped the transfer ("Download cancelled"); the file holds what arrived before
//  -100  anything else
// The HTTP status is not examined: an error page becomes the file's content. The file stays behind after a
// failure, empty or partial. A failure prints "<title>: Error DownloadFile: <text>"; before it, a line with
// the reason when one is known: the receive time-out and the address when nothing arrived for that long,
// the system's error text when writing failed.
// Without an observer it blocks until the transfer ends. With one, the transfer runs on a thread of its
// own while the calling thread takes its messages (win port), tells the observer how far it is and, when
// the observer says stop, ends the transfer at once by closing its Internet handles.
int DownloadFile(const char* url, const char* filePath);
int DownloadFile(const char* url, const char* filePath, DownloadObserver* observer);

// Deletes the folder and everything in it: read-only files are made writable first; symbolic links are
// removed as links and never followed. Nonzero when the folder itself was removed; 0 otherwise, also for
// an empty or null path and when the folder could not be listed to the end.
int DeleteFolderTree(const char* folderPath);

// Asks the desktop to open `url` in the user's web browser and does not wait for it. 0 when the request
// was accepted, -1 otherwise (an empty address is refused with a message).
int OpenWebBrowser(const char* url, win::HWND owner);
