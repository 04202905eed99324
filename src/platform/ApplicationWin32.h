// The application object: its title (which captions its message boxes), its
// main window, the message loop and the request to end it.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace sorvandel {

namespace Application {

// Shift_JIS; "Sorvandel" unless the entry sets another.
const std::string& Title();
void SetTitle(const std::string& title);

// The main window: owner of the message boxes while it exists.
HWND MainWindow();
void SetMainWindow(HWND window);

// Runs the message loop until Terminate (or WM_QUIT); returns the exit code.
// A loop asked to end before it starts stops as soon as it starts.
int Run();

// Tells the message loop to end after the current message.
void Terminate();
bool Terminated();

// Dispatches the messages that are waiting, then returns.
void ProcessMessages();

// The application's handler: shows the exception's message in the error box.
void HandleException(const std::exception& e);
void HandleCurrentException();

}  // namespace Application

}  // namespace sorvandel
