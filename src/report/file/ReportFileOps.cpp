// Saving and opening report files through the engine.
#include "ReportFile.h"
#include "report/engine/ReportEngine.h"
#include "data/SafeFile.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {
struct WaitCursor {
    WaitCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
    }
};
} // namespace

bool ReportEngine::SaveReport(const QString& filen, const QString& themm) {
    Q_UNUSED(themm);
    if (m_doc.page(0).trimmed().isEmpty()) return false;
    QString name = filen;
    if (name.trimmed().isEmpty()) {
        // A bare typed name gets the extension, so that "打开" finds it again;
        // an existing file is asked about once, under its full name.
        name = Msg::saveFileAsking(m_msgParent, QStringLiteral("请选择要保存的报表文件"), QString(),
                                   ReportFile::Filter, ReportFile::Extension);
        if (name.isEmpty()) return false;
    }
    QString why;
    const QByteArray body = ReportFile::encodeBody(m_doc, &why);
    if (body.isEmpty()) {
        // A page too long for the format: nothing is written.
        Msg::error(m_msgParent, why);
        return false;
    }
    const QByteArray bytes = ReportFile::pack(body);
    // Written whole or not at all: an existing file is replaced only on success.
    const SafeFile::Result written =
        bytes.isEmpty() ? SafeFile::Result{QStringLiteral("报表内容无法打包")} : SafeFile::write(name, bytes);
    if (!written.ok()) {
        Msg::error(m_msgParent, QStringLiteral("保存报表文件失败\n") + written.error);
        return false;
    }
    return true;
}

bool ReportEngine::OpenReport(const QString& filename) {
    QString name = filename;
    if (name.trimmed().isEmpty()) {
        name = Msg::openFile(m_msgParent, QStringLiteral("打开报表文件"), QString(), ReportFile::Filter);
        if (name.isEmpty()) return false;
    }
    if (!QFileInfo(name).isFile()) return false;
    m_openedFile = name;

    QString why;
    ReportDocument doc;
    bool ok = false;
    {
        WaitCursor wait;
        QFile in(name);
        if (in.open(QIODevice::ReadOnly))
            ok = ReportFile::read(in.readAll(), doc, &why);
        else
            why = in.errorString();
    }
    if (!ok) {
        Msg::box(m_msgParent, QMessageBox::NoIcon, QStringLiteral("打开文件失败"),
                 QStringLiteral("打开报表文件失败,可能是不正确的报表文件格式\n") + why);
        m_fromFile = false;
        m_openedFile.clear();
        EndDoc();
        ClearDoc();
        return false;
    }
    loadDocument(std::move(doc), name);
    return true;
}

void ReportEngine::loadDocument(ReportDocument doc, const QString& fileName) {
    m_fromFile = true;
    m_recording = false;
    m_printing = false;
    m_openedFile = fileName;
    Q_EMIT documentStarted();
    m_currentPage = 0;
    setStatus(QStringLiteral("正在处理第%1页").arg(m_currentPage + 1));
    m_docSettings = saveSettings();
    m_doc = std::move(doc);
    EndDoc();
}
