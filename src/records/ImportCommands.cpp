// The commands "import children FILE" and "import staff FILE": the checks
// and the storing of the import window, without a window.
#include "ImportCommands.h"

#include "RosterImport.h"
#include "ui/command/Commands.h"

namespace {

// Runs one import and returns the exit code: 1 for bad options, an unreadable file, a missing name
// column, blocking problems or a database error, and 0 after storing or a dry run. Notes and
// errors go to err and the closing summary to out, so the two can be redirected apart.
int runImport(RosterImport::Kind kind, const QStringList& args) {
    using namespace RosterImport;
    const cli::Options o = cli::parse(
        args, {},
        {QStringLiteral("dry-run"), QStringLiteral("create-missing"), QStringLiteral("keep-duplicates")});
    if (!o.ok()) {
        cli::err(o.error);
        return 1;
    }
    if (o.positional.size() != 1) {
        cli::err(QStringLiteral("请给出要导入的文件（.xlsx 或 .csv）。"));
        return 1;
    }
    SheetReader::Rows rows;
    const QString error = SheetReader::read(o.positional.first(), rows);
    if (!error.isEmpty()) {
        cli::err(error);
        return 1;
    }
    const int captions = captionRow(rows);
    const QVector<int> mapping = guessMapping(kind, rows.value(captions));
    // The mapping holds field indexes, and index 0 is the name. captions counts from 0, so a
    // heading in the first row is reported as row 1.
    if (!mapping.contains(0)) {
        cli::err(problemLine({captions + 1, QStringLiteral("没有“姓名”列")}));
        return 1;
    }
    const QString note = numberColumnNote(kind, rows.value(captions));
    if (!note.isEmpty()) cli::err(note);
    try {
        const Checked checked = check(kind, rows, captions, mapping);
        Choices choices;
        choices.createMissing = o.has(QStringLiteral("create-missing"));
        // Each likely duplicate is reported, whether kept or skipped. The loop must finish before
        // blockingProblems(), which takes the completed choices.
        for (const Duplicate& d : checked.duplicates) {
            const bool keep = o.has(QStringLiteral("keep-duplicates"));
            if (keep) choices.keepDuplicates.insert(d.row);
            cli::err(
                problemLine({d.row, QStringLiteral("%1可能与%2重复（姓名、出生日期相同），%3")
                                        .arg(d.name, d.what,
                                             keep ? QStringLiteral("仍然导入") : QStringLiteral("已跳过"))}));
        }
        const QList<Problem> problems = blockingProblems(checked, choices);
        for (const Problem& p : problems)
            cli::err(problemLine(p));
        // One blocking problem refuses the whole file; the good rows are not stored on their own.
        if (!problems.isEmpty()) {
            cli::err(QStringLiteral("有%1处错误，没有导入任何记录。").arg(problems.size()));
            return 1;
        }
        // Announced after the problem check, so a refused import does not claim to create entries.
        // A dry run prints these lines too.
        if (choices.createMissing)
            for (const Missing& m : checked.missing)
                cli::err(QStringLiteral("新建%1“%2”").arg(m.word, m.name));
        // Last exit before store(): a dry run has passed the same checks as a real import.
        if (o.has(QStringLiteral("dry-run"))) {
            cli::out(summary(kind, checked, choices, false));
            return 0;
        }
        store(kind, checked, choices);
        cli::out(summary(kind, checked, choices, true));
        return 0;
    } catch (const db::Error& e) {
        cli::err(e.message());
        cli::err(QStringLiteral("没有导入任何记录。"));
        return 1;
    }
}

} // namespace

void registerImportCommands() {
    const QString options = QStringLiteral(" 文件 [--dry-run] [--create-missing] [--keep-duplicates]");
    // Both commands share runImport() and its options, and differ in the Kind they pass.
    cli::add({QStringLiteral("import children"), QStringLiteral("import children") + options,
              QStringLiteral("从 .xlsx 或 .csv 文件导入幼儿档案"),
              [](const QStringList& args) { return runImport(RosterImport::Kind::Children, args); }});
    cli::add({QStringLiteral("import staff"), QStringLiteral("import staff") + options,
              QStringLiteral("从 .xlsx 或 .csv 文件导入教职工档案"),
              [](const QStringList& args) { return runImport(RosterImport::Kind::Staff, args); }});
}
