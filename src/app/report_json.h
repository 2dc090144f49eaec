// The batch reports as JSON documents for scripts (--json): one document per report, built from
// what the model returns (routes, plans, pair lists, distance columns, dead-end facts...), with
// the same facts as the report's text and nothing less. Every document names its schema's
// version, the report (as --report names it), the report's title and the criteria it was run
// with; sector numbers are numbers, an unknown distance or sector is null. The schema is
// docs/orbiteer-report.schema.json.
#pragma once
#include <cstdint>
#include <string>

#include "app/options.h"
#include "custom/report_set.h"
#include "navigation/sector_reports.h"
#include "platform/json.h"
#include "session/session.h"

// The version of the documents' schema: it grows when a field changes its meaning or goes.
inline constexpr int REPORT_SCHEMA_VERSION = 1;

// The kind of sectors of a nearest report.
SectorKind nearest_sector_kind(NearestKind kind);

// Writes the document of the report the options name, on the session's universe, as compact
// text ended by a newline, through write in pieces as it is made. custom is the report of
// --report custom (its slot already checked to hold one), unused by the other reports.
void write_report_document(Session& session, const Options& options, const CustomReport& custom,
                           const JsonDocument::Writer& write);
