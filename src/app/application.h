#pragma once

namespace linfunc {

// Gives the program UTF-8 characters before the application object is
// built, where the session's locale has none (a C or POSIX one, or none at
// all), as Qt itself would, but without Qt's warning on stderr.
void chooseCharacterSet();

// Picks the desktop's window system before the application object is built,
// unless the user named one in QT_QPA_PLATFORM. Where the session has none
// that the program can show windows on, says so in one line on stderr and
// returns false.
bool choosePlatform();

// What must happen before the first window is built: fonts, the icon and
// Qt's own texts in Russian.
void prepareApplication();

// Opens plot window n (1 to 5) modally and returns when it has closed.
void openPlotWindow(int form);

} // namespace linfunc
