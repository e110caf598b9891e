#pragma once
#include <QFileDialog>
#include <QIdentityProxyModel>

// What the file dialog's list shows, in Chinese whatever the system locale:
// the column headers, "文件夹" and "<后缀> 文件" for the kind, sizes in 字节 /
// KB / MB, and dates as 2022-03-05 14:30.
class ChineseFileModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// The filter for the picture files a photo or a background is chosen from.
QString pictureFileFilter();

// The program's own file dialog (Qt's, not the desktop's, so that every text
// in it is Chinese): the filter is shown once, by its description only.
QString runFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode mode);
