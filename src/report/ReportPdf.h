#pragma once
#include <QString>
#include <functional>

class ReportEngine;

namespace cli {

// A printed report written as a PDF file, as the window prints it: the
// kindergarten's name and the operator (制表人, "超级管理员" when empty) set
// for the footer line, the report properties and page numbers set up,
// `build` fills the engine (false: it has said why on stderr), then the file
// is written and its full path printed. Returns the exit code. Every report
// command writes its PDF through here.
int writeReportPdf(const QString& path, const std::function<bool(ReportEngine&)>& build,
                   const QString& operatorName = {});

} // namespace cli
