#pragma once
// What the period reports' commands share (their period, their output file,
// a workbook written), and "report owed" itself. Nothing here needs the
// report engine or a widget: the launcher runs "report owed --xlsx" with
// these alone, before the rest of the program is loaded.
#include "data/Statement.h"
#include "finance/OwedFees.h"
#include "report/Export.h"
#include "ui/command/Commands.h"

#include <functional>
#include <optional>

namespace PeriodCommands {

extern const QString owedUsage;

// The refusal: why, then the command's usage; returns 1.
int refuse(const QString& why, const QString& usage);

// The period of --month, or of --from and --to (whole months); nothing, with
// the reason in `why`, when they do not make one.
std::optional<OwedFees::Period> periodOf(const cli::Options& o, QString* why);

// The file of --pdf or --xlsx (`allowXlsx`: either one), `xlsx` telling
// which. An empty path with `code` set to 1 once refused.
QString outputPath(const cli::Options& o, bool allowXlsx, const QString& usage, bool* xlsx, int* code);

// Writes the workbook and says its path on stdout; the exit code.
int writeTable(const Export::Table& table, const QString& path);

// What a command on the fees owed asks: its options, the query (period,
// class, whether only those who owe) and the output file.
struct OwedRequest {
    cli::Options options;
    OwedFees::Query query;
    QString path;
    bool xlsx = false;
};
// Reads "--month | --from --to, --class, --pdf" (with `allowXlsx` also
// "--xlsx, --all, --operator"), checking the class; nothing, with the
// refusal said and `code` set to 1, when they do not make a request.
std::optional<OwedRequest> readOwedRequest(const QStringList& args, bool allowXlsx, const QString& usage, int* code);

// Writes the owed report of the statement as PDF (the operator for its
// footer, empty for the signed-in one); the exit code.
using OwedPdf = std::function<int(const QString& path, const db::Statement& statement, const QString& maker)>;

// "report owed" with the arguments after its name. The workbook is written
// here; a PDF by `pdf`, which may be empty when no "--pdf" is given.
int owedReport(const QStringList& args, const OwedPdf& pdf);

} // namespace PeriodCommands
