/*
 * Holds the state of report output and closes its file. Both functions clear ReportFile after
 * fclose, so a later call finds nullptr and cannot close it twice.
 */
#include "shell/report.h"

std::FILE* ReportFile = nullptr;
bool ReportFileIsLog = false;
bool ReportToFile = false;
int LinesOnPage = 0;
bool ContinuousOutput = false;

void end_report(bool partial) {
    if (!ReportFile) return;
    if (partial && !ReportFileIsLog) std::fputs("\nPartial report.\n", ReportFile);
    std::fclose(ReportFile);
    ReportFile = nullptr;
}

void reset_report_state() {
    if (ReportFile) std::fclose(ReportFile);
    ReportFile = nullptr;
    ReportFileIsLog = false;
    ReportToFile = false;
    LinesOnPage = 0;
    ContinuousOutput = false;
}
