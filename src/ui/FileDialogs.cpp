/*
 * Runs Qt's own file dialog with Chinese list texts and returns one chosen path, or an empty
 * string when it is cancelled. ChineseFileModel sits as a proxy between the dialog's file system
 * model and its view and rewords display text only, passing other roles through. runFileDialog
 * makes a new proxy for each dialog.
 */
#include "FileDialogs.h"

#include <QFileInfo>
#include <QFileSystemModel>

namespace {
// The order must match the columns of QFileSystemModel, because index.column() is compared with
// these values.
enum Column { Name, Size, Kind, Modified };

// Steps are 1024 and the largest unit is MB: 1536 gives "1.5 KB", and five times 1024 MB gives
// "5120.0 MB".
QString sizeText(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}
} // namespace

QVariant ChineseFileModel::data(const QModelIndex& index, int role) const {
    // The name column and roles such as icons or alignment keep the source model's answer.
    if (role != Qt::DisplayRole || index.column() == Name) return QIdentityProxyModel::data(index, role);
    const QString path = QIdentityProxyModel::data(index, QFileSystemModel::FilePathRole).toString();
    if (path.isEmpty()) return QIdentityProxyModel::data(index, role);
    const QFileInfo info(path);
    switch (index.column()) {
    case Size:
        return info.isDir() ? QString() : sizeText(info.size());
    case Kind:
        if (info.isDir()) return QStringLiteral("文件夹");
        // suffix() takes what follows the last dot, so "a.tar.gz" shows as "GZ 文件".
        return info.suffix().isEmpty() ? QStringLiteral("文件")
                                       : info.suffix().toUpper() + QStringLiteral(" 文件");
    case Modified:
        return info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant ChineseFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case Name:
            return QStringLiteral("名称");
        case Size:
            return QStringLiteral("大小");
        case Kind:
            return QStringLiteral("类型");
        case Modified:
            return QStringLiteral("修改日期");
        default:
            break;
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QString pictureFileFilter() {
    return QStringLiteral(
        "图形文件(*.JPG,*.GIF,*.BMP,*.JPEG) (*.jpg *.JPG *.gif *.GIF *.bmp *.BMP *.jpeg *.JPEG)");
}

QString runFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode mode) {
    QFileDialog d(parent, caption, dir, filter);
    // The proxy model set below takes effect only in Qt's widget dialog, so the native one has to
    // be off.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setOption(QFileDialog::HideNameFilterDetails);
    if (mode == QFileDialog::Directory) d.setOption(QFileDialog::ShowDirsOnly);
    // Callers that replace a file ask the program's own question, after the
    // extension has been added to the name.
    if (accept == QFileDialog::AcceptSave) d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setAcceptMode(accept);
    d.setFileMode(mode);
    // The dialog is the proxy's parent and deletes it on return.
    d.setProxyModel(new ChineseFileModel(&d));
    if (d.exec() != QDialog::Accepted) return {};
    return d.selectedFiles().value(0);
}
