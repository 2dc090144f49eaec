// Report output: reports are written line by line to the screen and, when the user typed "*"
// before the menu key, also into a report file. At most one output file (a report file or the
// log file) is open at a time.
#pragma once
#include <cstdint>
#include <cstdio>

extern std::FILE* ReportFile;      // the open report or log file, or nullptr
extern bool ReportFileIsLog;
extern bool ReportToFile;          // "*" was typed before the menu key
extern int LinesOnPage;            // screen lines since the last page break
extern bool ContinuousOutput;      // "More?" was answered with C

// Closes the open file; with partial set and a report file, marks it "Partial report." first.
void end_report(bool partial);
void reset_report_state();
