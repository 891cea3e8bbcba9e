// The report's own texts: Kelvask writes them, and kelvask-verdict reads
// saved reports by them. Every one is written byte for byte as it stands,
// spaces, "Openning" and all: users' scripts look for these lines.
#pragma once

// The banner: the title, a space, "v" and the version; then the line that
// names the build ("<os> <cpu>" follows it).
inline constexpr char ReportTitle[] = "Library & Connection test for pico DrDAQ";
inline constexpr char ReportBuiltFor[] = " 0 as output code means O.K. Compiled for ";

// The library search: one attempt a line, the path after the label.
inline constexpr char ReportLoadingLibrary[] = "Loading library: ";
inline constexpr char ReportUnsuccessful[] = " ... Unsuccessful!";
inline constexpr char ReportLoaded[] = " ... Loaded";
inline constexpr char ReportUnableToLoad[] = "Error: Unable to load library!";
inline constexpr char ReportTryPath[] = "You may try to specify library with path on the command line.";
inline constexpr char ReportUsage[] = "Use: Kelvask \"";

// The binding: a missing close ends the run on this line, followed by the
// system's text; a missing information entry point is one line, then a TAB
// and the system's text.
inline constexpr char ReportBindingError[] = "Error: ";
inline constexpr char ReportInfoMissing[] = "Proc UsbDrDaqGetUnitInfo error: ";

// The device exercise.
inline constexpr char ReportInfoBeforeOpen[] = " Get info before open ...";
inline constexpr char ReportInfoAfterOpen[] = " Get info after open ...";
inline constexpr char ReportOpening[] = "Openning DrDAQ ... ";
inline constexpr char ReportOpened[] = "OK";
inline constexpr char ReportOpenError[] = "Error: ";
inline constexpr char ReportOpenNotFound[] = "Error: 3 PICO_NOT_FOUND";
inline constexpr char ReportOpenMissing[] = "Error: UsbDrDaqOpenUnit ";
inline constexpr char ReportEnableLed[] = "Enable RGB LED:  ";
inline constexpr char ReportTurnOnLed[] = "Turn on RGB LED: ";
inline constexpr char ReportCloseHandle[] = "Close handle:    ";
// Shown in place of a status when the library lacks the entry point.
inline constexpr char ReportNotFound[] = "not found";

// After the report, in a console window of its own, after an empty line.
inline constexpr char ReportClosingPrompt[] = "Press any key to close this window.";
