// The console window a program gets when it is started from Explorer: one
// opened for the process alone, which closes the moment the process ends,
// taking the report with it before anyone could read it. One
// implementation per platform; the build picks the file.
#pragma once

// Whether standard output is a console whose window was opened for this
// process alone and can be seen by a person at the desk. False for a
// console shared with a shell, for output to a file or a pipe, for a
// window started hidden (a scheduled task, a deployment tool's hidden
// start), for a window station nobody sees (a task that runs whether the
// user is logged on or not, a service), and where the platform has no
// such windows.
bool OwnsVisibleConsoleWindow();

// Waits until a key is pressed in the console, at most LongestWaitMs
// milliseconds. Returns at once when the console's input cannot be read:
// none, closed, or not a console.
void WaitForKeyPress(unsigned LongestWaitMs);
