/*
 * Runs one report from start to finish without a window: session values, engine setup, the
 * caller's build, then the PDF. The session values are set before build runs and stay set after
 * the return. A failed build or export gives 1, success 0.
 */
#include "ReportPdf.h"

#include "report/builders/ReportBuilders.h"
#include "data/IniFile.h"
#include "data/SafeFile.h"
#include "data/Session.h"
#include "report/engine/ReportEngine.h"
#include "report/properties/EngineProperties.h"
#include "ui/command/Commands.h"

#include <QFileInfo>

namespace cli {

int writeReportPdf(const QString& path, const std::function<bool(ReportEngine&)>& build,
                   const QString& operatorName) {
    // The footer line names the kindergarten and who made the table.
    Session::当前用户() =
        operatorName.trimmed().isEmpty() ? QStringLiteral("超级管理员") : operatorName.trimmed();
    Session::本园名称() = Settings::read(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称"));
    ReportEngine engine;
    EngineSettings::load().applyTo(engine);
    ReportBuilders::installPageNumbers(engine);
    if (!build(engine)) return 1;
    const QString file = QFileInfo(path).absoluteFilePath();
    // Cleared first so that a reason read after a failed export can't be left over from an earlier
    // write.
    SafeFile::clearLastFailure();
    if (!engine.exportPdf(file)) {
        const QString why = SafeFile::lastFailure();
        err(QStringLiteral("PDF 文件写不出来：%1").arg(file) + (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
        return 1;
    }
    out(file);
    return 0;
}

} // namespace cli
